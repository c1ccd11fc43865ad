// The editor page: a set of up to nine levels, each with its undo history; the one being
// edited drawn with its marks, its file's text beside it, the checker's answer below; the
// keys, the buttons and the number fields. Every change goes through commit() or live(), and
// every change on the picture is made in the author's own text (text.mjs).
import * as L from './level.mjs';
import * as H from './history.mjs';
import * as T from './text.mjs';
import * as K from './keep.mjs';
import * as B from './sets.mjs';
import { drawFrame, drawOverlay, clearOverlay, backgroundReady, width, height, piecesAt } from './view.mjs';
import { gestures, grid } from './gestures.mjs';
import { answerer } from './answer.mjs';
import { showAnswer } from './lines.mjs';
import { tryout } from './tryout.mjs';
import * as S from './share.mjs';
import { generator } from './generate.mjs';
import { slices } from './slices.mjs';
import { difference, said } from './difference.mjs';

const $ = id => document.getElementById(id);
const frame = $('canvas').getContext('2d'), marks = $('marks').getContext('2d'), overlay = $('overlay').getContext('2d');
const text = $('text'), fields = ['x', 'y', 'w', 'h'];
// Characters past which the text's lines are not wrapped: the browser wraps a text afresh on
// every key typed, in a long task for some hundreds of KiB.
const unwrappedFrom = 64 * 1024;

// A set's name among those this browser keeps, until the author gives it one.
const fresh = () => ({ id: K.newId(), name: `Set of ${new Date().toISOString().slice(0, 19).replace('T', ' ')}` });

const ed = {
    checker: null,    // the checker on this thread, for read() and fields(); null until it loads
    set: [],          // [{ h: history }], the levels of the set
    cur: 0,           // the level being edited
    shown: null,      // { text, level } on the screen: the history's present, or a drag's
    selected: null,   // a piece number (level.mjs), or null
    answer: null,     // the checker's last answer for the text shown
    marks: null,      // the marks on their layer, as an answer brought them
    burst: null,      // { what, at }: the last change typed, so that a burst is one undo step
    asked: null,      // the text the checker was last asked about
    askedQuick: false, // and whether quickly, as during a drag
    wrote: '',        // the hash this page last put in its own address
    entry: K.entry(), // this history entry's name for the set kept in the tab
    guide: null,      // a drag's nearest row or column, drawn and said
    place: null,      // a place an answer line names, marked on the picture
    keeping: slices(), // keeping the set and its link after a change
    said: '',         // why the set is not all in the address, when it is not
    link: '',         // the link that plays the set
    onScreen: 0,      // the picture's width on the screen, in CSS pixels; 0 before it is known
    gen: null,        // Generate and Improve, once the checker has loaded
    named: fresh(), // the set's name among those this browser keeps
    saving: null,     // the set being written to the browser's kept sets, a promise
    unsaved: '',      // why the browser has not kept the set, when it has not
};

const say = (why = '') => { $('status').textContent = why; };
const capital = s => s[0].toUpperCase() + s.slice(1);
const h = () => ed.set[ed.cur].h;

// A level text as the game reads it, kept exactly as it is written.
function stateOf(t) {
    const r = ed.checker.read(t);
    return { text: t, level: L.fromRead(r), whole: r.taken >= r.needed };
}

// The word reading stops at, when the game would read the text shown only in part.
function unread() {
    return ed.shown.whole === false ? T.unreadable(ed.checker.fields(ed.shown.text)) : null;
}

// --- changes -------------------------------------------------------------------------------

// typing names what is typed into (the text, a field, the arrow keys): changes to it less
// than a second apart are one step of the history.
// join: the change is the same step as the one before it (a search's better levels).
function commit(state, { typing = null, join = false } = {}) {
    if ((join || (typing && ed.burst && ed.burst.what === typing && Date.now() - ed.burst.at < 1000)) && h().past.length && !h().past.at(-1).set) {
        h().now = state;
        h().future = [];
    } else {
        H.commit(h(), state);
    }
    ed.burst = typing ? { what: typing, at: Date.now() } : null;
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
        ed.burst = null;
        ed.shown = h().now;
        if (!L.exists(ed.shown.level, ed.selected))
            ed.selected = null;
        say();
        render();
    }
}

// Undo and Redo over the set: a level's own steps, and the changes to the set kept among them
// (see setStep).
function back(dir) {
    const from = dir === 'undo' ? h().past : h().future;
    if (from.at(-1)?.set)
        return setStep(from.pop(), dir);
    step(dir === 'undo' ? H.undo : H.redo);
}

// A change to the set, kept in the history of the level it leaves in view, so that Undo there
// gives it back: { set: 'take', n, fresh } takes out the n levels from this one on (they came in
// together: added, generated or opened); { set: 'put', at, levels, fresh } puts levels back at
// `at` (they were taken out). Doing one keeps the other, its reverse, on the far side of the
// history of the level then in view. fresh: the levels took the fresh page's level's place.
function setStep(s, dir) {
    const other = dir === 'undo' ? 'future' : 'past';
    ed.burst = null;
    if (s.set === 'take') {
        const at = ed.cur, taken = ed.set.splice(at, s.n);
        if (!ed.set.length)
            ed.set.push({ h: H.history(stateOf(L.textOf(L.starter()))) });
        const to = Math.max(0, Math.min(at - 1, ed.set.length - 1));
        ed.set[to].h[other].push({ set: 'put', at, fresh: s.fresh, levels: taken.map(l => l.h) });
        open(to);
        say(`${taken.length > 1 ? `Levels ${at + 1} to ${at + taken.length} are` : `Level ${at + 1} is`} out of the set; ${dir === 'undo' ? 'Redo' : 'Undo'} puts ${taken.length > 1 ? 'them' : 'it'} back.`);
    } else {
        if (s.fresh && bare())
            ed.set = [];
        if (ed.set.length + s.levels.length > K.levelsMost) {
            (dir === 'undo' ? h().past : h().future).push(s);
            return say(`A set holds at most ${K.levelsMost} levels: remove one to put back the ${s.levels.length} taken out.`);
        }
        const at = Math.min(s.at, ed.set.length);
        ed.set.splice(at, 0, ...s.levels.map(h => ({ h })));
        ed.set[at].h[other].push({ set: 'take', n: s.levels.length, fresh: s.fresh });
        open(at);
        say(`${s.levels.length > 1 ? `Levels ${at + 1} to ${at + s.levels.length} are` : `Level ${at + 1} is`} back in the set; ${dir === 'undo' ? 'Redo' : 'Undo'} takes ${s.levels.length > 1 ? 'them' : 'it'} out.`);
    }
}

// Levels come into the set at `at`: one step of the undo, which takes them out again.
function arrived(at, states, fresh = false, files = []) {
    ed.set.splice(at, 0, ...states.map((st, i) => ({ h: named(H.history(st), files[i]) })));
    ed.set[at].h.past.push({ set: 'take', n: states.length, fresh });
    open(at);
}

// A level's file: its name, shown and downloaded as, and whether its lines end in CRLF, kept so.
function named(h, file) {
    if (file) {
        h.file = file;
        h.crlf = S.crlf(h.now.text);
    }
    return h;
}

// Only the fresh page's level, unchanged: what files opened may take the place of.
const bare = () => ed.set.length === 1 && h().past.length === 0 && h().now.text === L.textOf(L.starter());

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

// A text read only in part: the picture cannot say which number a piece's move would change,
// so it changes nothing until the text is mended, or the author asks for it written afresh.
function refuseUnread() {
    showUnread(true);
}

function showUnread(asked = false) {
    const u = unread();
    const box = $('unread');
    box.hidden = !u;
    if (!u)
        return;
    const word = u.stop ? ed.shown.text.slice(...u.stop) : '';
    const line = u.stop ? ed.shown.text.slice(0, u.stop[0]).split('\n').length : ed.shown.text.split('\n').length;
    $('unread-why').textContent = (asked ? 'Nothing changed: ' : '') + (word
        ? `the game reads this text only up to “${word.length > 40 ? word.slice(0, 40) + '…' : word}” on line ${line}; mend it in the text to edit on the picture.`
        : `the text ends after ${u.taken} of the ${u.needed} numbers the level needs; add them to edit on the picture.`);
    box.classList.toggle('asked', asked);
}

function showWord() {
    const u = unread();
    if (!u)
        return;
    const [a, b] = u.stop || [ed.shown.text.length, ed.shown.text.length];
    text.focus();
    text.setSelectionRange(a, b);
}

// Written afresh from the picture, one rectangle per line: asked first, with every line that
// changes shown, as the author's layout and words go for the numbers the game would keep.
function rewrite() {
    const to = L.textOf(ed.shown.level), from = ed.shown.text;
    const d = difference(from, to);
    $('afresh-diff').textContent = said(d);
    $('afresh-count').textContent = `${d.filter(c => c.sign === '-').length} line${d.filter(c => c.sign === '-').length === 1 ? '' : 's'} of the text go, ` +
        `${d.filter(c => c.sign === '+').length} come in their place`;
    const box = $('afresh');
    box.returnValue = '';
    box.onclose = () => {
        if (box.returnValue === 'write' && ed.shown.text === from)
            commit(stateOf(to));
    };
    box.showModal();
}

// --- drawing --------------------------------------------------------------------------------

// The picture's width on the screen, as the overlay's observer last saw it: asked for while
// typing, it would make the browser lay the page out again at once, text and all.
const px = () => width / (ed.onScreen || $('overlay').getBoundingClientRect().width) || 1;

function renderOverlay() {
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

function renderSet() {
    const box = $('set');
    box.querySelectorAll('.thumb').forEach(t => t.remove());
    ed.set.forEach((l, i) => {
        const b = document.createElement('button');
        b.type = 'button';
        b.className = 'thumb';
        b.setAttribute('aria-current', String(i === ed.cur));
        b.setAttribute('aria-label', `level ${i + 1}`);
        const c = document.createElement('canvas');
        c.width = width;
        c.height = height;
        drawFrame(c.getContext('2d'), (i === ed.cur ? ed.shown : l.h.now).level);
        const n = document.createElement('span');
        n.textContent = i + 1;
        b.append(c, n);
        b.addEventListener('click', () => open(i));
        box.insertBefore(b, $('add-level'));
    });
    $('remove-level').disabled = ed.set.length < 2;
}

function renderThumb() {
    const c = $('set').querySelectorAll('.thumb canvas')[ed.cur];
    if (c)
        drawFrame(c.getContext('2d'), ed.shown.level);
}

function texts() {
    return ed.set.map((l, i) => (i === ed.cur ? ed.shown : l.h.now).text);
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

// The links, the address and the tab's copy of the set: soon after a change rather than on
// every keystroke, since a large text makes each of them slow, and in slices, so that typing
// on goes in between; a change meanwhile begins them again.
function renderShare() {
    const big = texts().reduce((n, t) => n + t.length, 0) > 64 * 1024;
    $('kept').dataset.state = 'keeping';
    ed.keeping.later(keeping, big ? 400 : 0);
}

// At once: for a link copied, and a page that goes.
function keep() {
    ed.keeping.now(keeping);
}

// The set as it is kept: each history's texts and its changes to the set.
function kept() {
    return {
        set: ed.set.map(l => plain(l.h)), cur: ed.cur, snap: $('snap').checked, numbers: $('numbers').checked,
        id: ed.named.id, name: ed.named.name,
    };
}

function* keeping() {
    const all = ed.set.map((l, i) => gameWords(i === ed.cur ? ed.shown : l.h.now)), one = all[ed.cur];
    const set = kept();
    save(kept());
    const hash = yield* S.hashing(all);
    $('play').href = S.playLink([one]);
    ed.link = S.playLink(all);
    $('play-set').href = ed.link;
    $('play-set').hidden = all.length < 2;
    yield;
    ed.wrote = K.address(ed.entry, hash) ? hash : '';
    K.mark(ed.entry, ed.named.id);
    // A link longer than an address is not shown: the browser would lay all of it out, in a
    // long task; Copy link still copies it.
    const field = ed.wrote ? ed.link : '';
    if ($('link').value !== field)
        $('link').value = field;
    yield;
    const steps = yield* K.writing(ed.entry, { ...set, hash: ed.wrote });
    const why = [];
    if (!ed.wrote)
        why.push(`The set's link is ${K.size(hash.length)}, longer than an address takes (${K.size(K.addressMost)}): the address leaves it out, and the set is kept in this tab only; Download saves each level.`);
    if (steps > 0)
        why.push(`The tab's storage is full: the ${steps} oldest undo steps are not kept over a reload.`);
    if (steps < 0)
        why.push('The tab\'s storage cannot hold the set: a reload would lose it; Download saves each level.');
    if (ed.unsaved)
        why.push(ed.unsaved);
    ed.tabSaid = why.join(' ');
    showKept();
    $('kept').dataset.state = 'kept';
}

function showKept() {
    const said = [ed.tabSaid, ed.unsaved].filter(Boolean).join(' ');
    if (said !== ed.said) {
        ed.said = said;
        $('kept').textContent = said;
    }
}

// The set written to this browser's kept sets, one write at a time, the newest waiting; the
// fresh page's level, untouched, is not worth a place among them.
function save(v) {
    if (untouched() && !ed.savedOnce)
        return;
    ed.saveNext = v;
    if (ed.saving)
        return;
    $('named').dataset.state = 'saving';
    ed.saving = (async () => {
        while (ed.saveNext) {
            const v = ed.saveNext;
            ed.saveNext = null;
            const left = K.trimmed(v, B.charsMost);
            try {
                await B.put(v.id, v.name, { set: v.set, cur: v.cur, snap: v.snap, numbers: v.numbers });
                ed.savedOnce = true;
                ed.unsaved = left ? `This browser keeps ${K.size(B.charsMost)} of a set: the ${left} oldest undo steps are not kept for the next visit.` : '';
            } catch (e) {
                ed.unsaved = `This browser did not keep the set for the next visit (${e.message || e}): closing the tab would lose what it holds; "Download the set" saves it.`;
            }
        }
        ed.saving = null;
        $('named').dataset.state = ed.unsaved.startsWith('This browser did not') ? 'failed' : 'saved';
        showKept();
        listSets();
    })();
}

// --- the sets kept in this browser -------------------------------------------------------------

async function listSets() {
    let all = [];
    try {
        all = await B.list();
    } catch (e) {
        $('kept-sets').replaceChildren();
        $('sets-note').textContent = `This browser keeps no sets (${e.message || e}).`;
        return;
    }
    $('sets-note').textContent = `${all.length} of at most ${B.setsMost} sets kept in this browser for the next visit, ` +
        `each up to ${K.size(B.charsMost)} with its undo history`;
    const pick = $('kept-sets'), was = pick.value;
    pick.replaceChildren(...all.map(e => {
        const o = document.createElement('option');
        o.value = e.id;
        o.textContent = e.name + (e.id === ed.named.id ? ' (this one)' : '');
        return o;
    }));
    pick.value = all.some(e => e.id === was) ? was : ed.named.id;
    if ($('set-name') !== document.activeElement)
        $('set-name').value = ed.named.name;
}

// Another set in a history entry of its own, so that Back gives back the one left.
function begin(v) {
    if (ed.keeping.pending())
        keep();
    ed.entry = K.pushed();
    ed.wrote = '';
    ed.savedOnce = false;
    if (v) {
        restore(v);
    } else {
        ed.named = fresh();
        load([L.textOf(L.starter())]);
    }
    listSets();
}

$('open-set').addEventListener('click', async () => {
    const id = $('kept-sets').value;
    if (!id || id === ed.named.id)
        return;
    const g = await B.get(id).catch(e => ({ dropped: e.message || String(e) }));
    if (g.dropped)
        return say(`That set was not opened: ${g.dropped}.`);
    begin(g.kept);
    ed.savedOnce = true;
    say(`Opened “${ed.named.name}”; Back gives back the set before.`);
});
$('new-set').addEventListener('click', () => {
    begin(null);
    say('A new set; Back gives back the set before.');
});
$('set-name').addEventListener('change', () => {
    const name = $('set-name').value.trim().slice(0, 200);
    if (!name)
        return void ($('set-name').value = ed.named.name);
    ed.named.name = name;
    ed.savedOnce = true;
    keep();
});
$('delete-set').addEventListener('click', async () => {
    const pick = $('kept-sets'), id = pick.value;
    if (!id)
        return;
    const name = pick.selectedOptions[0]?.textContent || id;
    if (!confirm(`Delete “${name}” from this browser? That cannot be undone.`))
        return;
    try {
        await B.remove(id);
    } catch (e) {
        return say(`“${name}” was not deleted: ${e.message || e}.`);
    }
    if (id === ed.named.id) {
        // The set edited stays in the tab; a change keeps it again, under a name of its own.
        ed.named = fresh();
        ed.savedOnce = false;
        say(`“${name}” is deleted from this browser; this tab still holds it until it is left, and a change keeps it again.`);
    } else {
        say(`“${name}” is deleted from this browser.`);
    }
    listSets();
});

// live: a drag's level, which the address and the links follow only once it is let go.
function render({ typed = false, live = false } = {}) {
    // Asked first, so that the checker works while the page draws. A drag's moves are asked
    // about quickly; the place it is let go at, in full.
    if (ed.shown.text !== ed.asked || (ed.askedQuick && !live)) {
        ed.asked = ed.shown.text;
        ed.askedQuick = live;
        $('answer').dataset.state = 'pending';
        ask(ed.shown.text, live);
    }
    drawFrame(frame, ed.shown.level);
    renderOverlay();
    renderFields();
    if (!live)
        renderThumb();
    // The text pane shows every line end as a new line, as a browser's text box holds them.
    const pane = ed.shown.text.includes('\r') ? ed.shown.text.replace(/\r\n?/g, '\n') : ed.shown.text;
    if (!typed && text.value !== pane)
        text.value = pane;
    const file = h().file ? `${h().file}${h().crlf ? ', its lines ending in CRLF' : ''}` : `nivel${ed.cur + 1}.in`;
    if ($('file-name').textContent !== file)
        $('file-name').textContent = file;
    const wrap = ed.shown.text.length > unwrappedFrom ? 'off' : 'soft';
    if (text.wrap !== wrap)
        text.wrap = wrap;
    $('undo').disabled = h().past.length === 0;
    $('redo').disabled = h().future.length === 0;
    if (!live) {
        renderShare();
        showUnread();
    }
}

// --- the checker's answer ---------------------------------------------------------------------

let ask = () => {};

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
    ed.cur = i;
    ed.shown = h().now;
    ed.selected = null;
    ed.burst = null;
    ed.place = null;
    say();
    renderSet();
    render();
}

function load(all, i = 0) {
    ed.set = all.map(t => ({ h: H.history(stateOf(t)) }));
    open(i);
}

// A history as it is kept: its texts, and its changes to the set with the levels they hold.
function plain(h) {
    const step = s => s.set === 'put' ? { ...s, levels: s.levels.map(plain) } : s.set ? { ...s } : s.text;
    return { past: h.past.map(step), now: h.now.text, future: h.future.map(step), ...(h.file ? { file: h.file, crlf: !!h.crlf } : {}) };
}

// And back: each text read again as the game reads it.
function revived(l) {
    const step = s => typeof s === 'string' ? stateOf(s) : s.set === 'put' ? { ...s, levels: s.levels.map(revived) } : { ...s };
    return { past: l.past.map(step), now: stateOf(l.now), future: l.future.map(step), ...(l.file ? { file: l.file, crlf: !!l.crlf } : {}) };
}

// A set kept for this history entry, given back as it was.
function restore(v) {
    ed.set = v.set.map(l => ({ h: revived(l) }));
    ed.named = v.id ? { id: v.id, name: v.name || fresh().name } : fresh();
    $('snap').checked = v.snap;
    $('numbers').checked = v.numbers;
    open(v.cur);
}

// The fresh page's level as it came, nothing to undo or redo: not worth keeping.
const untouched = () => bare() && h().future.length === 0;

// Files opened: after the levels of the set, as many as it has room for; a file larger than a
// level file could be is not read at all.
// A set's file (share.mjs) holds its levels with their names, each level's text as it was.
async function place(files) {
    const sorted = [...files].sort((a, b) => a.name.localeCompare(b.name, undefined, { numeric: true }));
    const opened = await S.opened(sorted, K.fileMost, K.levelsMost * K.keptMost);
    const big = opened.filter(f => f.big), bad = opened.filter(f => f.bad);
    const fit = opened.flatMap(f => f.levels || []);
    const fresh = bare();
    const room = K.levelsMost - (fresh ? 0 : ed.set.length);
    const taken = fit.slice(0, room), left = fit.slice(room);
    const why = [];
    if (big.length)
        why.push(`${names(big)} ${big.length > 1 ? 'are' : 'is'} larger than ${K.size(K.fileMost)}, more than any level file holds: not opened.`);
    if (bad.length)
        why.push(`${names(bad)}: ${bad.map(f => f.bad).join('; ')}: not opened.`);
    if (left.length)
        why.push(`A set holds at most ${K.levelsMost} levels: ${names(left)} ${left.length > 1 ? 'were' : 'was'} left out.`);
    if (taken.length) {
        const at = fresh ? 0 : ed.set.length;
        if (fresh)
            ed.set = [];
        arrived(at, taken.map(f => stateOf(f.text)), fresh, taken.map(f => f.name));
        why.unshift(`Opened as level${taken.length > 1 ? 's' : ''} ${at + 1}${taken.length > 1 ? ` to ${at + taken.length}` : ''}: ${names(taken)}.`);
        const mixed = taken.filter(f => /\r\n/.test(f.text) && !S.crlf(f.text));
        if (mixed.length)
            why.push(`${names(mixed)} ${mixed.length > 1 ? 'mix' : 'mixes'} line ends: the text shows each as a new line, and typing into it ends every line with LF alone.`);
        why.push('Undo takes them out again.');
    }
    say(why.join(' '));
}

const names = files => files.map(f => f.name.length > 60 ? f.name.slice(0, 60) + '…' : f.name).join(', ');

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

// A level added at the end, or after the one edited; false when the set is full.
function addLevel(state, at = ed.set.length) {
    if (ed.set.length >= K.levelsMost)
        return say(`A set holds at most ${K.levelsMost} levels: the game plays nine, then starts again.`), false;
    arrived(at, [state]);
    return true;
}
$('add-level').addEventListener('click', () => addLevel(stateOf(L.textOf(L.starter()))) && say(`Level ${ed.cur + 1} added; Undo takes it out.`));
$('remove-level').addEventListener('click', () => {
    if (ed.set.length < 2)
        return;
    const at = ed.cur, [gone] = ed.set.splice(at, 1);
    const to = Math.min(at, ed.set.length - 1);
    ed.set[to].h.past.push({ set: 'put', at, fresh: false, levels: [gone.h] });
    ed.set[to].h.future = [];
    open(to);
    say(`Level ${at + 1} is removed, with its undo history; Undo puts it back.`);
});

// --- controls -----------------------------------------------------------------------------------

$('add').addEventListener('click', addObstacle);
$('delete').addEventListener('click', remove);
$('undo').addEventListener('click', () => back('undo'));
$('redo').addEventListener('click', () => back('redo'));
$('unread-show').addEventListener('click', showWord);
$('unread-rewrite').addEventListener('click', rewrite);
$('snap').addEventListener('change', renderShare);
$('numbers').addEventListener('change', () => {
    renderOverlay();
    renderShare();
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

const typingIn = t => t instanceof HTMLTextAreaElement || (t instanceof HTMLInputElement && !['checkbox', 'button', 'file'].includes(t.type));
document.addEventListener('keydown', e => {
    if (tried.on())
        return;
    const mod = e.ctrlKey || e.metaKey;
    if (mod && !e.altKey && (e.key === 'z' || e.key === 'Z')) {
        e.preventDefault();
        back(e.shiftKey ? 'redo' : 'undo');
        return;
    }
    if (mod && !e.altKey && (e.key === 'y' || e.key === 'Y')) {
        e.preventDefault();
        back('redo');
        return;
    }
    if (typingIn(e.target) || mod || e.altKey)
        return;
    const by = e.shiftKey ? grid : 1;
    const arrows = { ArrowLeft: [-by, 0], ArrowRight: [by, 0], ArrowUp: [0, -by], ArrowDown: [0, by] };
    if (arrows[e.key] && ed.selected !== null) {
        e.preventDefault();
        nudge(...arrows[e.key]);
    } else if (e.key === 'Delete' || e.key === 'Backspace') {
        e.preventDefault();
        remove();
    } else if (e.key === 'Escape') {
        ed.selected = null;
        ed.place = null;
        render();
    } else if (e.key === 'Tab' && e.target === $('overlay')) {
        // Through the pieces, the box first; past the last, on out of the picture.
        const all = L.pieces(ed.shown.level);
        const i = ed.selected === null ? (e.shiftKey ? all.length : -1) : all.indexOf(ed.selected);
        const next = i + (e.shiftKey ? -1 : 1);
        if (next >= 0 && next < all.length) {
            e.preventDefault();
            ed.selected = all[next];
            say(`${capital(L.pieceName(ed.selected))} selected.`);
            render();
        }
    }
});

gestures($('overlay'), {
    level: () => ed.shown.level,
    selected: () => ed.selected,
    snap: () => $('snap').checked,
    editable: () => !unread() || (refuseUnread(), false),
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
    keep();
    say(await S.copy(ed.link, $('link')) ? 'The link is copied.' : 'Copy the selected link.');
});
$('download').addEventListener('click', () => S.download(ed.shown.text, h().file || `nivel${ed.cur + 1}.in`));
$('download-set').addEventListener('click', () => S.download(S.setFile(ed.set.map((l, i) => ({
    name: l.h.file || `nivel${i + 1}.in`, text: (i === ed.cur ? ed.shown : l.h.now).text,
}))), `${ed.named.name.replace(/[^\w .-]+/g, '_').trim() || 'set'}.txt`));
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
    if (id === ed.entry) {
        // The same entry with another address: a link typed over it.
        if (location.hash && location.hash !== ed.wrote)
            fromLink(location.hash) || say(`The address holds no level (${location.hash.slice(0, 40)}): the set is as it was.`);
        return;
    }
    if (ed.keeping.pending())
        keep();
    ed.wrote = location.hash;
    if (id) {
        ed.entry = id;
        const k = K.read(id);
        if (k.kept)
            return restore(k.kept);
        if (k.dropped)
            say(`What this tab kept of the editor was left out: ${k.dropped}.`);
    } else {
        ed.entry = K.entry();
    }
    if (fromLink(location.hash))
        ed.named = fresh();
    else
        say(`The address holds no level (${location.hash.slice(0, 40)}): the set is as it was.`);
}
window.addEventListener('popstate', entered);
window.addEventListener('hashchange', entered);
// A change not yet kept when the page goes; and where the browser would not keep the set, a
// question before the page goes; not for a write still on its way, which would ask after
// nearly every change.
window.addEventListener('pagehide', () => ed.keeping.pending() && keep());
window.addEventListener('beforeunload', e => {
    if ($('named').dataset.state === 'failed') {
        e.preventDefault();
        e.returnValue = '';
    }
});
for (const m of [matchMedia('(pointer: coarse)')]) {
    const hint = () => { document.body.dataset.pointer = m.matches ? 'touch' : 'mouse'; };
    hint();
    m.addEventListener('change', hint);
}

// --- start ------------------------------------------------------------------------------------

try {
    const { loadChecker } = await import('../checker.mjs');
    ed.checker = await loadChecker();
    ask = answerer(answered);
    ed.gen = generator($('generator'), {
        text: () => ed.shown.text, level: () => ed.shown?.level, selected: () => ed.selected,
        replace: (t, join) => commit(stateOf(t), { join }), add: t => addLevel(stateOf(t)) && ed.cur + 1,
    });
} catch (e) {
    $('verdict').textContent = `The checker did not load (${e.message}); the pieces can still be edited.`;
    text.readOnly = true;
}
if (ed.checker) {
    const k = K.read(ed.entry);
    if (k.kept && (k.kept.hash === location.hash || (!k.kept.hash && !location.hash))) {
        restore(k.kept);
        ed.savedOnce = true;
    } else {
        // The entry's own set, from the browser's copy; else a visit with no link of its own
        // opens the set worked on last in this browser.
        const mine = K.setOfEntry() && await B.get(K.setOfEntry()).catch(() => ({}));
        const last = mine?.kept ? null : location.hash && location.hash !== '#' ? null : await lastSet();
        if (mine?.kept) {
            restore(mine.kept);
            ed.savedOnce = true;
            say(`The browser's copy of “${mine.kept.name}” is opened.`);
        } else if (last) {
            restore(last);
            ed.savedOnce = true;
            say(`The set worked on last in this browser, “${last.name}”, is opened.`);
        } else if (!fromLink(location.hash)) {
            load([L.textOf(L.starter())]);
            if (location.hash && location.hash !== '#')
                say(`The address holds no level (${location.hash.slice(0, 40)}): the editor starts from level 1's layout.`);
        }
        if (k.dropped)
            say(`What this tab kept of the editor was left out: ${k.dropped}. ${$('status').textContent}`.trim());
    }
    listSets();
}

async function lastSet() {
    try {
        const [first] = await B.list();
        const g = first ? await B.get(first.id) : {};
        if (g.dropped)
            say(`The set kept last in this browser was left out: ${g.dropped}.`);
        return g.kept || null;
    } catch {
        return null;
    }
}
backgroundReady.then(() => {
    if (!ed.shown)
        return;
    renderSet();
    drawFrame(frame, ed.shown.level);
    document.body.dataset.state = 'ready';
});
