// The level open in the editor and its changes: the state shown (the history's present, or a
// drag's), the piece selected, a drag's guide, and a place an answer line names. Every change
// goes through commit() or live(), and every change on the picture is made in the author's own
// text (text.mjs).
import * as L from './level.mjs';
import * as H from './history.mjs';
import * as T from './text.mjs';
import { bursts } from './bursts.mjs';


// io: { set: the set (set.mjs), stateOf(text): a text as the game reads it, fields(text): the
// reader's (the checker's fields()), refuseUnread(): said that a text read in part cannot be
// changed on the picture, say(why), render({ typed, live }), open(i): another level opened },
// clock for the bursts (bursts.mjs).
export function edits(io, clock) {
    const e = { shown: null, selected: null, guide: null, place: null };
    const typed = bursts(clock);
    const h = () => io.set.history();

    // typing names what is typed into (the text, a field, the arrow keys): changes to it less
    // than a second apart are one step of the history (bursts.mjs).
    // join: the change is the same step as the one before it (a search's better levels).
    function commit(state, { typing = null, join = false } = {}) {
        if (!((join || typed.joins(typing)) && H.replace(h(), state)))
            H.commit(h(), state);
        typed.made(typing);
        e.shown = h().now;
        io.render({ typed: typing === 'text' });
    }

    // The text with a piece moved or resized on the picture; null (and why, said) when the text
    // cannot be changed there.
    function textWith(piece, r, from = e.shown) {
        const f = io.fields(from.text);
        if (T.unreadable(f)) {
            io.refuseUnread();
            return null;
        }
        return T.moved(from.text, f, from.level, piece, L.clampRect(r));
    }

    // The text for a level that differs from the one shown in one piece (moved, resized, or a
    // new obstacle drawn out last).
    function levelText(level, piece) {
        const before = h().now;
        if (level.obstacles.length === before.level.obstacles.length + 1) {
            const f = io.fields(before.text);
            if (T.unreadable(f))
                return io.refuseUnread(), null;
            const a = T.added(before.text, f, level.obstacles.at(-1));
            if (a.refused)
                return io.say(`No obstacle added: ${a.refused}.`), null;
            return a.text;
        }
        if (!L.exists(level, piece))
            return before.text;
        return textWith(piece, L.rectOf(level, piece), before);
    }

    function step(how) {
        if (how(h())) {
            typed.end();
            e.shown = h().now;
            if (!L.exists(e.shown.level, e.selected))
                e.selected = null;
            io.say();
            io.render();
        }
    }

    return {
        shown: () => e.shown,
        selected: () => e.selected,
        guide: () => e.guide,
        place: () => e.place,
        // A piece selected (or, null, none), and no place marked.
        select(p) {
            e.selected = p;
            e.place = null;
        },
        // Tab's next piece (backward, Shift+Tab's), the box first, selected; past the last,
        // none, and the selection as it was.
        next(backward) {
            const all = L.pieces(e.shown.level);
            const i = e.selected === null ? (backward ? all.length : -1) : all.indexOf(e.selected);
            const k = i + (backward ? -1 : 1);
            if (k < 0 || k >= all.length)
                return null;
            e.selected = all[k];
            return e.selected;
        },
        // A place an answer line names, marked on the picture.
        mark(at) {
            e.place = at;
        },
        // The level open in the set shown as its history has it, nothing selected.
        opened() {
            e.shown = h().now;
            e.selected = null;
            typed.end();
            e.place = null;
        },
        commit,
        textWith,

        // A drag's level, shown and checked but not yet a step of the history.
        live(level, piece, guide = null) {
            const t = levelText(level, piece);
            if (t === null)
                return;
            e.shown = io.stateOf(t);
            e.selected = piece;
            e.guide = guide;
            io.say(guide ? guide.said : '');
            io.render({ live: true });
        },

        edit(level, piece = e.selected, how = {}) {
            const t = levelText(level, piece);
            e.guide = null;
            if (t === null)
                return io.render();
            e.selected = piece;
            if (!how.typing)
                io.say();
            commit(io.stateOf(t), how);
        },

        // Undo and Redo over the set: a level's own steps, and the changes to the set kept among
        // them (set.mjs).
        back(dir) {
            const done = io.set.back(dir);
            if (!done)
                return step(dir === 'undo' ? H.undo : H.redo);
            typed.end();
            if (done.to !== null)
                io.open(done.to);
            io.say(done.said);
        },

        // An obstacle added at r, selected.
        add(r) {
            const f = io.fields(e.shown.text);
            if (T.unreadable(f))
                return io.refuseUnread();
            const a = T.added(e.shown.text, f, r);
            if (a.refused)
                return io.say(`No obstacle added: ${a.refused}.`);
            io.say();
            e.selected = e.shown.level.obstacles.length + 1;
            commit(io.stateOf(a.text));
        },

        remove() {
            const s = e.selected;
            if (s === null || s === L.boxPiece || s === L.exitPiece || !L.exists(e.shown.level, s))
                return io.say(s === null ? 'Select an obstacle to delete it.' : `${L.capitalName(s)} cannot be deleted: every level has one.`);
            const f = io.fields(e.shown.text);
            if (T.unreadable(f))
                return io.refuseUnread();
            const after = io.stateOf(T.removed(e.shown.text, f, s));
            // Past the game's 20, the text's next obstacle takes the place freed.
            io.say(f.count > L.obstacleLimit && after.level.obstacles.length === L.obstacleLimit
                ? `${L.capitalName(s)} deleted: the count is now ${f.count - 1}, and of the obstacles past the ${L.obstacleLimit} the game keeps, the text's obstacle ${L.obstacleLimit + 1} comes into play as obstacle ${L.obstacleLimit} (${after.level.obstacles[L.obstacleLimit - 1].join(' ')}).`
                : '');
            e.selected = null;
            commit(io.stateOf(after.text));
        },

        nudge(dx, dy) {
            if (e.selected === null)
                return;
            const [x, y, w, hh] = L.rectOf(e.shown.level, e.selected);
            const t = textWith(e.selected, [x + dx, y + dy, w, hh]);
            if (t !== null)
                commit(io.stateOf(t), { typing: 'nudge' });
        },

        // A number typed into the selected piece's field `name`, the i-th of x, y, w, h.
        field(i, name, value) {
            if (e.selected === null)
                return;
            const r = [...L.rectOf(e.shown.level, e.selected)];
            r[i] = L.clampField(name, value);
            const t = textWith(e.selected, r);
            if (t !== null)
                commit(io.stateOf(t), { typing: name });
        },

        // The text typed into the text pane; a piece it no longer has is no longer selected.
        typed(state) {
            if (!L.exists(state.level, e.selected))
                e.selected = null;
            commit(state, { typing: 'text' });
        },
    };
}
