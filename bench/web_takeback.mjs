// The page's Take back in headless Chromium with the CPU slowed four times: from the button's
// click to the first display refresh at which the page's canvas shows level 1's play screen with
// the box where it rested before the last move, from the play screen (the box at rest after a
// second move) and from the lost page in turn.
//
//   node bench/web_takeback.mjs [ROUNDS] [THROTTLE]
//     prints "takeback_ms MEDIAN MAX" over ROUNDS (default 5) rounds of the two screens

import { inChromium } from './chromium.mjs';

const [rounds = 5, throttle = 4] = process.argv.slice(2).map(Number);
const sleep = ms => new Promise(r => setTimeout(r, ms));

// Level 1: the box starts at (100, 450); Right rests it on (500, 450), Up then on (500, 200);
// Down from (500, 450) loses.
// The box exactly there: its corner pixel the box's colour, the pixels left of it and above not.
const boxAt = (x, y) => `(() => {
    const d = document.getElementById('canvas').getContext('2d').getImageData(${x - 1}, ${y - 1}, 2, 2).data;
    const yellow = i => Math.abs(d[i] - 0xE9) <= 6 && Math.abs(d[i + 1] - 0xF2) <= 6 && Math.abs(d[i + 2] - 0x30) <= 6;
    return yellow(12) && !yellow(8) && !yellow(4);
})()`;
const until = async (page, expression, seconds = 20) => {
    for (const end = Date.now() + seconds * 1000; !await page.eval(expression);) {
        if (Date.now() > end)
            throw new Error(`not seen within ${seconds} s: ${expression}`);
        await sleep(5);
    }
};
const onScreen = name => `document.body.dataset.screen === '${name}'`;

await inChromium('web_takeback', async ({ browser, server }) => {
    const page = await browser.page();
    await page.send('Emulation.setCPUThrottlingRate', { rate: throttle });
    await page.goto(server.url);
    await until(page, `document.body.dataset.state === 'running' && ${onScreen('menu')}`);
    await page.press('p');
    await sleep(100);
    await page.release('p');
    await until(page, onScreen('play'));
    // Take back clicked in the page, timed there: to the first refresh showing the box at (500, 450).
    const takeBack = () => page.eval(`new Promise(done => {
        const t0 = performance.now();
        document.getElementById('back').click();
        (function look() {
            if (${onScreen('play')} && ${boxAt(500, 450)})
                done(performance.now() - t0);
            else
                requestAnimationFrame(look);
        })();
    })`);
    const took = [];
    const tap = async key => {
        await page.press(key);
        await page.release(key);
    };
    const rests = () => until(page, `!document.getElementById('back').disabled && ${boxAt(500, 450)}`);
    await tap('ArrowRight');
    await rests();
    for (let r = 0; r < rounds; r++) {
        await tap('ArrowUp');
        await until(page, boxAt(500, 200));
        took.push(await takeBack());
        await tap('ArrowDown');
        await until(page, onScreen('lost'));
        took.push(await takeBack());
    }
    took.sort((a, b) => a - b);
    console.log(`takeback_ms ${took[took.length >> 1].toFixed(0)} ${took.at(-1).toFixed(0)}`);
    if (page.errors.length)
        throw new Error(`the page threw: ${page.errors.join('; ')}`);
});
