// The best win of each level, kept in the browser for every visit: for the shipped levels, for a
// set of one's own and for each link (a generated level's too, by its link), so that a level
// won again shows how it went before. A win with no hint and no move taken back beats one with
// help; then the fewer moves. A level won in the fewest moves there are, unhelped, is marked.
import { first, last } from './place.mjs';
import { isLevel, isRecord, isText, readStored, storedLimit, writeStored } from './stored.mjs';

const key = 'slidebox-best';
const setsKept = 50;  // the sets remembered; the one used longest ago goes first
const mostMoves = 1e6;

const count = v => Number.isInteger(v) && v >= 0 && v <= mostMoves;
function checkedWin(w) {
    if (!isRecord(w) || !count(w.moves) || typeof w.helped !== 'boolean' || !(w.shortest === null || count(w.shortest)))
        return null;
    return { moves: w.moves, helped: w.helped, shortest: w.shortest };
}
function checked(v) {
    if (!isRecord(v) || !Array.isArray(v.sets) || v.sets.length > setsKept)
        return null;
    const sets = [];
    for (const s of v.sets) {
        if (!isRecord(s) || !isText(s.set, storedLimit) || !isRecord(s.levels))
            return null;
        const levels = {};
        for (const [k, w] of Object.entries(s.levels)) {
            const win = checkedWin(w);
            if (!isLevel(Number(k), first, last) || String(Number(k)) !== k || !win)
                return null;
            levels[k] = win;
        }
        sets.push({ set: s.set, levels });
    }
    return { sets };
}

const state = { set: '', levels: {} };

// Reads the best wins of `set` (null: the shipped levels).
export function bests(set) {
    state.set = set ?? 'shipped';
    const kept = readStored('local', key, checked, 'The best wins');
    state.levels = kept?.sets.find(s => s.set === state.set)?.levels ?? {};
}

// Level k's best win, { moves, helped, shortest }, or undefined.
export const bestOf = k => state.levels[k];
// Won in the fewest moves there are, without help.
export const shortestWin = w => Boolean(w && !w.helped && w.shortest !== null && w.moves <= w.shortest);

// A win of level k: kept if it beats the best; returns whether it did.
export function keepWin(k, { moves, helped }, shortest) {
    const was = state.levels[k];
    if (was && (helped && !was.helped || helped === was.helped && moves >= was.moves))
        return false;
    state.levels[k] = { moves, helped, shortest };
    const kept = readStored('local', key, checked, 'The best wins') ?? { sets: [] };
    const others = kept.sets.filter(s => s.set !== state.set).slice(-(setsKept - 1));
    writeStored('local', key, { sets: [...others, { set: state.set, levels: state.levels }] });
    return true;
}

// How level k's best win reads in the level choice: a star for one in the fewest moves.
export function bestWords(k) {
    const w = state.levels[k];
    if (!w)
        return '';
    return ` \u2713 won in ${w.moves}${shortestWin(w) ? ' \u2605' : ''}${w.helped ? ', helped' : ''}`;
}
