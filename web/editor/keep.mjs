// The set kept for the tab: every level's text as typed, its undo history and the editor's
// settings, in sessionStorage under the page's own history entry, so that a reload, Back and
// Forward give back exactly what was there; and the set's link in the address while it fits.
import { fileLimit, levelCount as levelsMost } from './share.mjs';

export { levelsMost };
export const fileMost = fileLimit;         // bytes of a level file the editor opens
export const addressMost = 64 * 1024;      // characters of a link the editor puts in the address
const prefix = 'slidebox-editor:';

const kb = n => n >= 1024 * 1024 ? `${(n / 1024 / 1024).toFixed(1)} MiB` : `${Math.ceil(n / 1024)} KiB`;
export const size = kb;

// This history entry's name for its kept set, made once and carried by the entry itself.
export function entry() {
    const s = history.state;
    if (s && typeof s.editor === 'string' && /^[a-z0-9]{1,16}$/.test(s.editor))
        return s.editor;
    const id = Math.random().toString(36).slice(2, 12);
    history.replaceState({ ...(s && typeof s === 'object' ? s : {}), editor: id }, '');
    return id;
}

// The address: the set's hash, or none when the link is longer than an address takes.
export function address(id, hash) {
    const fits = hash.length <= addressMost;
    history.replaceState({ editor: id }, '', fits ? hash : location.pathname + location.search);
    return fits;
}

const isText = t => typeof t === 'string' && t.length <= fileMost;
const texts = a => Array.isArray(a) && a.length <= 10000 && a.every(isText);

// What was kept for this entry, checked: { kept } or { dropped: why } or {} when nothing was.
export function read(id) {
    let raw;
    try {
        raw = sessionStorage.getItem(prefix + id);
    } catch {
        return {};
    }
    if (raw === null)
        return {};
    let v;
    try {
        v = JSON.parse(raw);
    } catch {
        return { dropped: 'it is not readable' };
    }
    const ok = v && typeof v === 'object' && Array.isArray(v.set) && v.set.length >= 1 && v.set.length <= levelsMost &&
        v.set.every(l => l && typeof l === 'object' && isText(l.now) && texts(l.past) && texts(l.future)) &&
        Number.isInteger(v.cur) && v.cur >= 0 && v.cur < v.set.length &&
        typeof v.snap === 'boolean' && typeof v.numbers === 'boolean' && typeof v.hash === 'string';
    return ok ? { kept: v } : { dropped: 'it is not a set the editor keeps' };
}

const budget = 3 * 1024 * 1024;  // characters kept for a set: the tab's storage holds some five million

// Keeps the set; past the budget, or when the tab's storage is full, the oldest undo steps go
// first. Returns how many steps were left out, or -1 when not even the texts fit.
export function write(id, v) {
    let left = 0, room = budget - v.set.reduce((n, l) => n + l.now.length, 0);
    for (const l of v.set) {
        const keep = (list, newestLast) => {
            const order = newestLast ? [...list].reverse() : list;
            const kept = [];
            for (const t of order) {
                if (t.length > room) {
                    left += order.length - kept.length;
                    break;
                }
                room -= t.length;
                kept.push(t);
            }
            return newestLast ? kept.reverse() : kept;
        };
        l.past = keep(l.past, true);
        l.future = keep(l.future, true);
    }
    for (;;) {
        try {
            sessionStorage.setItem(prefix + id, JSON.stringify(v));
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
        }
    }
}
