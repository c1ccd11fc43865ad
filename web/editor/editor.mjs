// The editor page: the set (set.mjs), the level open in it (edits.mjs) drawn with its marks,
// its file's text and numbers beside it (pane.mjs), the checker's answer below (checked.mjs);
// the buttons wired to the modules that do the work.
import * as L from './level.mjs';
import * as K from './keep.mjs';
import { levelSet } from './set.mjs';
import { keyboard } from './keyboard.mjs';
import { storage } from './storage.mjs';
import { picker } from './picker.mjs';
import { thumbs } from './thumbs.mjs';
import { drawFrame, drawOverlay, clearOverlay, backgroundReady, width, height, piecesAt } from './view.mjs';
import { gestures, grid } from './gestures.mjs';
import { answerer } from './answer.mjs';
import { checked } from './checked.mjs';
import { edits } from './edits.mjs';
import { pane as textPane } from './pane.mjs';
import { tryout } from './tryout.mjs';
import * as S from './share.mjs';
import { generator } from './generate.mjs';
import { readInPart } from './unread.mjs';
import { opening } from './opening.mjs';
import { zoomer } from './zoom.mjs';
import { visits } from './visit.mjs';

const $ = id => document.getElementById(id);
const frame = $('canvas').getContext('2d'), marks = $('marks').getContext('2d'), overlay = $('overlay').getContext('2d');

const ed = {
    checker: null,    // the checker on this thread, for read() and fields(); null until it loads
    onScreen: 0,      // the picture's width on the screen, in CSS pixels; 0 before it is known
    gen: null,        // Generate and Improve, once the checker has loaded
    ask: () => {},    // a text to the checker's workers, once the checker has loaded
};

const say = (why = '') => { $('status').textContent = why; };
const set = levelSet(stateOf);
const h = () => set.history();
// Each level's state: the open one's as shown, a drag's while it lasts.
const states = () => set.levels().map((l, i) => (i === set.cur() ? E.shown() : l.now));
const store = storage({
    texts: () => states().map(s => s.text),
    // What the game reads of each, for the links (share.mjs).
    words: () => states().map(s => S.gameWords(s, s.whole ? null : ed.checker.fields(s.text))),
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

// The level shown and its changes (edits.mjs).
const E = edits({
    set, stateOf, fields: t => ed.checker.fields(t), refuseUnread: () => refuseUnread(), say,
    render: how => render(how), open: i => open(i),
});
// A text the game reads only in part, said and mended (unread.mjs).
const unread = readInPart({ shown: () => E.shown(), fields: t => ed.checker.fields(t), text: $('text'), write: t => E.commit(stateOf(t)) });
const refuseUnread = () => unread.show(true);
// The selected piece's numbers and the text pane.
const pane = textPane({
    level: () => E.shown().level, selected: () => E.selected(), field: E.field, crlf: () => h().crlf,
    typed: t => {
        if (!ed.checker)
            return;
        say();
        E.typed(stateOf(t));
    },
});
const strip = thumbs({ levels: () => states().map(s => s.level), cur: () => set.cur(), open: i => open(i) });

// --- drawing --------------------------------------------------------------------------------

// The picture's width on the screen, as the overlay's observer last saw it: asked for while
// typing, it would make the browser lay the page out again at once, text and all.
const px = () => width / (ed.onScreen || $('overlay').getBoundingClientRect().width) || 1;

function renderOverlay() {
    // A try has the picture to itself, whatever zooms or resizes it.
    if (tried.on())
        return;
    const a = answers.about(E.shown().text);
    drawOverlay(overlay, {
        level: E.shown().level, selected: E.selected(), px: px(), numbers: $('numbers').checked,
        warned: a ? a.fairness.map(w => w.piece) : [], measures: a && a.measures, guide: E.guide(), place: E.place(),
    });
}

function renderFields() {
    pane.showFields();
    ed.gen?.changed();
}

const fileName = () => h().file || `nivel${set.cur() + 1}.in`;

// live: a drag's level, which the address and the links follow only once it is let go.
function render({ typed = false, live = false } = {}) {
    // Asked first, so that the checker works while the page draws. A drag's moves are asked
    // about quickly; the place it is let go at, in full.
    answers.ask(E.shown().text, live);
    drawFrame(frame, E.shown().level);
    renderOverlay();
    renderFields();
    if (!live)
        strip.drawOpen(E.shown().level);
    pane.showText(E.shown().text, { typed, file: fileName() + (h().file && h().crlf ? ', its lines ending in CRLF' : '') });
    $('undo').disabled = h().past.length === 0;
    $('redo').disabled = h().future.length === 0;
    if (!live) {
        store.later();
        unread.show();
    }
}

// --- the checker's answer ---------------------------------------------------------------------

// What the answer's links do: select a piece, or mark a place on the picture.
const linked = {
    select: p => {
        if (!L.exists(E.shown().level, p))
            return;
        E.select(p);
        render();
    },
    mark: at => {
        E.mark(at);
        renderOverlay();
    },
};
const answers = checked({
    send: (t, quick) => ed.ask(t, quick),
    shown: () => E.shown(),
    trying: () => tried.on(),
    draw: level => drawFrame(frame, level),
    marks: m => {
        marks.clearRect(0, 0, width, height);
        if (m.bitmap)
            marks.drawImage(m.bitmap, m.at[0], m.at[1]);
    },
    overlay: renderOverlay,
    linked,
});

// --- the set ----------------------------------------------------------------------------------

function open(i) {
    set.choose(i);
    E.opened();
    say();
    strip.draw();
    render();
}

function load(all, i = 0) {
    set.load(all, i);
    open(i);
}
// Level 1's layout, the one level of a new set.
const fresh = () => load([L.textOf(L.starter())]);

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

// A new obstacle of one grid square, near the middle of the floor.
$('add').addEventListener('click', () => E.add([Math.round((width / 2 - grid) / grid) * grid, 300 - grid, grid, grid]));
$('delete').addEventListener('click', E.remove);
$('undo').addEventListener('click', () => E.back('undo'));
$('redo').addEventListener('click', () => E.back('redo'));
$('snap').addEventListener('change', () => store.later());
$('numbers').addEventListener('change', () => {
    renderOverlay();
    store.later();
});

keyboard($('overlay'), grid, {
    idle: () => !tried.on(),
    selected: () => E.selected() !== null,
    undo: () => E.back('undo'),
    redo: () => E.back('redo'),
    nudge: E.nudge,
    delete: E.remove,
    escape: () => {
        E.select(null);
        render();
    },
    // Through the pieces, the box first; past the last, on out of the picture.
    tab: backward => {
        const p = E.next(backward);
        if (p === null)
            return false;
        say(`${L.capitalName(p)} selected.`);
        render();
        return true;
    },
});

const zoom = zoomer({ view: $('view'), picture: $('picture'), overlay: $('overlay'), tools: $('zoom-tools'), said: $('zoom-said') }, {
    selected: () => E.selected() === null ? null : L.rectOf(E.shown().level, E.selected()),
    changed: () => {
        ed.onScreen = 0;
        clearOverlay(overlay);
        renderOverlay();
    },
});
gestures($('overlay'), {
    zoom,
    level: () => E.shown().level,
    selected: () => E.selected(),
    snap: () => $('snap').checked,
    editable: () => !unread.stop() || (refuseUnread(), false),
    select: p => {
        E.select(p);
        say(p === null ? '' : under(p));
        renderOverlay();
        renderFields();
    },
    live: E.live,
    done: (level, piece) => E.edit(level, piece),
    refused: why => say(`No obstacle added: ${why}.`),
    small: box => {
        render();
        say(`No obstacle added: drag out one at least as large as the box (${Math.max(1, box[2])} × ${Math.max(1, box[3])} px).`);
    },
});
new ResizeObserver(([e]) => {
    ed.onScreen = e.borderBoxSize?.[0]?.inlineSize || 0;
    if (E.shown())
        renderOverlay();
}).observe($('overlay'));

// What else lies where a piece was picked, so that the author knows a second click reaches it.
function under(p) {
    const level = E.shown().level;
    if (!L.exists(level, p))
        return '';
    const r = L.rectOf(level, p);
    const below = piecesAt(level, [r[0] + r[2] / 2, r[1] + r[3] / 2], 0).filter(k => k !== p);
    return below.length ? `${L.capitalName(p)} selected; ${below.map(L.pieceName).join(', ')} under it: click again or press Tab to reach ${below.length > 1 ? 'them' : 'it'}.` : '';
}

// --- trying the level on the picture -------------------------------------------------------------

const tried = tryout({
    checker: () => ed.checker,
    text: () => E.shown().text,
    // The text with its box moved to rest at `at`, the rest of it as typed.
    textAt: (at, text) => {
        const from = stateOf(text), b = from.level.box;
        return E.textWith(L.boxPiece, [at[0], at[1], b[2], b[3]], from);
    },
    corners: () => E.shown().level.obstacles.map(o => [o[0], o[1]]),
    draw: box => drawFrame(frame, { ...E.shown().level, box }),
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
$('download').addEventListener('click', () => S.download(E.shown().text, fileName()));
$('download-set').addEventListener('click', () => S.download(S.setFile(set.levels().map((l, i) => ({
    name: l.file || `nivel${i + 1}.in`, text: states()[i].text,
}))), `${store.named().name.replace(/[^\w .-]+/g, '_').trim() || 'set'}.txt`));
$('open').addEventListener('change', async e => {
    const files = [...e.target.files];
    e.target.value = '';
    if (files.length && ed.checker)
        await place(files);
});
// Back, Forward, or a link opened in this tab: the set of the entry come to (visit.mjs).
const visit = visits({
    store, hash: () => location.hash, entry: () => K.entryOf(), restore, fromLink, fresh,
    say, said: () => $('status').textContent,
});
const entered = () => ed.checker && visit.entered();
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
            fresh();
        }
    },
});

// --- start ------------------------------------------------------------------------------------

try {
    const { loadChecker } = await import('../checker.mjs');
    ed.checker = await loadChecker();
    ed.ask = answerer(answers.answered);
    ed.gen = generator($('generator'), {
        text: () => E.shown().text, level: () => E.shown()?.level, selected: () => E.selected(),
        replace: (t, join) => E.commit(stateOf(t), { join }), add: t => addLevel(stateOf(t)) && set.cur() + 1,
    });
} catch (e) {
    $('verdict').textContent = `The checker did not load (${e.message}); the pieces can still be edited.`;
    $('text').readOnly = true;
}
if (ed.checker)
    await visit.start();

backgroundReady.then(() => {
    if (!E.shown())
        return;
    strip.draw();
    drawFrame(frame, E.shown().level);
    document.body.dataset.state = 'ready';
});
