// The editor page: the set (set.mjs), the level open in it drawn with its marks, its file's
// text beside it, the checker's answer below; the buttons and the number fields, wired to the
// modules that do the work. Every change goes through commit() or live(), and every change on
// the picture is made in the author's own text (text.mjs).
import * as L from './level.mjs';
import * as H from './history.mjs';
import * as T from './text.mjs';
import * as K from './keep.mjs';
import { levelSet } from './set.mjs';
import { bursts } from './bursts.mjs';
import { keyboard } from './keyboard.mjs';
import { storage } from './storage.mjs';
import { picker } from './picker.mjs';
import { thumbs } from './thumbs.mjs';
import { drawFrame, drawOverlay, clearOverlay, backgroundReady, width, height, piecesAt } from './view.mjs';
import { gestures, grid } from './gestures.mjs';
import { answerer } from './answer.mjs';
import { showAnswer } from './lines.mjs';
import { tryout } from './tryout.mjs';
import * as S from './share.mjs';
import { generator } from './generate.mjs';
import { readInPart } from './unread.mjs';
import { opening } from './opening.mjs';
import { zoomer } from './zoom.mjs';

const $ = id => document.getElementById(id);
const frame = $('canvas').getContext('2d'), marks = $('marks').getContext('2d'), overlay = $('overlay').getContext('2d');
const text = $('text'), fields = ['x', 'y', 'w', 'h'];
// Characters past which the text's lines are not wrapped: the browser wraps a text afresh on
// every key typed, in a long task for some hundreds of KiB.
const unwrappedFrom = 64 * 1024;

const ed = {
    checker: null,    // the checker on this thread, for read() and fields(); null until it loads
    shown: null,      // { text, level } on the screen: the history's present, or a drag's
    selected: null,   // a piece number (level.mjs), or null
    answer: null,     // the checker's last answer for the text shown
    marks: null,      // the marks on their layer, as an answer brought them
    asked: null,      // the text the checker was last asked about
    askedQuick: false, // and whether quickly, as during a drag
    guide: null,      // a drag's nearest row or column, drawn and said
    place: null,      // a place an answer line names, marked on the picture
    onScreen: 0,      // the picture's width on the screen, in CSS pixels; 0 before it is known
    gen: null,        // Generate and Improve, once the checker has loaded
    ask: () => {},    // a text to the checker's workers, once the checker has loaded
};

const say = (why = '') => { $('status').textContent = why; };
const capital = s => s[0].toUpperCase() + s.slice(1);
const set = levelSet(stateOf), typed = bursts();
const h = () => set.history();
// Each level's state: the open one's as shown, a drag's while it lasts.
const states = () => set.levels().map((l, i) => (i === set.cur() ? ed.shown : l.now));
const store = storage({
    texts: () => states().map(s => s.text),
    words: () => states().map(gameWords),
    cur: () => set.cur(),
    kept: () => ({ set: set.kept(), cur: set.cur(), snap: $('snap').checked, numbers: $('numbers').checked }),
    untouched: () => set.untouched(),
    say,
});

// A level text as the game reads it, kept exactly as it is written.
function stateOf(t) {
    const r = ed.checker.read(t);
    return { text: t, level: L.fromRead(r), whole: r.taken >= r.needed };
}

// A text the game reads only in part, said and mended (unread.mjs).
const unread = readInPart({ shown: () => ed.shown, fields: t => ed.checker.fields(t), text, write: t => commit(stateOf(t)) });
const refuseUnread = () => unread.show(true);
const strip = thumbs({ levels: () => states().map(s => s.level), cur: () => set.cur(), open: i => open(i) });

// --- changes -------------------------------------------------------------------------------

// typing names what is typed into (the text, a field, the arrow keys): changes to it less
// than a second apart are one step of the history (bursts.mjs).
// join: the change is the same step as the one before it (a search's better levels).
function commit(state, { typing = null, join = false } = {}) {
    if (!((join || typed.joins(typing)) && H.replace(h(), state)))
        H.commit(h(), state);
    typed.made(typing);
    ed.shown = h().now;
    render({ typed: typing === 'text' });
}

// The text with a piece moved or resized on the picture; null (and why, said) when the text
// cannot be changed there.
function textWith(piece, r, from = ed.shown) {
    const f = ed.checker.fields(from.text);
    if (T.unreadable(f)) {
        refuseUnread();
        return null;
    }
    return T.moved(from.text, f, from.level, piece, L.clampRect(r));
}

// A drag's level, shown and checked but not yet a step of the history.
function live(level, piece, guide = null) {
    const t = levelText(level, piece);
    if (t === null)
        return;
    ed.shown = stateOf(t);
    ed.selected = piece;
    ed.guide = guide;
    say(guide ? guide.said : '');
    render({ live: true });
}

// The text for a level that differs from the one shown in one piece (moved, resized, or a new
// obstacle drawn out last).
function levelText(level, piece) {
    const before = h().now;
    if (level.obstacles.length === before.level.obstacles.length + 1) {
        const f = ed.checker.fields(before.text);
        if (T.unreadable(f))
            return refuseUnread(), null;
        const a = T.added(before.text, f, level.obstacles.at(-1));
        if (a.refused)
            return say(`No obstacle added: ${a.refused}.`), null;
        return a.text;
    }
    if (!L.exists(level, piece))
        return before.text;
    return textWith(piece, L.rectOf(level, piece), before);
}

function edit(level, piece = ed.selected, how = {}) {
    const t = levelText(level, piece);
    ed.guide = null;
    if (t === null)
        return render();
    ed.selected = piece;
    if (!how.typing)
        say();
    commit(stateOf(t), how);
}

function step(how) {
    if (how(h())) {
        typed.end();
        ed.shown = h().now;
        if (!L.exists(ed.shown.level, ed.selected))
            ed.selected = null;
        say();
        render();
    }
}

// Undo and Redo over the set: a level's own steps, and the changes to the set kept among them
// (set.mjs).
function back(dir) {
    const done = set.back(dir);
    if (!done)
        return step(dir === 'undo' ? H.undo : H.redo);
    typed.end();
    if (done.to !== null)
        open(done.to);
    say(done.said);
}

function addObstacle() {
    const at = Math.round((width / 2 - grid) / grid) * grid;
    const f = ed.checker.fields(ed.shown.text);
    if (T.unreadable(f))
        return refuseUnread();
    const a = T.added(ed.shown.text, f, [at, 300 - grid, grid, grid]);
    if (a.refused)
        return say(`No obstacle added: ${a.refused}.`);
    say();
    ed.selected = ed.shown.level.obstacles.length + 1;
    commit(stateOf(a.text));
}

function remove() {
    const s = ed.selected;
    if (s === null || s === L.boxPiece || s === L.exitPiece || !L.exists(ed.shown.level, s))
        return say(s === null ? 'Select an obstacle to delete it.' : `${capital(L.pieceName(s))} cannot be deleted: every level has one.`);
    const f = ed.checker.fields(ed.shown.text);
    if (T.unreadable(f))
        return refuseUnread();
    const after = stateOf(T.removed(ed.shown.text, f, s));
    // Past the game's 20, the text's next obstacle takes the place freed.
    say(f.count > L.obstacleLimit && after.level.obstacles.length === L.obstacleLimit
        ? `${capital(L.pieceName(s))} deleted: the count is now ${f.count - 1}, and of the obstacles past the ${L.obstacleLimit} the game keeps, the text's obstacle ${L.obstacleLimit + 1} comes into play as obstacle ${L.obstacleLimit} (${after.level.obstacles[L.obstacleLimit - 1].join(' ')}).`
        : '');
    ed.selected = null;
    commit(stateOf(after.text));
}

function nudge(dx, dy) {
    if (ed.selected === null)
        return;
    const [x, y, w, hh] = L.rectOf(ed.shown.level, ed.selected);
    const t = textWith(ed.selected, [x + dx, y + dy, w, hh]);
    if (t !== null)
        commit(stateOf(t), { typing: 'nudge' });
}

// --- drawing --------------------------------------------------------------------------------

// The picture's width on the screen, as the overlay's observer last saw it: asked for while
// typing, it would make the browser lay the page out again at once, text and all.
const px = () => width / (ed.onScreen || $('overlay').getBoundingClientRect().width) || 1;

function renderOverlay() {
    // A try has the picture to itself, whatever zooms or resizes it.
    if (tried.on())
        return;
    const a = ed.answer && ed.answer.text === ed.shown.text ? ed.answer : null;
    drawOverlay(overlay, {
        level: ed.shown.level, selected: ed.selected, px: px(), numbers: $('numbers').checked,
        warned: a ? a.fairness.map(w => w.piece) : [], measures: a && a.measures, guide: ed.guide, place: ed.place,
    });
}

function renderFields() {
    const r = ed.selected === null ? null : L.rectOf(ed.shown.level, ed.selected);
    $('selected').textContent = r ? capital(L.pieceName(ed.selected)) : 'Nothing selected';
    fields.forEach((f, i) => {
        const input = $(f);
        input.disabled = !r;
        if (document.activeElement !== input || !r)
            input.value = r ? r[i] : '';
    });
    $('delete').disabled = ed.selected === null || ed.selected === L.boxPiece || ed.selected === L.exitPiece;
    ed.gen?.changed();
}

// What the game reads of a level, for its link: of a text read whole, the numbers up to the
// exit, 20 obstacles at most; of one read in part, the numbers it takes, as written, and the
// word it stops at, so that the game stops there too.
function gameWords(state) {
    if (state.whole)
        return L.textOf(state.level);
    const f = ed.checker.fields(state.text);
    const w = f.spans.map(([a, b]) => state.text.slice(a, b));
    if (f.stop)
        w.push(state.text.slice(...f.stop));
    return w.join(' ') + '\n';
}

// live: a drag's level, which the address and the links follow only once it is let go.
function render({ typed = false, live = false } = {}) {
    // Asked first, so that the checker works while the page draws. A drag's moves are asked
    // about quickly; the place it is let go at, in full.
    if (ed.shown.text !== ed.asked || (ed.askedQuick && !live)) {
        ed.asked = ed.shown.text;
        ed.askedQuick = live;
        $('answer').dataset.state = 'pending';
        ed.ask(ed.shown.text, live);
    }
    drawFrame(frame, ed.shown.level);
    renderOverlay();
    renderFields();
    if (!live)
        strip.drawOpen(ed.shown.level);
    // The text pane shows every line end as a new line, as a browser's text box holds them.
    const pane = ed.shown.text.includes('\r') ? ed.shown.text.replace(/\r\n?/g, '\n') : ed.shown.text;
    if (!typed && text.value !== pane)
        text.value = pane;
    const file = h().file ? `${h().file}${h().crlf ? ', its lines ending in CRLF' : ''}` : `nivel${set.cur() + 1}.in`;
    if ($('file-name').textContent !== file)
        $('file-name').textContent = file;
    const wrap = ed.shown.text.length > unwrappedFrom ? 'off' : 'soft';
    if (text.wrap !== wrap)
        text.wrap = wrap;
    $('undo').disabled = h().past.length === 0;
    $('redo').disabled = h().future.length === 0;
    if (!live) {
        store.later();
        unread.show();
    }
}

// --- the checker's answer ---------------------------------------------------------------------

function answered(a, busy) {
    const current = a.text === ed.shown.text;
    $('answer').dataset.state = current && !busy && !a.quick ? 'current' : 'pending';
    if (a.error) {
        $('verdict').textContent = `The checker failed: ${a.error}`;
        $('verdict').className = 'unreadable';
        return;
    }
    a = onlyRead(a);
    ed.answer = a;
    // The level as the checker's sketch has it, clipped as the game clips it.
    const clipped = { box: a.sketch.patrat, obstacles: a.sketch.obstacol, exit: a.sketch.iesire };
    if (current && !tried.on() && JSON.stringify(clipped) !== JSON.stringify(ed.shown.level))
        drawFrame(frame, clipped);
    // The checker's own drawing of --picture's marks, where they lie; drawn again only when
    // they are others than those on the layer.
    if (a.marks !== ed.marks) {
        marks.clearRect(0, 0, width, height);
        if (a.marks.bitmap)
            marks.drawImage(a.marks.bitmap, a.marks.at[0], a.marks.at[1]);
        ed.marks = a.marks;
    }
    showAnswer(a, linked);
    renderOverlay();
}

// The warnings about what the game reads of the text: one read only in part leaves the pieces
// past the word it stops at with the values they had before, none of them the author's.
function onlyRead(a) {
    const r = a.read;
    if (!r || r.taken >= r.needed) {
        $('unread-left').textContent = '';
        return a;
    }
    const given = p => p !== null && p !== undefined && p >= 0 && p !== L.exitPiece && 4 * p + 5 <= r.taken;
    const kept = a.fairness.filter(w => given(w.piece) && (!(w.other >= 0) || given(w.other)));
    const left = a.fairness.length - kept.length;
    $('unread-left').textContent = left ? ` ${left} warning${left > 1 ? 's' : ''} about the pieces past it, which the text does not give, ${left > 1 ? 'are' : 'is'} not shown.` : '';
    return { ...a, fairness: kept };
}

// What the answer's links do: select a piece, or mark a place on the picture.
const linked = {
    select: p => {
        if (!L.exists(ed.shown.level, p))
            return;
        ed.selected = p;
        ed.place = null;
        render();
    },
    mark: at => {
        ed.place = at;
        renderOverlay();
    },
};

// --- the set ----------------------------------------------------------------------------------

function open(i) {
    set.choose(i);
    ed.shown = h().now;
    ed.selected = null;
    typed.end();
    ed.place = null;
    say();
    strip.draw();
    render();
}

function load(all, i = 0) {
    set.load(all, i);
    open(i);
}

// A set kept for this history entry, given back as it was.
function restore(v) {
    set.restore(v);
    store.name(v);
    $('snap').checked = v.snap;
    $('numbers').checked = v.numbers;
    open(v.cur);
}

// Files opened into the set (opening.mjs), the first of them then open.
async function place(files) {
    const o = await opening(files, set, stateOf);
    if (o.at !== null)
        open(o.at);
    say(o.said);
}

// A link's set, and what of it the editor cannot take.
function fromLink(hash) {
    const all = S.allTexts(hash);
    if (!all.length)
        return false;
    load(all.slice(0, K.levelsMost));
    if (all.length > K.levelsMost)
        say(`The link holds ${all.length} levels; a set holds ${K.levelsMost}: levels ${K.levelsMost + 1} to ${all.length} are left out.`);
    return true;
}

// A level added at the end; false when the set is full.
function addLevel(state) {
    const a = set.add(state);
    if (a.refused)
        return say(a.refused), false;
    open(set.cur());
    return true;
}
$('add-level').addEventListener('click', () => addLevel(stateOf(L.textOf(L.starter()))) && say(`Level ${set.cur() + 1} added; Undo takes it out.`));
$('remove-level').addEventListener('click', () => {
    const said = set.remove();
    if (said === null)
        return;
    open(set.cur());
    say(said);
});

// --- controls -----------------------------------------------------------------------------------

$('add').addEventListener('click', addObstacle);
$('delete').addEventListener('click', remove);
$('undo').addEventListener('click', () => back('undo'));
$('redo').addEventListener('click', () => back('redo'));
$('snap').addEventListener('change', () => store.later());
$('numbers').addEventListener('change', () => {
    renderOverlay();
    store.later();
});

fields.forEach((f, i) => {
    const input = $(f);
    input.min = L.range[f][0];
    input.max = L.range[f][1];
    const apply = () => {
        if (ed.selected === null || input.value === '' || !Number.isFinite(Number(input.value)))
            return;
        const r = [...L.rectOf(ed.shown.level, ed.selected)];
        r[i] = L.clampField(f, input.value);
        const t = textWith(ed.selected, r);
        if (t !== null)
            commit(stateOf(t), { typing: f });
    };
    input.addEventListener('input', apply);
    input.addEventListener('change', () => {
        apply();
        renderFields();
    });
});

text.addEventListener('input', () => {
    if (!ed.checker)
        return;
    say();
    const state = stateOf(h().crlf ? text.value.replace(/\n/g, '\r\n') : text.value);
    if (!L.exists(state.level, ed.selected))
        ed.selected = null;
    commit(state, { typing: 'text' });
});

keyboard($('overlay'), grid, {
    idle: () => !tried.on(),
    selected: () => ed.selected !== null,
    undo: () => back('undo'),
    redo: () => back('redo'),
    nudge,
    delete: remove,
    escape: () => {
        ed.selected = null;
        ed.place = null;
        render();
    },
    // Through the pieces, the box first; past the last, on out of the picture.
    tab: backward => {
        const all = L.pieces(ed.shown.level);
        const i = ed.selected === null ? (backward ? all.length : -1) : all.indexOf(ed.selected);
        const next = i + (backward ? -1 : 1);
        if (next < 0 || next >= all.length)
            return false;
        ed.selected = all[next];
        say(`${capital(L.pieceName(ed.selected))} selected.`);
        render();
        return true;
    },
});

const zoom = zoomer({ view: $('view'), picture: $('picture'), overlay: $('overlay'), tools: $('zoom-tools'), said: $('zoom-said') }, {
    selected: () => ed.selected === null ? null : L.rectOf(ed.shown.level, ed.selected),
    changed: () => {
        ed.onScreen = 0;
        clearOverlay(overlay);
        renderOverlay();
    },
});
gestures($('overlay'), {
    zoom,
    level: () => ed.shown.level,
    selected: () => ed.selected,
    snap: () => $('snap').checked,
    editable: () => !unread.stop() || (refuseUnread(), false),
    select: p => {
        ed.selected = p;
        ed.place = null;
        say(p === null ? '' : under(p));
        renderOverlay();
        renderFields();
    },
    live,
    done: (level, piece) => edit(level, piece),
    refused: why => say(`No obstacle added: ${why}.`),
    small: box => {
        render();
        say(`No obstacle added: drag out one at least as large as the box (${Math.max(1, box[2])} × ${Math.max(1, box[3])} px).`);
    },
});
new ResizeObserver(([e]) => {
    ed.onScreen = e.borderBoxSize?.[0]?.inlineSize || 0;
    if (ed.shown)
        renderOverlay();
}).observe($('overlay'));

// What else lies where a piece was picked, so that the author knows a second click reaches it.
function under(p) {
    if (!L.exists(ed.shown.level, p))
        return '';
    const r = L.rectOf(ed.shown.level, p);
    const below = piecesAt(ed.shown.level, [r[0] + r[2] / 2, r[1] + r[3] / 2], 0).filter(k => k !== p);
    return below.length ? `${capital(L.pieceName(p))} selected; ${below.map(L.pieceName).join(', ')} under it: click again or press Tab to reach ${below.length > 1 ? 'them' : 'it'}.` : '';
}

// --- trying the level on the picture -------------------------------------------------------------

const tried = tryout({
    checker: () => ed.checker,
    text: () => ed.shown.text,
    // The text with its box moved to rest at `at`, the rest of it as typed.
    textAt: (at, text) => {
        const from = stateOf(text), b = from.level.box;
        return textWith(L.boxPiece, [at[0], at[1], b[2], b[3]], from);
    },
    corners: () => ed.shown.level.obstacles.map(o => [o[0], o[1]]),
    draw: box => drawFrame(frame, { ...ed.shown.level, box }),
    overlay: () => clearOverlay(overlay),
    say,
    back: () => {
        marks.canvas.hidden = false;
        render();
        $('overlay').focus({ preventScroll: true });
    },
    begin: () => {
        marks.canvas.hidden = true;
    },
    el: $('overlay'),
    button: $('try'),
    next: $('try-next'),
    undo: $('try-undo'),
    restart: $('try-restart'),
    here: $('try-here'),
    outcome: $('outcome'),
});

// --- share ------------------------------------------------------------------------------------

$('copy').addEventListener('click', async () => {
    store.now();
    say(await S.copy(store.link(), $('link')) ? 'The link is copied.' : 'Copy the selected link.');
});
$('download').addEventListener('click', () => S.download(ed.shown.text, h().file || `nivel${set.cur() + 1}.in`));
$('download-set').addEventListener('click', () => S.download(S.setFile(set.levels().map((l, i) => ({
    name: l.file || `nivel${i + 1}.in`, text: states()[i].text,
}))), `${store.named().name.replace(/[^\w .-]+/g, '_').trim() || 'set'}.txt`));
$('open').addEventListener('change', async e => {
    const files = [...e.target.files];
    e.target.value = '';
    if (files.length && ed.checker)
        await place(files);
});
// Back, Forward, or a link opened in this tab: each history entry keeps its own set, so the set
// of the entry left is kept first, under that entry's name, and the entry come to gives back its
// own, or, new, opens its link as a set of its own.
function entered() {
    if (!ed.checker)
        return;
    const id = K.entryOf();
    if (id === store.entry()) {
        // The same entry with another address: a link typed over it.
        if (location.hash && location.hash !== store.wrote())
            fromLink(location.hash) || say(`The address holds no level (${location.hash.slice(0, 40)}): the set is as it was.`);
        return;
    }
    const k = store.entered(id);
    if (k.kept)
        return restore(k.kept);
    if (k.dropped)
        say(`What this tab kept of the editor was left out: ${k.dropped}.`);
    if (fromLink(location.hash))
        store.name(null);
    else
        say(`The address holds no level (${location.hash.slice(0, 40)}): the set is as it was.`);
}
window.addEventListener('popstate', entered);
window.addEventListener('hashchange', entered);
// A change not yet kept when the page goes; and where the browser would not keep the set, a
// question before the page goes; not for a write still on its way, which would ask after
// nearly every change.
window.addEventListener('pagehide', () => store.leaving());
window.addEventListener('beforeunload', e => {
    if (store.refused()) {
        e.preventDefault();
        e.returnValue = '';
    }
});

// --- the sets kept in this browser -------------------------------------------------------------

// Another set in a history entry of its own, so that Back gives back the one left: a kept one,
// or, null, a new one.
picker(store, {
    say,
    show: v => {
        if (v) {
            restore(v);
        } else {
            store.name(null);
            load([L.textOf(L.starter())]);
        }
    },
});

// --- start ------------------------------------------------------------------------------------

try {
    const { loadChecker } = await import('../checker.mjs');
    ed.checker = await loadChecker();
    ed.ask = answerer(answered);
    ed.gen = generator($('generator'), {
        text: () => ed.shown.text, level: () => ed.shown?.level, selected: () => ed.selected,
        replace: (t, join) => commit(stateOf(t), { join }), add: t => addLevel(stateOf(t)) && set.cur() + 1,
    });
} catch (e) {
    $('verdict').textContent = `The checker did not load (${e.message}); the pieces can still be edited.`;
    text.readOnly = true;
}
if (ed.checker) {
    const k = store.read();
    if (k.kept && (k.kept.hash === location.hash || (!k.kept.hash && !location.hash))) {
        restore(k.kept);
        store.owned();
    } else {
        // The entry's own set, from the browser's copy; else a visit with no link of its own
        // opens the set worked on last in this browser.
        const mine = await store.ofEntry();
        const last = mine?.kept ? null : location.hash && location.hash !== '#' ? null : await store.last();
        if (mine?.kept) {
            restore(mine.kept);
            store.owned();
            say(`The browser's copy of “${mine.kept.name}” is opened.`);
        } else if (last) {
            restore(last);
            store.owned();
            say(`The set worked on last in this browser, “${last.name}”, is opened.`);
        } else if (!fromLink(location.hash)) {
            load([L.textOf(L.starter())]);
            if (location.hash && location.hash !== '#')
                say(`The address holds no level (${location.hash.slice(0, 40)}): the editor starts from level 1's layout.`);
        }
        if (k.dropped)
            say(`What this tab kept of the editor was left out: ${k.dropped}. ${$('status').textContent}`.trim());
    }
    store.list();
}

backgroundReady.then(() => {
    if (!ed.shown)
        return;
    strip.draw();
    drawFrame(frame, ed.shown.level);
    document.body.dataset.state = 'ready';
});
