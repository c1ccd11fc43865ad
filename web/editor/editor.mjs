// The editor page: a set of up to nine levels, each with its undo history; the one being
// edited drawn with its marks, its file's text beside it, the checker's answer below; the
// keys, the buttons and the number fields. Every change goes through commit() or live().
import * as L from './level.mjs';
import * as H from './history.mjs';
import { drawFrame, drawOverlay, backgroundReady, width } from './view.mjs';
import { gestures, grid } from './gestures.mjs';
import { answerer } from './answer.mjs';
import * as S from './share.mjs';
import { generator } from './generate.mjs';

const $ = id => document.getElementById(id);
const frame = $('canvas').getContext('2d'), marks = $('marks').getContext('2d'), overlay = $('overlay').getContext('2d');
const text = $('text'), fields = ['x', 'y', 'w', 'h'];

let checker = null;      // the checker on this thread, for read(); null until it loads
let set = [];            // [{ h: history }], the levels of the set
let cur = 0;             // the level being edited
let shown = null;        // { text, level } on the screen: the history's present, or a drag's
let selected = null;     // a piece number (level.mjs), or null
let warnings = [];       // the fairness warnings of the last answer
let burst = null;        // { what, at }: the last change typed, so that a burst is one undo step
let asked = null;        // the text the checker was last asked about
let wrote = '';          // the hash this page last put in its own address
let gen = null;          // Generate and Improve, once the checker has loaded

const say = (why = '') => { $('status').textContent = why; };
const capital = s => s[0].toUpperCase() + s.slice(1);
const h = () => set[cur].h;

// A level text as the game reads it; a text the reader takes whole is written one rectangle
// per line, and one it takes only in part is kept as it is, so the checker can say where.
function stateOf(t, { keep = false } = {}) {
    const r = checker.read(t);
    const level = L.fromRead(r);
    return { text: keep || r.taken < r.needed ? t : L.textOf(level), level };
}
const stateFrom = level => ({ text: L.textOf(level), level });

// --- changes -------------------------------------------------------------------------------

// typing names what is typed into (the text, a field): changes to it less than a second apart
// are one step of the history.
function commit(state, { typing = null } = {}) {
    if (typing && burst && burst.what === typing && Date.now() - burst.at < 1000 && h().past.length) {
        h().now = state;
        h().future = [];
    } else {
        H.commit(h(), state);
    }
    burst = typing ? { what: typing, at: Date.now() } : null;
    shown = h().now;
    render({ typed: typing === 'text' });
}

// A drag's level, shown and checked but not yet a step of the history.
function live(level, piece) {
    shown = stateFrom(level);
    selected = piece;
    render({ live: true });
}

function edit(level, piece = selected, how = {}) {
    selected = piece;
    commit(stateFrom(level), how);
}

function step(how) {
    if (how(h())) {
        burst = null;
        shown = h().now;
        if (!L.exists(shown.level, selected))
            selected = null;
        say();
        render();
    }
}

function addObstacle() {
    const at = Math.round((width / 2 - grid) / grid) * grid;
    const added = L.withObstacle(shown.level, [at, 300 - grid, grid, grid]);
    if (added.refused)
        return say(`No obstacle added: ${added.refused}.`);
    say();
    edit(added.level, added.piece);
}

function remove() {
    const left = L.without(shown.level, selected);
    if (left === null)
        return say(selected === null ? 'Select an obstacle to delete it.' : `${capital(L.pieceName(selected))} cannot be deleted: every level has one.`);
    say();
    edit(left, null);
}

function nudge(dx, dy) {
    if (selected === null)
        return;
    const [x, y, w, hh] = L.rectOf(shown.level, selected);
    edit(L.withRect(shown.level, selected, [x + dx, y + dy, w, hh]));
}

// --- drawing --------------------------------------------------------------------------------

const px = () => width / $('overlay').getBoundingClientRect().width || 1;

function renderOverlay() {
    drawOverlay(overlay, { level: shown.level, selected, warned: warnings.map(w => w.piece), px: px() });
}

function renderFields() {
    const r = selected === null ? null : L.rectOf(shown.level, selected);
    $('selected').textContent = r ? capital(L.pieceName(selected)) : 'Nothing selected';
    fields.forEach((f, i) => {
        const input = $(f);
        input.disabled = !r;
        if (document.activeElement !== input || !r)
            input.value = r ? r[i] : '';
    });
    $('delete').disabled = selected === null || selected === L.boxPiece || selected === L.exitPiece;
    gen?.changed();
}

function renderSet() {
    const box = $('set');
    box.querySelectorAll('.thumb').forEach(t => t.remove());
    set.forEach((l, i) => {
        const b = document.createElement('button');
        b.type = 'button';
        b.className = 'thumb';
        b.setAttribute('aria-current', String(i === cur));
        b.setAttribute('aria-label', `level ${i + 1}`);
        const c = document.createElement('canvas');
        c.width = 800;
        c.height = 600;
        drawFrame(c.getContext('2d'), (i === cur ? shown : l.h.now).level);
        const n = document.createElement('span');
        n.textContent = i + 1;
        b.append(c, n);
        b.addEventListener('click', () => open(i));
        box.insertBefore(b, $('add-level'));
    });
    $('remove-level').disabled = set.length < 2;
}

function renderThumb() {
    const c = $('set').querySelectorAll('.thumb canvas')[cur];
    if (c)
        drawFrame(c.getContext('2d'), shown.level);
}

function renderShare() {
    const texts = set.map((l, i) => (i === cur ? shown : l.h.now).text);
    $('play').href = S.playLink([shown.text]);
    $('play-set').href = S.playLink(texts);
    $('play-set').hidden = texts.length < 2;
    $('link').value = S.playLink(texts);
    wrote = S.hashOf(texts);
    history.replaceState(null, '', wrote);
}

// live: a drag's level, which the address and the links follow only once it is let go.
function render({ typed = false, live = false } = {}) {
    drawFrame(frame, shown.level);
    renderOverlay();
    renderFields();
    renderThumb();
    if (!typed && text.value !== shown.text)
        text.value = shown.text;
    $('undo').disabled = h().past.length === 0;
    $('redo').disabled = h().future.length === 0;
    if (!live)
        renderShare();
    if (shown.text !== asked) {
        asked = shown.text;
        $('answer').dataset.state = 'pending';
        ask(shown.text);
    }
}

// --- the checker's answer ---------------------------------------------------------------------

let ask = () => {};

function answered(a, busy) {
    const current = a.text === shown.text;
    $('answer').dataset.state = current && !busy ? 'current' : 'pending';
    if (a.error) {
        $('verdict').textContent = `The checker failed: ${a.error}`;
        $('verdict').className = 'unreadable';
        return;
    }
    const status = ['winnable', 'unwinnable', 'unreadable'][a.check.status];
    $('verdict').textContent = { winnable: 'Winnable', unwinnable: 'Cannot be won', unreadable: 'The game would read only part of it' }[status];
    $('verdict').className = status;
    $('out').textContent = a.check.out.join('\n');
    $('err').textContent = a.check.err.join('\n');
    $('answer').dataset.ms = a.ms.toFixed(2);
    // The level as the checker's sketch has it, clipped as the game clips it.
    if (current)
        drawFrame(frame, { box: a.sketch.patrat, obstacles: a.sketch.obstacol, exit: a.sketch.iesire });
    // The checker's own drawing of --picture's marks; clear pixels clear the layer.
    marks.putImageData(a.marks, 0, 0);
    warnings = a.fairness;
    const list = $('warnings');
    list.replaceChildren(...warnings.map(w => {
        const li = document.createElement('li');
        li.textContent = w.text;
        li.dataset.piece = w.piece;
        li.dataset.kind = w.kind;
        li.addEventListener('click', () => {
            selected = w.piece;
            render();
        });
        return li;
    }));
    renderOverlay();
}

// --- the set ----------------------------------------------------------------------------------

function open(i) {
    cur = i;
    shown = h().now;
    selected = null;
    burst = null;
    say();
    renderSet();
    render();
}

function load(texts) {
    set = texts.map(t => ({ h: H.history(stateOf(t)) }));
    open(0);
}

// Files opened: the first in the place of the level being edited, the others after it.
function place(texts) {
    const room = S.levelCount - set.length + 1;
    if (texts.length > room)
        say(`A set holds at most ${S.levelCount} levels: ${texts.length - room} of the files were left out.`);
    const states = texts.slice(0, room).map(t => stateOf(t));
    H.commit(h(), states[0]);
    set.splice(cur + 1, 0, ...states.slice(1).map(s => ({ h: H.history(s) })));
    open(cur);
}

function addLevel(state) {
    if (set.length >= S.levelCount)
        return say(`A set holds at most ${S.levelCount} levels: the game plays nine, then starts again.`);
    set.splice(cur + 1, 0, { h: H.history(state) });
    open(cur + 1);
}
$('add-level').addEventListener('click', () => addLevel(stateFrom(L.starter())));
$('remove-level').addEventListener('click', () => {
    if (set.length < 2)
        return;
    set.splice(cur, 1);
    open(Math.min(cur, set.length - 1));
});

// --- controls -----------------------------------------------------------------------------------

$('add').addEventListener('click', addObstacle);
$('delete').addEventListener('click', remove);
$('undo').addEventListener('click', () => step(H.undo));
$('redo').addEventListener('click', () => step(H.redo));

fields.forEach((f, i) => {
    const input = $(f);
    input.min = L.range[f][0];
    input.max = L.range[f][1];
    const apply = () => {
        if (selected === null || input.value === '' || !Number.isFinite(Number(input.value)))
            return;
        const r = [...L.rectOf(shown.level, selected)];
        r[i] = L.clampField(f, input.value);
        edit(L.withRect(shown.level, selected, r), selected, { typing: f });
    };
    input.addEventListener('input', apply);
    input.addEventListener('change', () => {
        apply();
        renderFields();
    });
});

text.addEventListener('input', () => {
    if (!checker)
        return;
    const state = stateOf(text.value, { keep: true });
    if (!L.exists(state.level, selected))
        selected = null;
    commit(state, { typing: 'text' });
});

const typingIn = t => t instanceof HTMLTextAreaElement || (t instanceof HTMLInputElement && !['checkbox', 'button', 'file'].includes(t.type));
document.addEventListener('keydown', e => {
    const mod = e.ctrlKey || e.metaKey;
    if (mod && !e.altKey && (e.key === 'z' || e.key === 'Z')) {
        e.preventDefault();
        step(e.shiftKey ? H.redo : H.undo);
        return;
    }
    if (mod && !e.altKey && (e.key === 'y' || e.key === 'Y')) {
        e.preventDefault();
        step(H.redo);
        return;
    }
    if (typingIn(e.target) || mod || e.altKey)
        return;
    const by = e.shiftKey ? grid : 1;
    const arrows = { ArrowLeft: [-by, 0], ArrowRight: [by, 0], ArrowUp: [0, -by], ArrowDown: [0, by] };
    if (arrows[e.key] && selected !== null) {
        e.preventDefault();
        nudge(...arrows[e.key]);
    } else if (e.key === 'Delete' || e.key === 'Backspace') {
        e.preventDefault();
        remove();
    } else if (e.key === 'Escape') {
        selected = null;
        render();
    }
});

gestures($('overlay'), {
    level: () => shown.level,
    selected: () => selected,
    snap: () => $('snap').checked,
    select: p => {
        selected = p;
        say();
        renderOverlay();
        renderFields();
    },
    live,
    done: (level, piece) => edit(level, piece),
    refused: why => say(`No obstacle added: ${why}.`),
});
new ResizeObserver(() => shown && renderOverlay()).observe($('overlay'));

// --- share ------------------------------------------------------------------------------------

$('copy').addEventListener('click', async () => {
    say(await S.copy($('link').value, $('link')) ? 'The link is copied.' : 'Copy the selected link.');
});
$('download').addEventListener('click', () => S.download(shown.text, `nivel${cur + 1}.in`));
$('open').addEventListener('change', async e => {
    const texts = await S.opened(e.target.files);
    e.target.value = '';
    if (texts.length && checker)
        place(texts);
});
// A link pasted into the address bar opens its set.
window.addEventListener('hashchange', () => {
    if (location.hash !== wrote && checker && S.textsOf(location.hash).length)
        load(S.textsOf(location.hash));
});

// --- start ------------------------------------------------------------------------------------

try {
    const { loadChecker } = await import('../checker.mjs');
    checker = await loadChecker();
    ask = answerer(answered);
    gen = generator($('generator'), {
        text: () => shown.text, level: () => shown?.level, selected: () => selected,
        replace: t => commit(stateOf(t)), add: t => addLevel(stateOf(t)),
    });
} catch (e) {
    $('verdict').textContent = `The checker did not load (${e.message}); the pieces can still be edited.`;
    text.readOnly = true;
}
if (checker && S.textsOf(location.hash).length)
    load(S.textsOf(location.hash));
else {
    set = [{ h: H.history(stateFrom(L.starter())) }];
    open(0);
}
backgroundReady.then(() => {
    renderSet();
    drawFrame(frame, shown.level);
    document.body.dataset.state = 'ready';
});
