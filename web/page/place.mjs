// The player's place: the level reached, kept in the browser so that a reload or a new game
// starts there. The shipped levels' place is kept for every visit (localStorage); a set of the
// player's own levels keeps its place for the tab (sessionStorage), with the set it belongs to,
// so that another set starts at its level 1.
import { levelCount } from './address.mjs';
import { forgetStored, isLevel, isRecord, isText, readStored, storedLimit, writeStored } from './stored.mjs';

export const first = 1, last = levelCount;  // the game plays nivel1.in .. nivel9.in

const shippedKey = 'slidebox-level', ownKey = 'slidebox-own-level';

const valid = k => (isLevel(k, first, last) ? k : first);
const aLevel = k => (isLevel(k, first, last) ? k : null);
// An own set's record: { set, ... } with set its name (see levels.mjs).
export const ofSet = (v, more) => (isRecord(v) && isText(v.set, storedLimit) ? more(v) : null);

// set: null for the shipped levels, else a name for the player's own set.
export function kept(set) {
    if (set === null)
        return readStored('local', shippedKey, aLevel, 'The level reached') ?? first;
    const own = readStored('session', ownKey, v => ofSet(v, o => (aLevel(o.level) ? o : null)), 'The level reached in your own levels');
    return own && own.set === set ? own.level : first;
}

export function keep(set, level) {
    if (set === null)
        writeStored('local', shippedKey, valid(level));
    else
        writeStored('session', ownKey, { set, level: valid(level) });
}

// A new set of the player's own starts at its level 1.
export function forgetOwn() {
    forgetStored('session', ownKey);
}
