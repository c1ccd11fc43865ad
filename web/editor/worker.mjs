// The checker in a Web Worker, so that an analysis never holds up the page: for each level
// text, what levelcheck prints for it (without a file name), what --picture draws over it,
// and the fairness warnings, with the time the three took.
import { loadChecker } from '../checker.mjs';

const checker = loadChecker();

onmessage = async ({ data: { text } }) => {
    try {
        const c = await checker;
        const started = performance.now();
        const check = c.check(text, ''), sketch = c.sketch(text), fairness = c.fairness(text);
        postMessage({ text, check, sketch, fairness, ms: performance.now() - started });
    } catch (e) {
        postMessage({ text, error: String(e && e.message || e) });
    }
};
