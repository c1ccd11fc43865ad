// The set: up to nine levels, each with its undo history, and the one open. A change to the set
// is kept in the history of the level it leaves in view, so that Undo there gives it back:
// { set: 'take', n, fresh } takes out the n levels from that one on (they came in together:
// added, generated or opened); { set: 'put', at, levels, fresh } puts levels back at `at` (they
// were taken out). Doing one keeps the other, its reverse, on the far side of the history of the
// level then in view. fresh: the levels took the fresh page's level's place.
import * as H from './history.mjs';
import * as L from './level.mjs';
import { levelsMost } from './keep.mjs';
import { crlf } from './share.mjs';

const plural = (n, at, one, many) => (n > 1 ? `Levels ${at + 1} to ${at + n} ${many}` : `Level ${at + 1} ${one}`);

// stateOf(text): a text as the game reads it, { text, level, whole }.
export function levelSet(stateOf) {
    const set = { levels: [], cur: 0 };  // levels: each level's history
    const starter = () => H.history(stateOf(L.textOf(L.starter())));

    // Only the fresh page's level, unchanged: what files opened may take the place of.
    const bare = () => set.levels.length === 1 && set.levels[0].past.length === 0 && set.levels[0].now.text === L.textOf(L.starter());

    // Levels come into the set at `at`: one step of the undo, which takes them out again. Where
    // fresh, they take the fresh page's level's place. Returns where they came.
    function arrived(at, states, fresh = false, files = []) {
        if (fresh)
            set.levels = [];
        // A level's file: its name, shown and downloaded as, and its line ends.
        set.levels.splice(at, 0, ...states.map((s, i) => H.history(s, { file: files[i], crlf: files[i] && crlf(s.text) })));
        H.addSetStep(set.levels[at], { set: 'take', n: states.length, fresh });
        set.cur = at;
        return at;
    }

    // One change to the set undone or redone: { to, said }, the level to open (none when the set
    // has no room to put levels back) and the words for it.
    function setStep(s, dir) {
        const other = dir === 'undo' ? 'redo' : 'undo', again = dir === 'undo' ? 'Redo' : 'Undo';
        if (s.set === 'take') {
            const at = set.cur, taken = set.levels.splice(at, s.n);
            if (!set.levels.length)
                set.levels.push(starter());
            const to = Math.max(0, Math.min(at - 1, set.levels.length - 1));
            H.laySetStep(set.levels[to], other, { set: 'put', at, fresh: s.fresh, levels: taken });
            set.cur = to;
            return { to, said: `${plural(taken.length, at, 'is', 'are')} out of the set; ${again} puts ${taken.length > 1 ? 'them' : 'it'} back.` };
        }
        if (s.fresh && bare())
            set.levels = [];
        if (set.levels.length + s.levels.length > levelsMost) {
            H.laySetStep(set.levels[set.cur], dir, s);
            return { to: null, said: `A set holds at most ${levelsMost} levels: remove one to put back the ${s.levels.length} taken out.` };
        }
        const at = Math.min(s.at, set.levels.length);
        set.levels.splice(at, 0, ...s.levels);
        H.laySetStep(set.levels[at], other, { set: 'take', n: s.levels.length, fresh: s.fresh });
        set.cur = at;
        return { to: at, said: `${plural(s.levels.length, at, 'is', 'are')} back in the set; ${again} takes ${s.levels.length > 1 ? 'them' : 'it'} out.` };
    }

    // A history as it is kept: its texts, and its changes to the set with the levels they hold.
    function plain(h) {
        const step = s => s.set === 'put' ? { ...s, levels: s.levels.map(plain) } : s.set ? { ...s } : s.text;
        return { past: h.past.map(step), now: h.now.text, future: h.future.map(step), ...(h.file ? { file: h.file, crlf: !!h.crlf } : {}) };
    }

    // And back: each text read again as the game reads it.
    function revived(l) {
        const step = s => typeof s === 'string' ? stateOf(s) : s.set === 'put' ? { ...s, levels: s.levels.map(revived) } : { ...s };
        return H.history(stateOf(l.now), { past: l.past.map(step), future: l.future.map(step), file: l.file, crlf: l.crlf });
    }

    return {
        // The open level's history, and its place in the set.
        history: () => set.levels[set.cur],
        cur: () => set.cur,
        size: () => set.levels.length,
        // Every level's history, in the set's order: to read, not to change.
        levels: () => set.levels,
        bare,
        // The fresh page's level as it came, nothing to undo or redo: not worth keeping.
        untouched: () => bare() && set.levels[0].future.length === 0,
        choose(i) {
            set.cur = i;
        },
        // A set of the texts, each with no history yet.
        load(texts, i = 0) {
            set.levels = texts.map(t => H.history(stateOf(t)));
            set.cur = i;
        },
        // A kept set (keep.mjs), given back as it was.
        restore(v) {
            set.levels = v.set.map(revived);
            set.cur = v.cur;
        },
        kept: () => set.levels.map(plain),
        arrived,
        // A level added at `at`, the end by default; why not, when the set is full.
        add(state, at = set.levels.length) {
            if (set.levels.length >= levelsMost)
                return { refused: `A set holds at most ${levelsMost} levels: the game plays nine, then starts again.` };
            arrived(at, [state]);
            return {};
        },
        // The open level out of the set, with its undo history, a step of the next one's undo.
        // Returns the words for it, or null when it is the only level.
        remove() {
            if (set.levels.length < 2)
                return null;
            const at = set.cur, [gone] = set.levels.splice(at, 1);
            set.cur = Math.min(at, set.levels.length - 1);
            H.addSetStep(set.levels[set.cur], { set: 'put', at, fresh: false, levels: [gone] });
            return `Level ${at + 1} is removed, with its undo history; Undo puts it back.`;
        },
        // Undo or Redo, when what it meets next is a change to the set: as setStep, else null.
        back(dir) {
            const s = H.takeSetStep(set.levels[set.cur], dir);
            return s ? setStep(s, dir) : null;
        },
    };
}
