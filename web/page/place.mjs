// The player's place: the level reached, kept in the browser so that a reload or a new game
// starts there. The shipped levels' place is kept for every visit (localStorage); a set of the
// player's own levels keeps its place for the tab (sessionStorage), with the set it belongs to,
// so that another set starts at its level 1.
import { levelCount } from './address.mjs';

export const first = 1, last = levelCount;  // the levels' numbers

const shippedKey = 'slidebox-level', ownKey = 'slidebox-own-level';

const valid = k => Number.isInteger(k) && k >= first && k <= last ? k : first;

// set: null for the shipped levels, else a name for the player's own set.
export function kept(set) {
    try {
        if (set === null)
            return valid(Number(localStorage.getItem(shippedKey)));
        const own = JSON.parse(sessionStorage.getItem(ownKey) || 'null');
        return own && own.set === set ? valid(own.level) : first;
    } catch {
        return first;  // storage refused (a private window, say): every game starts at level 1
    }
}

export function keep(set, level) {
    try {
        if (set === null)
            localStorage.setItem(shippedKey, String(valid(level)));
        else
            sessionStorage.setItem(ownKey, JSON.stringify({ set, level: valid(level) }));
    } catch {}
}

// A new set of the player's own starts at its level 1.
export function forgetOwn() {
    try {
        sessionStorage.removeItem(ownKey);
    } catch {}
}
