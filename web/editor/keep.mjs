// The set kept for the tab: every level's text as typed, its undo history and the editor's
// settings, in sessionStorage under the page's own history entry, so that a reload, Back and
// Forward give back exactly what was there; and the set's link in the address while it fits.
// A long text is kept in a part of its own, written once, so that keeping the set after a change
// writes only what changed, one part a task.
import { isRecord, isText as within, parsed } from '../page/stored.mjs';
import { fileLimit, levelCount as levelsMost } from './share.mjs';

export { levelsMost };
export const fileMost = fileLimit;         // bytes of a level file the editor opens
export const addressMost = 64 * 1024;      // characters of a link the editor puts in the address
const prefix = 'slidebox-editor:';

const kb = n => n >= 1024 * 1024 ? `${(n / 1024 / 1024).toFixed(1)} MiB` : `${Math.ceil(n / 1024)} KiB`;
export const size = kb;

export const newId = () => Math.random().toString(36).slice(2, 12);

// This history entry's name for its kept set, made once and carried by the entry itself.
export function entry() {
    const s = history.state;
    if (s && typeof s.editor === 'string' && /^[a-z0-9]{1,16}$/.test(s.editor))
        return s.editor;
    const id = newId();
    history.replaceState({ ...(s && typeof s === 'object' ? s : {}), editor: id }, '');
    return id;
}

// A new history entry, with a name of its own, for another set.
export function pushed() {
    const id = newId();
    history.pushState({ editor: id }, '', location.pathname + location.search);
    return id;
}

// The address: the set's hash, or none when the link is longer than an address takes. Left as
// it is when it is that already, as the browser takes a while over even the same address; and
// left alone when the entry shown is another's (a link opened in the tab meanwhile), whose
// address and name are its own.
export function address(id, hash) {
    const fits = hash.length <= addressMost;
    const to = fits ? hash : location.pathname + location.search;
    if (history.state?.editor === id && new URL(to, location.href).href !== location.href)
        history.replaceState({ ...history.state, editor: id }, '', to);
    return fits;
}

// The entry's name for the set it shows among those the browser keeps (sets.mjs), so that a
// reload finds it there when the tab's own copy is lost.
export function mark(id, set) {
    if (history.state?.editor === id && history.state.set !== set)
        history.replaceState({ ...history.state, set }, '');
}
export const setOfEntry = () => (typeof history.state?.set === 'string' && isName(history.state.set) ? history.state.set : null);

// This history entry's own kept name, or null when it has none yet (a link opened in the tab).
export function entryOf(state = history.state) {
    return state && typeof state.editor === 'string' && /^[a-z0-9]{1,16}$/.test(state.editor) ? state.editor : null;
}

const budget = 3 * 1024 * 1024;  // characters kept for a set: the tab's storage holds some five million
export const keptMost = budget;  // characters of one text the editor keeps over a reload
const isText = t => within(t, keptMost);
const stepsMost = 10000, depthMost = 32;

// A level's history as kept: { past, now, future }, each step a text or a change to the set (a
// level's coming in, or levels taken out, with their own histories: see editor.mjs).
export function isLevel(l, text = isText, depth = 0) {
    const step = s => text(s) || (isRecord(s) && depth < depthMost && (
        (s.set === 'take' && Number.isInteger(s.n) && s.n >= 1 && s.n <= levelsMost && typeof s.fresh === 'boolean') ||
        (s.set === 'put' && Number.isInteger(s.at) && s.at >= 0 && s.at < levelsMost && typeof s.fresh === 'boolean' &&
         Array.isArray(s.levels) && s.levels.length >= 1 && s.levels.length <= levelsMost &&
         s.levels.every(k => isLevel(k, text, depth + 1)))));
    const list = a => Array.isArray(a) && a.length <= stepsMost && a.every(step);
    return isRecord(l) && text(l.now) && list(l.past) && list(l.future) &&
        (l.file === undefined || isName(l.file)) && (l.crlf === undefined || typeof l.crlf === 'boolean');
}

// Every text of a level's history, those of the levels its steps hold too.
export function* textsOf(l) {
    for (const s of [...l.past, l.now, ...l.future])
        if (typeof s === 'string')
            yield s;
        else if (s && s.set === 'put')
            for (const k of s.levels)
                yield* textsOf(k);
}

// The same history with each text put through f.
export function mapped(l, f) {
    const step = s => !s || typeof s !== 'object' ? f(s) : s.set === 'put' ? { ...s, levels: s.levels.map(k => mapped(k, f)) } : s;
    return { ...l, past: l.past.map(step), now: f(l.now), future: l.future.map(step) };
}

// A kept set, checked: { set: [level], cur, snap, numbers, ... }.
export function isSet(v, text = isText) {
    return isRecord(v) && Array.isArray(v.set) && v.set.length >= 1 && v.set.length <= levelsMost &&
        v.set.every(l => isLevel(l, text)) && Number.isInteger(v.cur) && v.cur >= 0 && v.cur < v.set.length &&
        typeof v.snap === 'boolean' && typeof v.numbers === 'boolean';
}

const inlineMost = 1024;  // characters of a text kept in the set's own entry; a longer one is a part
const partKey = (id, n) => `${prefix}${id}:${n}`;
// The parts kept for entry id: each long text's number.
const tabParts = { id: null, parts: new Map(), next: 0 };

// The numbers of the parts in the tab's storage for entry id, those no kept set names too.
function stored(id) {
    const found = [], start = partKey(id, '');
    try {
        for (let i = 0; i < sessionStorage.length; i++) {
            const k = sessionStorage.key(i);
            if (k.startsWith(start) && /^\d{1,9}$/.test(k.slice(start.length)))
                found.push(Number(k.slice(start.length)));
        }
    } catch {
        // No storage: nothing kept.
    }
    return found;
}

function known(id) {
    if (tabParts.id === id)
        return;
    tabParts.id = id;
    tabParts.parts = new Map();
    tabParts.next = Math.max(-1, ...stored(id)) + 1;
}

// What was kept for this entry, checked: { kept } or { dropped: why } or {} when nothing was.
export function read(id) {
    known(id);
    let raw;
    try {
        raw = sessionStorage.getItem(prefix + id);
    } catch {
        return {};
    }
    if (raw === null)
        return {};
    const v = parsed(raw, value => value);
    if (v === null)
        return { dropped: 'it is not readable' };
    const found = new Map();
    let missing = false;
    const text = r => {
        if (typeof r === 'string' || !Number.isInteger(r) || r < 0)
            return r;
        if (!found.has(r))
            found.set(r, sessionStorage.getItem(partKey(id, r)));
        missing ||= found.get(r) === null;
        return found.get(r);
    };
    // Checked with the parts' numbers in place of their texts, then each part read once.
    const ref = r => isText(r) || (Number.isInteger(r) && r >= 0);
    if (!isSet(v, ref) || typeof v.hash !== 'string' || (v.name !== undefined && !isName(v.name)) ||
        (v.id !== undefined && !isName(v.id)))
        return { dropped: 'it is not a set the editor keeps' };
    v.set = v.set.map(l => mapped(l, text));
    if (missing)
        return { dropped: 'a part of it is missing' };
    if (!isSet(v))
        return { dropped: 'it is not a set the editor keeps' };
    for (const [n, t] of found)
        if (t.length > inlineMost)
            tabParts.parts.set(t, n);
    return { kept: v };
}

// The undo steps past the budget left out, the oldest first; how many.
export function trimmed(v, most = budget) {
    let left = 0, room = most - v.set.reduce((n, l) => n + l.now.length, 0);
    for (const l of v.set) {
        const keep = list => {
            const kept = [];
            for (const t of [...list].reverse()) {
                const n = typeof t === 'string' ? t.length : t.set === 'put' ? t.levels.reduce((a, k) => a + sizeOf(k), 0) : 0;
                if (n > room) {
                    left += list.length - kept.length;
                    break;
                }
                room -= n;
                kept.push(t);
            }
            return kept.reverse();
        };
        l.past = keep(l.past);
        l.future = keep(l.future);
    }
    return left;
}

const all = v => v.set.flatMap(l => [...textsOf(l)]);
const sizeOf = l => { let n = 0; for (const t of textsOf(l)) n += t.length; return n; };
export const isName = t => within(t, 200) && t.length >= 1;

// The parts the set does not name, gone from the tab's storage.
function unused(id, v) {
    const named = new Set(all(v).filter(t => t.length > inlineMost));
    for (const [t, n] of tabParts.parts)
        if (!named.has(t)) {
            sessionStorage.removeItem(partKey(id, n));
            tabParts.parts.delete(t);
        }
    const mine = new Set(tabParts.parts.values());
    for (const n of stored(id))
        if (!mine.has(n))
            sessionStorage.removeItem(partKey(id, n));
}

// Keeps the set, a yield between one part written and the next; past the budget, or when the
// tab's storage is full, the oldest undo steps go first. Returns how many steps were left out,
// or -1 when not even the texts fit. The set's entry names only parts already written, and a
// part goes once no entry names it, so that what is kept is whole at every pause.
export function* writing(id, v) {
    known(id);
    let left = trimmed(v), hurry = false;
    for (;;) {
        try {
            for (const t of all(v))
                if (t.length > inlineMost && !tabParts.parts.has(t)) {
                    const n = tabParts.next++;
                    sessionStorage.setItem(partKey(id, n), t);
                    tabParts.parts.set(t, n);
                    if (!hurry)
                        yield;
                }
            const ref = t => t.length > inlineMost ? tabParts.parts.get(t) : t;
            sessionStorage.setItem(prefix + id, JSON.stringify({ ...v, set: v.set.map(l => mapped(l, ref)) }));
            unused(id, v);
            return left;
        } catch {
            const longest = v.set.reduce((a, l) => (l.past.length + l.future.length > a.past.length + a.future.length ? l : a));
            const steps = longest.past.length + longest.future.length;
            if (steps === 0)
                return -1;
            const cut = Math.max(1, Math.floor(steps / 2));
            const fromPast = Math.min(cut, longest.past.length);
            longest.past = longest.past.slice(fromPast);
            longest.future = longest.future.slice(cut - fromPast);  // the farthest redo first
            left += cut;
            // Full: the parts of the steps left out make room, and the rest is done at once, as
            // the entry kept may name what went.
            hurry = true;
            try {
                unused(id, v);
            } catch {
                // No storage at all: the steps go until none is left to leave out.
            }
        }
    }
}
