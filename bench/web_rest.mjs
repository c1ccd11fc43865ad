// The web build at rest in headless Chromium: on every screen where nothing moves (the menu, the
// help page, a level with the box still, the won page and the lost page) the CPU all of
// Chromium's processes take over SECONDS, from /proc, beside the same for a still page (a canvas
// with a picture drawn once); then how soon a key on a screen at rest is answered: from the
// page's keydown to the game's next frame on the page's canvas, on the menu ('p' darkens it)
// and on the play screen (an arrow moves the box), at CPU x1 and slowed four times (DevTools'
// throttle itself takes most of a core, so the CPU at rest is measured unthrottled).
//
//   node bench/web_rest.mjs [SECONDS]
//     prints "rest SCREEN PERCENT" for each (100: one core), "still PERCENT", and
//     "answer SCREEN xTHROTTLE MS" for each key, the slowest of five
import { groupCpu, inChromium } from './chromium.mjs';

const seconds = Number(process.argv[2] || 20);
const sleep = ms => new Promise(r => setTimeout(r, ms));
// Down wins (the exit below the box), Up loses (the top edge).
const level = '1,100,100,25,25,400,400,25,25,100,300,25,25';

async function until(page, expression, what) {
    for (const end = Date.now() + 20000; !await page.eval(expression); await sleep(20))
        if (Date.now() > end)
            throw new Error(`${what} within 20 s`);
}
const screen = (page, name) => until(page, `document.body.dataset.screen === '${name}'`, `no ${name} screen`);

// The share of a core the browser takes over `seconds`, after a second to settle.
async function rest(browser) {
    await sleep(1000);
    const c0 = groupCpu(browser.proc.pid), t0 = Date.now();
    await sleep(seconds * 1000);
    return ((groupCpu(browser.proc.pid) - c0) / ((Date.now() - t0) / 1000) * 100).toFixed(1);
}

// From a key's keydown on the page to the next copy of the game's frame onto the page's canvas.
const watch = `(() => {
    const draw = CanvasRenderingContext2D.prototype.drawImage;
    CanvasRenderingContext2D.prototype.drawImage = function (...args) {
        if (this.canvas.id === 'canvas' && window.__key !== undefined && window.__drawn === undefined)
            window.__drawn = performance.now();
        return draw.apply(this, args);
    };
    addEventListener('keydown', () => { window.__key = performance.now(); window.__drawn = undefined; }, true);
})()`;
async function answer(page, key) {
    await page.eval('window.__key = window.__drawn = undefined');
    await page.press(key);
    await until(page, 'window.__drawn !== undefined', `no frame after ${key}`);
    return page.eval('window.__drawn - window.__key');
}

await inChromium('web_rest', async ({ browser, server }) => {
    const page = await browser.page();
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: watch });
    let visits = 0;
    // A new address each time: one that differs only in its hash would not load the page again.
    // Each from the level's start: the page would resume at the level reached.
    const open = async () => {
        if (visits > 0)
            await page.eval('localStorage.clear(), sessionStorage.clear()');
        await page.goto(`${server.url}?${++visits}#level=${level}`);
        await screen(page, 'menu');
    };
    const play = async () => {
        await page.tap('p');
        await screen(page, 'play');
    };
    const screens = [
        ['menu', async () => {}],
        ['help', async () => { await page.tap('h'); await screen(page, 'help'); }],
        ['play', play],
        ['won', async () => { await play(); await page.tap('ArrowDown'); await screen(page, 'won'); }],
        ['lost', async () => { await play(); await page.tap('ArrowUp'); await screen(page, 'lost'); }],
    ];
    for (const [name, to] of screens) {
        await open();
        await to();
        console.log(`rest ${name} ${await rest(browser)}`);
    }
    // Each key after a rest of half a second, so that the game is waiting for it.
    for (const throttle of [1, 4]) {
        await page.send('Emulation.setCPUThrottlingRate', { rate: throttle });
        await open();
        const times = { menu: [], play: [] };
        for (let k = 0; k < 5; k++) {
            await sleep(500);
            times.menu.push(await answer(page, 'p'));
            await page.release('p');
            await screen(page, 'play');
            await sleep(500);
            // The box's first move from its start; Backspace then leads to the next level's menu.
            const arrow = k % 2 ? 'ArrowLeft' : 'ArrowRight';
            times.play.push(await answer(page, arrow));
            await page.release(arrow);
            await page.tap('Backspace');
            await screen(page, 'menu');
        }
        for (const [name, t] of Object.entries(times))
            console.log(`answer ${name} x${throttle} ${Math.max(...t).toFixed(1)}`);
    }
    await page.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    await page.goto('about:blank');
    await page.eval(`(() => {
        const c = document.body.appendChild(document.createElement('canvas'));
        c.width = 800;
        c.height = 600;
        const ctx = c.getContext('2d');
        ctx.fillStyle = '#1c2130';
        ctx.fillRect(0, 0, 800, 600);
        ctx.fillStyle = '#E9F230';
        ctx.fillRect(344, 188, 25, 25);
    })()`);
    console.log(`still ${await rest(browser)}`);

    if (page.errors.length)
        throw new Error(`the page threw: ${page.errors.join('; ')}`);
});
