// levelgen's search in the browser against the desktop's, for the same arguments: each set of
// arguments run by the native levelgen and by generate() (build-web/generator.mjs, its worker)
// on the game's page in headless Chromium, in turns, so that a busy spell falls on both; and
// the page's longest main-thread task while the searches ran (the Long Tasks API reports every
// task over 50 ms).
//
//   node bench/web_levelgen.mjs LEVELGEN [ROUNDS]    prints, for each set, "levelgen ARGS:
//   desktop_ms D browser_ms B", the medians, then "longest_task_ms N" and "long_tasks K"
import { spawnSync } from 'node:child_process';

import { inChromium } from './chromium.mjs';

const levelgen = process.argv[2];
const rounds = Number(process.argv[3] || 3);
export const sets = [
    ['7', '1', '2000', '14', '--traps', '1', '--decoys', '1', '--dead', '2'],
    ['8', '5', '--tempting', '1'],
    ['8', '3', '--decoys', '2', '--blockers', '1', '--tempting', '1'],
    ['15', '5', '3000', '--traps', '1'],
];

function desktop(args) {
    const t0 = process.hrtime.bigint();
    const r = spawnSync(levelgen, args, { encoding: 'utf8' });
    if (r.status !== 0)
        throw new Error(`levelgen ${args.join(' ')}: status ${r.status}: ${r.stderr}`);
    return Number(process.hrtime.bigint() - t0) / 1e6;
}

const median = xs => [...xs].sort((a, b) => a - b)[xs.length >> 1];

await inChromium('web_levelgen', async ({ browser, server }) => {
    const page = await browser.page();
    await page.goto(server.url);
    // The page settled at the game's menu before the searches begin, its long tasks watched.
    for (let k = 0; k < 200 && await page.eval('document.body.dataset.state') !== 'running'; k++)
        await new Promise(r => setTimeout(r, 50));
    await new Promise(r => setTimeout(r, 1000));
    await page.eval(`(() => {
        window.longTasks = [];
        new PerformanceObserver(l => window.longTasks.push(...l.getEntries().map(e => e.duration))).observe({ type: 'longtask' });
    })()`);
    const times = sets.map(() => ({ desktop: [], browser: [] }));
    for (let round = 0; round < rounds; round++)
        for (const [i, args] of sets.entries()) {
            times[i].desktop.push(desktop(args));
            times[i].browser.push(await page.eval(`(async () => {
                const { generate } = await import('./generator.mjs');
                const t0 = performance.now();
                await generate(${JSON.stringify(args)});
                return performance.now() - t0;
            })()`));
        }
    // A moment for the last task's report to arrive.
    await new Promise(r => setTimeout(r, 200));
    const long = await page.eval('window.longTasks');
    for (const [i, args] of sets.entries())
        console.log(`levelgen ${args.join(' ')}: desktop_ms ${median(times[i].desktop).toFixed(0)} browser_ms ${median(times[i].browser).toFixed(0)}`);
    console.log(`longest_task_ms ${long.length ? Math.max(...long).toFixed(0) : 0}`);
    console.log(`long_tasks ${long.length}`);
});
