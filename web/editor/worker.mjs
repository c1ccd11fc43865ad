// The checker in a Web Worker, so that an analysis never holds up the page: for each level
// text, what levelcheck prints for it (without a file name), what --picture draws over it (as
// data, and its marks drawn), and the fairness warnings, with the time they took.
import { loadChecker } from '../checker.mjs';

const checker = loadChecker();

onmessage = async ({ data: { text } }) => {
    try {
        const c = await checker;
        const started = performance.now();
        const check = c.check(text, ''), sketch = c.sketch(text), marks = c.marks(text), fairness = c.fairness(text), measures = c.measures(text), read = c.read(text);
        postMessage({ text, check, sketch, marks, fairness, measures, read, ms: performance.now() - started, sent: performance.timeOrigin + performance.now() }, [marks.data.buffer]);
    } catch (e) {
        postMessage({ text, error: String(e && e.message || e) });
    }
};
