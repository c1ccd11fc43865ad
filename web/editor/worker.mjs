// The checker in a Web Worker, so that an analysis never holds up the page: for each level
// text, what levelcheck prints for it (without a file name), what --picture draws over it (as
// data, and its marks drawn, handed over as a bitmap the page only lays on), the fairness
// warnings and the measures of the checklist, from one search of the level, with its time; a
// quick one, for a drag, without the random player's games.
//
// marks in an answer: { bitmap, at }, the part of the picture that holds marks (bitmap null
// when none does) and where it goes; or 'same' when they are those of this worker's answer
// before, which the page still has.
import { loadChecker } from '../checker.mjs';

const checker = loadChecker();
const given = { sent: false };  // whether the page has this worker's last marks

onmessage = async ({ data: { text, quick = false } }) => {
    try {
        const c = await checker;
        const started = performance.now();
        const a = c.answer(text, quick, false);
        const { at, same } = a.drawn;
        let marks = 'same';
        if (!same || !given.sent) {
            given.sent = false;
            // The bitmap copies the marks before anything else runs, and only where they are.
            const bitmap = at[2] && at[3] ? await createImageBitmap(a.marks, ...at) : null;
            marks = { bitmap, at };
        }
        delete a.drawn;
        postMessage({ ...a, text, quick, marks, ms: performance.now() - started }, marks.bitmap ? [marks.bitmap] : []);
        given.sent = true;
    } catch (e) {
        given.sent = false;
        postMessage({ text, quick, error: String(e && e.message || e) });
    }
};
