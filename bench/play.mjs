// What the benchmarks into the play screen share: level 1 in headless Chromium, the CPU slowed,
// its play screen opened from the menu, and the checks they wait on. Level 1: the box starts at
// (100, 450); Right rests it on (500, 450), Up then on (500, 200), Right from there wins; Up from
// the start loses, and so does Down from (500, 450).
export const sleep = ms => new Promise(r => setTimeout(r, ms));

// The box exactly there: its corner pixel the box's colour, the pixels left of it and above not.
export const boxAt = (x, y) => `(() => {
    const d = document.getElementById('canvas').getContext('2d').getImageData(${x - 1}, ${y - 1}, 2, 2).data;
    const yellow = i => Math.abs(d[i] - 0xE9) <= 6 && Math.abs(d[i + 1] - 0xF2) <= 6 && Math.abs(d[i + 2] - 0x30) <= 6;
    return yellow(12) && !yellow(8) && !yellow(4);
})()`;
export const until = async (page, expression, seconds = 20) => {
    for (const end = Date.now() + seconds * 1000; !await page.eval(expression);) {
        if (Date.now() > end)
            throw new Error(`not seen within ${seconds} s: ${expression}`);
        await sleep(5);
    }
};
export const onScreen = name => `document.body.dataset.screen === '${name}'`;

// A new tab on the page, the CPU slowed `throttle` times, on level 1's play screen.
export async function levelOne(browser, server, throttle) {
    const page = await browser.page();
    await page.send('Emulation.setCPUThrottlingRate', { rate: throttle });
    await page.goto(server.url);
    await until(page, `document.body.dataset.state === 'running' && ${onScreen('menu')}`);
    await page.press('p');
    await sleep(100);
    await page.release('p');
    await until(page, onScreen('play'));
    page.tapKey = async key => {
        await page.press(key);
        await page.release(key);
    };
    return page;
}

// The action (a statement run in the page) timed there: to the first display refresh at which
// the canvas shows the play screen with the box at (x, y). In ms.
export const timed = (page, action, x, y) => page.eval(`new Promise(done => {
    const t0 = performance.now();
    ${action};
    (function look() {
        if (${onScreen('play')} && ${boxAt(x, y)})
            done(performance.now() - t0);
        else
            requestAnimationFrame(look);
    })();
})`);

// "NAME MEDIAN MAX" of the times, in ms.
export function said(name, took) {
    took.sort((a, b) => a - b);
    return `${name} ${took[took.length >> 1].toFixed(0)} ${took.at(-1).toFixed(0)}`;
}
