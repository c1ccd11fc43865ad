// The checker's way through the level being played, for the moves against the shortest and the
// hint: levelcheck's own search, run on the very file the game read (its file system's
// nivelK.in, for shipped, own, linked and generated levels alike). The checker is fetched at
// the first question.
const state = { checker: null, texts: new Map() };

async function checker() {
    state.checker ??= import('../checker.mjs').then(m => m.loadChecker(new URL('..', import.meta.url)));
    return state.checker;
}

// The bytes of level k as the game reads them, kept for the page's life: the files never change
// while it runs.
function text(k) {
    if (!state.texts.has(k))
        state.texts.set(k, Module.FS.readFile(`/game/nivel${k}.in`));
    return state.texts.get(k);
}

// levelcheck's answer for level k, from its start, or with the box resting at [x, y]:
// { read, start, winnable, way }; null when the checker could not be had.
export async function wayOf(k, at = null) {
    try {
        return (await checker()).way(text(k), at);
    } catch (e) {
        console.warn(`no way for level ${k}: ${e.message}`);
        return null;
    }
}

// The fewest moves that win level k, or null: a level read only in part (whose play depends on
// what the game held before), one that cannot be won, or no checker.
export async function shortest(k) {
    const w = await wayOf(k);
    return w && w.read && w.winnable ? w.way.length : null;
}

export const arrowNames = ['Up', 'Left', 'Down', 'Right'];
