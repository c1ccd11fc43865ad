// How far the player has come, apart from the place being played: the furthest level reached
// and the levels won, kept the moment a level is won; for the shipped levels in every visit,
// for a set of one's own for the tab, with the set it belongs to.
import { first, last, ofSet } from './place.mjs';
import { forgetStored, isLevel, isRecord, readStored, writeStored } from './stored.mjs';

const shippedKey = 'slidebox-progress', ownKey = 'slidebox-own-progress';

// { furthest, won } with won a sorted list of distinct levels; null for anything else.
function checked(v) {
    if (!isRecord(v) || !isLevel(v.furthest, first, last) || !Array.isArray(v.won) || v.won.length > last)
        return null;
    if (!v.won.every(k => isLevel(k, first, last)) || new Set(v.won).size !== v.won.length)
        return null;
    return { furthest: v.furthest, won: [...v.won].sort((a, b) => a - b) };
}

const state = { set: null, furthest: first, won: new Set() };

function save() {
    const p = { furthest: state.furthest, won: [...state.won].sort((a, b) => a - b) };
    if (state.set === null)
        writeStored('local', shippedKey, p);
    else
        writeStored('session', ownKey, { set: state.set, ...p });
}

// Reads the progress of `set` (null: the shipped levels); returns it.
export function progress(set) {
    state.set = set;
    const p = set === null
        ? readStored('local', shippedKey, checked, 'The levels won')
        : readStored('session', ownKey, v => ofSet(v, o => { const c = checked(o); return c && { set: o.set, ...c }; }), 'The levels won in your own levels');
    const mine = p && (set === null || p.set === set) ? p : { furthest: first, won: [] };
    state.furthest = mine.furthest;
    state.won = new Set(mine.won);
    return state;
}

export function reached(level) {
    if (level > state.furthest) {
        state.furthest = level;
        save();
    }
}

export function won(level) {
    state.won.add(level);
    reached(Math.min(level + 1, last));
    save();
}

export const allWon = () => state.won.size === last - first + 1;
export const notWon = () => Array.from({ length: last - first + 1 }, (_, i) => first + i).filter(k => !state.won.has(k));

export function forgetProgress() {
    state.furthest = first;
    state.won.clear();
    forgetStored(state.set === null ? 'local' : 'session', state.set === null ? shippedKey : ownKey);
}
