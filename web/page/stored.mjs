// What the page keeps in the browser, read back only in the shape it was written: each value
// is checked by its reader (types, ranges, sizes), and one that fails is dropped, with a line
// on the page saying so, so that a value from another version, another page or a hand in the
// console never stops the game. A browser that refuses storage keeps nothing, silently.
const state = { dropped: [], told: null };

// No value the page writes comes near this, in characters: nine level files of 1 MiB in base64.
export const storedLimit = 16 << 20;

const area = name => (name === 'local' ? localStorage : sessionStorage);

// The value kept under key in the 'local' or 'session' area, as `check` makes it from the
// parsed JSON (null when it is not a value the page wrote); null when nothing is kept.
export function readStored(where, key, check, what) {
    let raw;
    try {
        raw = area(where).getItem(key);
    } catch {
        return null;
    }
    if (raw === null)
        return null;
    const value = parsed(raw, check);
    if (value === null) {
        forgetStored(where, key);
        state.dropped.push(`${what} kept in this browser was not one the page writes, and was dropped.`);
        state.told?.(state.dropped.at(-1));
        return null;
    }
    return value;
}

// A kept string as its reader takes it, for the page's values and the editor's kept sets alike:
// parsed, within storedLimit, then made by `check` from the parsed JSON; null when it is not JSON,
// too long, or not what check takes.
export function parsed(raw, check) {
    try {
        return raw.length <= storedLimit ? check(JSON.parse(raw)) ?? null : null;
    } catch {
        return null;
    }
}

// False when the browser refuses it (full, or storage switched off).
export function writeStored(where, key, value) {
    try {
        area(where).setItem(key, JSON.stringify(value));
        return true;
    } catch {
        return false;
    }
}

export function forgetStored(where, key) {
    try {
        area(where).removeItem(key);
    } catch {}
}

// Calls tell(line) for every value dropped so far and from now on.
export function onDropped(tell) {
    state.told = tell;
    state.dropped.forEach(tell);
}

// The checks the readers are made of, the page's and the editor's.
export const isLevel = (k, first, last) => Number.isInteger(k) && k >= first && k <= last;
export const isText = (s, most) => typeof s === 'string' && s.length <= most;
export const isRecord = v => typeof v === 'object' && v !== null && !Array.isArray(v);
