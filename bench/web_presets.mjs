// Each of levelgen's presets found in the browser as the game page's "New level" finds it: from a
// seed, the next one whenever a search finds nothing, until a level comes; for seeds 1 to SEEDS,
// the time from the first search's start to the level, in generate() (build-web/generator.mjs,
// its worker) on the game's page in headless Chromium.
//
//   node bench/web_presets.mjs [SEEDS]    prints, for each preset, "preset NAME: median_ms M
//   slowest_ms S searches K" (K the searches run over all seeds, one a seed when none fails)
import { inChromium } from './chromium.mjs';

const seeds = Number(process.argv[2] || 20);
const seedsTried = 5; // as the page's newlevel.mjs tries them
const { presets } = await import(new URL('../build-web/presets.mjs', import.meta.url));

const median = xs => [...xs].sort((a, b) => a - b)[xs.length >> 1];

await inChromium('web_presets', async ({ browser, server }) => {
    const page = await browser.page();
    await page.goto(server.url);
    for (const p of presets) {
        const found = await page.eval(`(async () => {
            const { generate } = await import('./generator.mjs');
            const times = [];
            let searches = 0;
            for (let seed = 1; seed <= ${seeds}; seed++) {
                const t0 = performance.now();
                for (let k = 0; k < ${seedsTried}; k++) {
                    searches++;
                    try {
                        await generate(${JSON.stringify(p.args)}.map(a => a === 'SEED' ? String(seed + k) : a));
                        break;
                    } catch (e) {
                        if (e.status !== 1 || k + 1 === ${seedsTried})
                            throw new Error('seed ' + seed + ': ' + e.message);
                    }
                }
                times.push(performance.now() - t0);
            }
            return { times, searches };
        })()`);
        console.log(`preset ${p.name}: median_ms ${median(found.times).toFixed(0)} slowest_ms ${Math.max(...found.times).toFixed(0)} searches ${found.searches}`);
    }
});
