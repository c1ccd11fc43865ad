// What the level editor asks the checker on every change, timed in headless Chromium: the
// checker's WebAssembly (build-web/checker.mjs) on level 9, twenty obstacles, levelcheck's
// lines, the sketch and the fairness warnings, as bench.cpp's "analysis" times them natively.
//
//   node bench/web_analysis.mjs [REPETITIONS]    prints "analysis_ms N" (the median) and the rest
import fs from 'node:fs';
import path from 'node:path';

import { inChromium, root } from './chromium.mjs';

const reps = Number(process.argv[2] || 15);
const text = fs.readFileSync(path.join(root, 'data', 'nivel9.in'), 'utf8');

await inChromium('web_analysis', async ({ browser, server }) => {
    const page = await browser.page();
    await page.goto(server.url + 'editor.html');
    const times = await page.eval(`(async () => {
        const { loadChecker } = await import('./checker.mjs');
        const c = await loadChecker();
        const text = ${JSON.stringify(text)}, times = [];
        // Rounds first for a second, as an author's first drags are, until the engine has
        // compiled the module's hot code fully (it starts with a quick compile of its own).
        for (const until = performance.now() + 1000; performance.now() < until;) {
            c.check(text, ''); c.sketch(text); c.fairness(text);
        }
        for (let k = 0; k < ${reps}; k++) {
            const t0 = performance.now();
            const r = c.check(text, ''), s = c.sketch(text), f = c.fairness(text);
            times.push(performance.now() - t0);
            if (r.status !== 0 || !s.way.length) throw new Error('level 9 is not winnable here');
        }
        return times;
    })()`);
    const sorted = [...times].sort((a, b) => a - b);
    console.log(`analysis_ms ${sorted[sorted.length >> 1].toFixed(2)}`);
    console.log(`repetitions ${times.map(t => t.toFixed(2)).join(' ')}`);
});
