// A finger's move as an arrow, for the game page and the editor's "Try it" alike: the way it
// went furthest, once it has gone swipeStart CSS pixels one way or the other; else null.
export const swipeStart = 24;

export function swipeArrow(dx, dy) {
    if (Math.max(Math.abs(dx), Math.abs(dy)) < swipeStart)
        return null;
    return Math.abs(dx) > Math.abs(dy) ? (dx > 0 ? 'Right' : 'Left') : (dy > 0 ? 'Down' : 'Up');
}
