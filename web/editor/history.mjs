// Undo and redo: every state the level has been in, each { text, level } (the file's text and
// the pieces as the game reads them), and among them the changes to the set made while the
// level was in view, each { set: ... } (set.mjs). Nothing here changes a state; it only keeps
// them, and nothing outside changes a history but through these.

// A history from its first state; or, given back as kept, with its steps on each side of the
// present. With the level's file when it came from one: its name, and whether its lines end in
// CRLF, kept so.
export function history(now, { past = [], future = [], file, crlf } = {}) {
    return { past, now, future, ...(file ? { file, crlf: !!crlf } : {}) };
}

// A new state after the present one; the states undone before it are gone.
export function commit(h, state) {
    if (state.text === h.now.text)
        return false;
    h.past.push(h.now);
    h.now = state;
    h.future = [];
    return true;
}

// The present state put in its step's place, so that one step undoes both (a burst of typing,
// a search's better levels); the states undone before it are gone. Refused for the first state,
// and for one a change to the set came just before, which Undo must still reach.
export function replace(h, state) {
    if (h.past.length === 0 || h.past.at(-1).set)
        return false;
    h.now = state;
    h.future = [];
    return true;
}

export function undo(h) {
    if (h.past.length === 0)
        return false;
    h.future.push(h.now);
    h.now = h.past.pop();
    return true;
}

export function redo(h) {
    if (h.future.length === 0)
        return false;
    h.past.push(h.now);
    h.now = h.future.pop();
    return true;
}

// The changes to the set: dir 'undo' is the past's side, 'redo' the future's.
const side = (h, dir) => (dir === 'undo' ? h.past : h.future);

// The change to the set that dir would meet next, or null when that is a state or nothing.
export const setStep = (h, dir) => (side(h, dir).at(-1)?.set ? side(h, dir).at(-1) : null);

// That change taken off its side, to be done.
export function takeSetStep(h, dir) {
    return setStep(h, dir) ? side(h, dir).pop() : null;
}

// A change to the set laid where dir meets it next: the reverse of one done, or one given back.
export function laySetStep(h, dir, s) {
    side(h, dir).push(s);
}

// A change to the set as a new step: the states undone before it are gone.
export function addSetStep(h, s) {
    h.past.push(s);
    h.future = [];
}
