// The web build in headless Chromium, measured as bench/fps.cpp measures the desktop game: the
// level of bench/fps-level.in (given in the page's address), the box sliding from one end of
// its row to the other and back, its speed (a pixel a frame: frames a second) read off the
// canvas (bench/web_rest.mjs measures the page at rest).
//
//   node bench/web_fps.mjs [SLIDES] [THROTTLE]
//     SLIDES (default 10) slides, the CPU slowed THROTTLE times (default 1) by DevTools'
//     Emulation.setCPUThrottlingRate; prints "frames_per_second N" (the median), and
//     "refresh_work_ms W" and "refresh_ms R": the page's thread the game takes in a display
//     refresh while the box slides, and the refresh (medians)
import fs from 'node:fs';
import path from 'node:path';

import { inChromium, root } from './chromium.mjs';

const [slides = 10, throttle = 1] = process.argv.slice(2).map(Number);
const words = fs.readFileSync(path.join(root, 'bench', 'fps-level.in'), 'utf8').trim().split(/\s+/);
const row = 310, leftEnd = 50, rightEnd = 750;
const sleep = ms => new Promise(r => setTimeout(r, ms));

await inChromium('web_fps', async ({ browser, server }) => {
    const page = await browser.page();
    if (throttle !== 1)
        await page.send('Emulation.setCPUThrottlingRate', { rate: throttle });
    await page.goto(server.url + '#level=' + words.join(','));
    while (await page.eval('document.body.dataset.state') !== 'running')
        await sleep(20);
    await sleep(300);
    // Reads the box's place on its row at every turn the game gives the page.
    await page.eval(`(() => {
        const ctx = document.getElementById('canvas').getContext('2d');
        window.__seen = [];
        (function look() {
            const d = ctx.getImageData(0, ${row}, 800, 1).data;
            let x = -1;
            for (let i = 0; i < 800; i++)
                if (Math.abs(d[4 * i] - 0xE9) <= 6 && Math.abs(d[4 * i + 1] - 0xF2) <= 6 && Math.abs(d[4 * i + 2] - 0x30) <= 6) { x = i; break; }
            window.__seen.push([performance.now(), x]);
            window.__look = setTimeout(look, 0);
        })();
    })()`);
    // The game's turns: from each display refresh's wake-up to its next wait for one, the page's
    // thread the game's frames (and their copy to the page) take in that refresh.
    await page.eval(`(() => {
        window.__turns = [];
        const ask = window.requestAnimationFrame;
        window.requestAnimationFrame = function (callback) {
            if (window.__woke !== undefined)
                window.__turns.push([window.__woke, performance.now()]);
            window.__woke = undefined;
            return ask.call(this, t => { window.__woke = performance.now(); callback(t); });
        };
    })()`);
    await page.press('p');
    await sleep(200);
    await page.release('p');
    const last = () => page.eval('window.__seen[window.__seen.length - 1][1]');
    for (let until = Date.now() + 10000; await last() !== leftEnd && Date.now() < until;)
        await sleep(10);
    const rates = [];
    let at = leftEnd;
    for (let s = 0; s < slides && await last() === at; s++) {
        const to = at === leftEnd ? rightEnd : leftEnd;
        const arrow = to > at ? 'ArrowRight' : 'ArrowLeft';
        const from = await page.eval('window.__seen.length');
        await page.press(arrow);
        await page.release(arrow);
        for (let until = Date.now() + 20000; await last() !== to && Date.now() < until;)
            await sleep(5);
        const seen = await page.eval(`window.__seen.slice(${from})`);
        const inside = seen.filter(([, x]) => x > Math.min(at, to) && x < Math.max(at, to));
        if (inside.length >= 2) {
            const [t0, x0] = inside[0], [t1, x1] = inside[inside.length - 1];
            if (t1 > t0)
                rates.push(Math.abs(x1 - x0) / (t1 - t0) * 1000);
        }
        at = to;
    }
    if (rates.length === 0)
        throw new Error('the box was never seen sliding');
    rates.sort((a, b) => a - b);
    console.log(`frames_per_second ${Math.round(rates[rates.length >> 1])}`);
    // While the box slid: the median turn, and the median time from one wake-up to the next.
    const turns = await page.eval('window.__turns');
    const median = a => [...a].sort((x, y) => x - y)[a.length >> 1];
    const sliding = turns.slice(Math.floor(turns.length / 4));
    console.log(`refresh_work_ms ${median(sliding.map(([a, b]) => b - a)).toFixed(2)}`);
    console.log(`refresh_ms ${median(sliding.slice(1).map(([a], i) => a - sliding[i][0])).toFixed(2)}`);
    if (page.errors.length)
        throw new Error(`the page threw: ${page.errors.join('; ')}`);
});
