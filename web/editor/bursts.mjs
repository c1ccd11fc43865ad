// Edits typed close together into the same place (the text, one number field, the arrow keys)
// are one undo step: a burst ends at a pause of a second, at another place typed into, and at
// any change that is not typed.
export const pause = 1000;  // ms between two edits of one burst, at most

// clock: the time in ms; Date.now as it is at each call, by default.
export function bursts(clock = () => Date.now()) {
    const last = { what: null, at: 0 };
    return {
        // Whether an edit typed into `what` now goes with the one before it.
        joins: what => what !== null && what === last.what && clock() - last.at < pause,
        // An edit made: typed into `what`, or, null, not typed.
        made(what) {
            last.what = what;
            last.at = clock();
        },
        // The burst ended by something that is no edit (an undo, another level opened).
        end() {
            last.what = null;
        },
    };
}
