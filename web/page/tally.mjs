// The count of one go at a level, as the game played it (web/platform.cpp tells every move the
// box sets off on, from where, and every place it comes to rest): the moves made, the hints
// asked, the moves taken back, and whether the way was shown; and the words said at its win.
const state = { level: 0, from: [], rest: null, size: [0, 0], hints: 0, back: 0, shown: false, resuming: false, waiting: [] };

const count = (n, one, many = one + 's') => `${n} ${n === 1 ? one : many}`;

// A play screen of level k begins: a new go, unless it is a move taken back.
export function playing(k) {
    if (!state.resuming || state.level !== k)
        Object.assign(state, { from: [], hints: 0, back: 0, shown: false });
    state.level = k;
    state.resuming = false;
    state.rest = null;
}

// A restart from the level's start: no move taken back is under way.
export function freshGo() {
    state.resuming = false;
}

// From the game: arrow -1, the box at rest at (x, y); else it sets off that way from (x, y);
// w and h its size as drawn.
export function onBox(arrow, x, y, w, h) {
    state.size = [w, h];
    if (arrow < 0) {
        state.rest = [x, y];
        state.waiting.splice(0).forEach(w => w(state.rest));
    } else {
        state.from.push([x, y]);
        state.rest = null;
    }
}

// Where the box rests now, or null while it slides; and its size.
export const resting = () => state.rest;
export const boxSize = () => state.size;
// Where it rests within `ms` (the game tells a rest at the frame after the box lands), or null.
export function rested(ms) {
    if (state.rest)
        return Promise.resolve(state.rest);
    return new Promise(resolve => {
        state.waiting.push(resolve);
        setTimeout(() => {
            state.waiting = state.waiting.filter(w => w !== resolve);
            resolve(state.rest);
        }, ms);
    });
}
export const moves = () => state.from.length;
export const canTakeBack = () => state.from.length > 0;

// The last move undone: the place it set off from, for the game to put the box on, or null.
export function takeBack() {
    const at = state.from.pop();
    if (!at)
        return null;
    state.back++;
    state.resuming = true;
    return at;
}

export function hinted() {
    state.hints++;
}

// The way played for the player from the level's start.
export function shown() {
    state.shown = true;
}

// What the go came to: { moves, hints, back, shown, helped }.
export function result() {
    return { moves: state.from.length, hints: state.hints, back: state.back, shown: state.shown, helped: state.hints + state.back > 0 };
}

// The words for a win against the shortest (null: not known), with the help it had.
export function wonWords(r, shortest) {
    if (r.shown)
        return `The shortest way, shown: ${count(r.moves, 'move')}.`;
    const help = [r.hints ? `with ${count(r.hints, 'hint')}` : '', r.back ? `${count(r.back, 'move')} taken back` : ''].filter(Boolean);
    const won = `Won in ${count(r.moves, 'move')}` + (shortest === null ? '' : ` \u2014 the shortest is ${shortest}`);
    const how = help.length ? `, ${help.join(', ')}` : '';
    if (shortest === null)
        return `${won}${how}.`;
    return `${won}${how}. ` + (r.moves <= shortest ? 'No way is shorter.' : 'A shorter way is there to find, another time.');
}
