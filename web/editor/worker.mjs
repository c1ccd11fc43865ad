// The checker in a Web Worker, so that an analysis never holds up the page: for each level
// text, what levelcheck prints for it (without a file name), what --picture draws over it (as
// data, and its marks drawn, handed over as a bitmap the page only lays on), the fairness
// warnings and the measures of the checklist, from one search of the level, with its time; a
// quick one, for a drag, without the random player's games.
import { loadChecker } from '../checker.mjs';

const checker = loadChecker();

onmessage = async ({ data: { text, quick = false } }) => {
    try {
        const c = await checker;
        const started = performance.now();
        const a = c.answer(text, quick, false);
        const marks = await createImageBitmap(a.marks);  // copies the marks before anything else runs
        postMessage({ ...a, text, quick, marks, ms: performance.now() - started }, [marks]);
    } catch (e) {
        postMessage({ text, quick, error: String(e && e.message || e) });
    }
};
