// Undo and redo: every state the level has been in, each { text, level } (the file's text and
// the pieces as the game reads them). Nothing here changes a state; it only keeps them.

export function history(first) {
    return { past: [], now: first, future: [] };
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
