// The game in a real browser for one test: a static server on 127.0.0.1 for the test file, a
// fresh headless Chromium for each test, both ended whatever happens. On a failure the canvas,
// the page and the expected picture are saved and the message says which pixel differed.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';

import { Browser } from './browser.mjs';
import { serve } from '../serve.mjs';
import { fail, picture, screenshots, shows, site, sleep, solid, work } from './screens.mjs';

let server;
before(async () => {
    if (!fs.existsSync(path.join(site, 'slidebox.wasm')))
        throw new Error(`no web build in ${site}: run web/build.sh`);
    server = await serve(site);
});
after(async () => {
    await server?.close();
});

// Only turns a hang into a failure; a whole game of nine levels takes a minute or two.
export const limit = { timeout: 300_000 };

export function address(hash = '') {
    return server.url + hash;
}

// Runs body(page) in a fresh browser on a fresh page; `t` is node's test context.
export async function inBrowser(t, body) {
    const name = t.name.replace(/[^\w.-]+/g, '_');
    fs.mkdirSync(path.join(work, 'logs'), { recursive: true });
    const browser = await Browser.launch({ log: path.join(work, 'logs', `${name}.chromium.log`) });
    try {
        const page = await browser.page();
        page.testName = name;
        try {
            await body(page);
            if (page.errors.length)
                throw new Error(`the page threw: ${page.errors.join('; ')}`);
        } catch (e) {
            if (!e.shots)
                e.message = await screenshots(page, null, e.message).catch(() => e.message);
            e.message += page.console.length ? `\nthe page's console, last lines:\n  ${page.console.slice(-8).join('\n  ')}` : '';
            throw e;
        }
    } finally {
        await browser.close();
    }
}

// Runs action, which makes the page load again, and waits until the new page has loaded: the
// page is never read while it reloads, when it has no body yet.
export async function reloading(page, action) {
    const loaded = new Promise(r => { page.loaded = r; });
    await action();
    await Promise.race([loaded, sleep(20000).then(() => { throw new Error('the page did not load again within 20 s'); })]);
}

// Waits until the page's script says the game is in `state` (loading, running or ended); not
// while the page reloads (see reloading).
export async function state(page, want, seconds = 20) {
    const deadline = Date.now() + seconds * 1000;
    let now;
    while ((now = await page.eval('document.body.dataset.state')) !== want) {
        if (Date.now() > deadline)
            throw new Error(`the page is ${now}, not ${want}, after ${seconds} s`);
        await sleep(20);
    }
}

// Opens the page (with hash, if given) and waits for the menu.
export async function open(page, hash = '') {
    await page.goto(address(hash));
    await state(page, 'running');
    await shows(page, picture('meniu.jpg'));
}

// Chooses level files with the page's file picker, as a player does; the page starts a new
// game with them as levels 1, 2, ... Waits for its menu.
// With how = 'drop' the files are dragged onto the game instead.
export async function choose(page, texts, how = 'picker') {
    await open(page);
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-levels-'));
    try {
        const files = texts.map((text, i) => {
            const f = path.join(dir, `mine-${i + 1}.in`);
            fs.writeFileSync(f, text);
            return f;
        });
        const reloaded = new Promise(r => { page.loaded = r; });
        if (how === 'drop') {
            const data = { items: [], files, dragOperationsMask: 0xFFFF };
            // The drop is taken only after the page has answered a dragover.
            for (const type of ['dragEnter', 'dragOver', 'dragOver', 'drop']) {
                await sleep(200);
                await page.send('Input.dispatchDragEvent', { type, x: 500, y: 300, data });
            }
        } else {
            const { root } = await page.send('DOM.getDocument', {});
            const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#files' });
            await page.send('DOM.setFileInputFiles', { nodeId, files });
        }
        await Promise.race([reloaded, sleep(20000).then(() => { throw new Error(`the page did not start a game with the files (${how})`); })]);
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
    await state(page, 'running');
    await shows(page, picture('meniu.jpg'));
}

export function darkenedMenu() {
    return solid('the darkened menu', 800, 600, 0x000000);
}

// From the menu, as a player does it: 'p' held until the menu goes dark, then released.
export async function openPlay(page) {
    await page.press('p');
    await shows(page, darkenedMenu());
    await page.release('p');
}

// One arrow, held until the canvas leaves `before`, released; then, when `rest` is given, the
// canvas must show it.
export async function move(page, arrow, before, rest, seconds = 30) {
    await page.press(arrow);
    const deadline = Date.now() + seconds * 1000;
    const { showing } = await import('./screens.mjs');
    while (await showing(page, before)) {
        if (Date.now() > deadline) {
            await page.release(arrow);
            throw fail(await screenshots(page, before, `${arrow} did not move the box from ${before.name}`));
        }
        await sleep(10);
    }
    await page.release(arrow);
    if (rest)
        await shows(page, rest, { seconds });
}
