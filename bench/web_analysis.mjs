// The level editor's answer, timed as the editor asks it: the checker's WebAssembly
// (build-web/checker.mjs) in headless Chromium, answer(text, quick, false) on let go (quick
// false: with the random player's games) and while a piece is held (quick), on the nine levels
// and on twenty-obstacle levels of the checker's slow kinds (bench/levels: a grid, a spiral,
// slides that wrap round the window), the CPU slowed THROTTLE times.
//
//   node bench/web_analysis.mjs [REPETITIONS] [THROTTLE]
//     prints "answer LEVEL FULL_MS QUICK_MS" for each (medians), "answer_ms N" (the slowest
//     level's full answer) and "quick_ms N" (the slowest quick one)
import fs from 'node:fs';
import path from 'node:path';

import { inChromium, root } from './chromium.mjs';

const reps = Number(process.argv[2] || 15);
const throttle = Number(process.argv[3] || 1);
const levels = [
    ...[1, 2, 3, 4, 5, 6, 7, 8, 9].map(k => [`nivel${k}`, path.join(root, 'data', `nivel${k}.in`)]),
    ...['grid', 'spiral', 'wraps'].map(k => [k, path.join(root, 'bench', 'levels', `${k}.in`)]),
].map(([name, file]) => [name, fs.readFileSync(file, 'utf8')]);

await inChromium('web_analysis', async ({ browser, server }) => {
    const page = await browser.page();
    await page.goto(server.url + 'editor.html');
    if (throttle !== 1)
        await page.send('Emulation.setCPUThrottlingRate', { rate: throttle });
    const times = await page.eval(`(async () => {
        const { loadChecker } = await import('./checker.mjs');
        const c = await loadChecker();
        const levels = ${JSON.stringify(levels)};
        // Rounds first for a second, as an author's first drags are, until the engine has
        // compiled the module's hot code fully (it starts with a quick compile of its own).
        for (const until = performance.now() + 1000; performance.now() < until;)
            c.answer(levels[8][1], false, false);
        const median = a => [...a].sort((x, y) => x - y)[a.length >> 1];
        const out = [];
        for (const [name, text] of levels) {
            const full = [], quick = [];
            for (let k = 0; k < ${reps}; k++) {
                for (const [list, q] of [[full, false], [quick, true]]) {
                    const t0 = performance.now();
                    const a = c.answer(text, q, false);
                    list.push(performance.now() - t0);
                    if (!a.check || !a.check.verdict) throw new Error(name + ': no answer');
                }
            }
            out.push([name, median(full), median(quick)]);
        }
        return out;
    })()`);
    for (const [name, full, quick] of times)
        console.log(`answer ${name} ${full.toFixed(2)} ${quick.toFixed(2)}`);
    console.log(`answer_ms ${Math.max(...times.map(t => t[1])).toFixed(2)}`);
    console.log(`quick_ms ${Math.max(...times.map(t => t[2])).toFixed(2)}`);
});
