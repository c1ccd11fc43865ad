// The game in a real browser for one test: a static server on 127.0.0.1 for the test file, a
// fresh headless Chromium for each test, both ended whatever happens. On a failure the canvas,
// the page and the expected picture are saved and the message says which pixel differed.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { Browser, finger, middle, phone, touchDown, touchUp } from './browser.mjs';
import { Firefox } from './firefox.mjs';
import { serve } from '../serve.mjs';
import { boxSeen, fail, fingerprint, frame, picture, readLevel, rect, root, screenshots, showing, shows, site, sleep, solid, str, until, work }
    from './screens.mjs';

let server;
before(async () => {
    if (!fs.existsSync(path.join(site, 'files.mjs')))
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

// Runs body(page) in a fresh browser on a fresh page; `t` is node's test context. With
// firefox, in Firefox; with coarse, a touch screen its pointer (in Chromium, a phone's).
export async function inBrowser(t, body, { firefox = false, coarse = false } = {}) {
    const name = t.name.replace(/[^\w.-]+/g, '_');
    fs.mkdirSync(path.join(work, 'logs'), { recursive: true });
    const log = path.join(work, 'logs', `${name}.${firefox ? 'firefox' : 'chromium'}.log`);
    const browser = firefox ? await Firefox.launch({ log, coarse }) : await Browser.launch({ log });
    try {
        const page = await browser.page();
        page.testName = name;
        if (coarse && !firefox)
            await phone(page);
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

// One test in each engine: Chromium, then Firefox, the same body through the one face their
// pages share (browser.mjs); for what touches no Chromium-only command. opts as inBrowser's.
export function onBoth(name, body, opts = {}) {
    test(name, limit, t => inBrowser(t, body, opts));
    test(`Firefox: ${name}`, limit, t => inBrowser(t, body, { ...opts, firefox: true }));
}

// Runs action, which makes the page load again, and waits until the new page has loaded: the
// page is never read while it reloads, when it has no body yet.
export async function reloading(page, action) {
    const loaded = page.nextLoad();
    await action();
    await Promise.race([loaded, sleep(20000).then(() => { throw new Error('the page did not load again within 20 s'); })]);
}

// Waits until the page's script says the game is in `state` (loading, running or ended); not
// while the page reloads (see reloading).
export async function state(page, want, seconds = 20) {
    const deadline = Date.now() + seconds * 1000;
    let now;
    // A page that is reloading has no body for a moment, or no context at all: not there yet.
    const read = () => page.eval(`document.body ? document.body.dataset.state : 'reloading'`).catch(() => 'reloading');
    while ((now = await read()) !== want) {
        if (Date.now() > deadline)
            throw new Error(`the page is ${now}, not ${want}, after ${seconds} s`);
        await sleep(20);
    }
}

// Opens the page (with hash, if given) and waits for the menu. With held, the levels are read
// only in part and the game waits for the player: "Play it as the game reads it" is chosen.
export async function open(page, hash = '', { held = false } = {}) {
    await page.goto(address(hash));
    if (held)
        await playHeld(page);
    await state(page, 'running');
    await shows(page, picture('meniu.jpg'));
}

// The game held for levels read only in part: nothing started until the player chooses.
export async function playHeld(page) {
    await state(page, 'held');
    await page.eval(`document.getElementById('as-read').click()`);
}

// Chooses level files with the page's file picker, as a player does; the page starts a new
// game with them as levels 1, 2, ... Waits for its menu.
// With how = 'drop' the files are dragged onto the game instead.
// With menu false, it returns once the page has loaded again (its levels may be held).
export async function choose(page, texts, how = 'picker', { menu = true } = {}) {
    await open(page);
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-levels-'));
    try {
        const files = texts.map((text, i) => {
            const f = path.join(dir, `mine-${i + 1}.in`);
            fs.writeFileSync(f, text);
            return f;
        });
        const reloaded = page.nextLoad();
        if (how === 'drop') {
            const data = { items: [], files, dragOperationsMask: 0xFFFF };
            const drag = type => page.send('Input.dispatchDragEvent', { type, x: 500, y: 300, data });
            // The drop is taken only after the page has answered a dragover: it shows where to drop.
            await drag('dragEnter');
            await drag('dragOver');
            await until(page, `!document.getElementById('drop').hidden`, 'the page did not answer the drag');
            await drag('dragOver');
            await drag('drop');
        } else {
            const { root } = await page.send('DOM.getDocument', {});
            const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#files' });
            await page.send('DOM.setFileInputFiles', { nodeId, files });
        }
        await Promise.race([reloaded, sleep(20000).then(() => { throw new Error(`the page did not start a game with the files (${how})`); })]);
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
    if (!menu)
        return;
    await state(page, 'running');
    await shows(page, picture('meniu.jpg'));
}

export function darkenedMenu() {
    return solid('the darkened menu', 800, 600, 0x000000);
}

// The player's hands: press(key) and release(key), for the DOM's key names. byKeys types on
// the keyboard; byTouch holds the on-screen key, and every other arrow is a swipe on the game
// instead, the finger lifted on release.
export function byKeys(page) {
    return { press: k => page.press(k), release: k => page.release(k) };
}
const labels = { p: 'P', h: 'H', e: 'E', Backspace: 'Backspace', Escape: 'Escape',
                 ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right' };
const ways = { ArrowUp: [0, -1], ArrowDown: [0, 1], ArrowLeft: [-1, 0], ArrowRight: [1, 0] };
export function byTouch(page) {
    let arrows = 0;
    return {
        async press(k) {
            if (ways[k] && arrows++ % 2 === 1) {
                const { x, y } = await middle(page, '#stage');
                const [dx, dy] = ways[k];
                await finger(page, 'touchStart', x, y);
                for (const d of [10, 30, 60])
                    await finger(page, 'touchMove', x + dx * d, y + dy * d);
            } else {
                await touchDown(page, `.pad button[data-key="${labels[k]}"]`);
            }
        },
        release: () => touchUp(page),
    };
}

// From the menu, as a player does it: 'p' held until the menu goes dark, then released.
export async function openPlay(page, hand = byKeys(page)) {
    await hand.press('p');
    await shows(page, darkenedMenu());
    await hand.release('p');
}

// One arrow, held until the canvas leaves `before`, released; then, when `rest` is given, the
// canvas must show it.
export async function move(page, arrow, before, rest, seconds = 30, hand = byKeys(page)) {
    await hand.press(arrow);
    const deadline = Date.now() + seconds * 1000;
    while (await showing(page, before)) {
        if (Date.now() > deadline) {
            await hand.release(arrow);
            throw fail(await screenshots(page, before, `${arrow} did not move the box from ${before.name}`));
        }
        await sleep(10);
    }
    await hand.release(arrow);
    if (rest)
        await shows(page, rest, { seconds });
}

export const levelcheck = process.env.SLIDEBOX_LEVELCHECK || path.join(work, 'native', 'levelcheck', 'levelcheck');
export const levelgen = process.env.SLIDEBOX_LEVELGEN || path.join(work, 'native', 'levelcheck', 'levelgen');
const arrows = { Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight' };

// The shortest win in levelcheck's words, as DOM key names; null for none.
function wayIn(out) {
    const m = /winnable in \d+ moves?: ([A-Za-z ]+);/.exec(out);
    return m ? m[1].trim().split(/\s+/).map(a => arrows[a]) : null;
}

// The shortest win levelcheck finds for a level file, as DOM key names.
export function solution(file) {
    const out = execFileSync(levelcheck, [file], { encoding: 'utf8' });
    const way = wayIn(out);
    assert.ok(way, `levelcheck finds no win for ${file}: ${out}`);
    return way;
}

// levelgen's level for these arguments, on the desktop: its text, the level as the game reads
// it, what levelcheck says of it (its fairness lines among them) and its shortest way.
export function generated(args) {
    const r = spawnSync(levelgen, args, { encoding: 'utf8' });
    assert.equal(r.status, 0, `levelgen ${args.join(' ')}: ${r.stderr}`);
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-generated-'));
    try {
        const file = path.join(dir, 'g.in');
        fs.writeFileSync(file, r.stdout);
        const check = spawnSync(levelcheck, [file], { encoding: 'utf8' });
        return { text: r.stdout, level: readLevel(file), check, way: wayIn(check.stdout) };
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
}

// The nine shipped levels as the game's reader leaves them, each with levelcheck's way.
export function shippedLevels() {
    const levels = [];
    for (let k = 1; k <= 9; k++) {
        const file = path.join(root, 'data', `nivel${k}.in`);
        const level = readLevel(file);
        assert.ok(level, `${file} is read only in part`);
        levels[k] = { name: `nivel${k}.in`, level, way: solution(file) };
    }
    return levels;
}

// Waits until the canvas stops changing: the box at rest, or a page shown.
async function settled(page, seconds = 30) {
    const deadline = Date.now() + seconds * 1000;
    let last = await fingerprint(page), same = 0;
    while (same < 4) {
        if (Date.now() > deadline)
            throw fail(await screenshots(page, null, `the canvas still changes after ${seconds} s`));
        await sleep(25);
        const now = await fingerprint(page);
        same = now === last ? same + 1 : 0;
        last = now;
    }
}

// From the menu: every arrow of the way, each but the last ending with the box at rest on an
// obstacle's corner, the last on the won page.
export async function win(page, name, level, way, hand = byKeys(page)) {
    let now = frame(level);
    await openPlay(page, hand);
    await shows(page, now);
    for (const [i, arrow] of way.entries()) {
        await move(page, arrow, now, null, 30, hand);
        await settled(page);
        if (i === way.length - 1)
            break;
        const seen = await boxSeen(page);
        const on = seen && level.obstacles.find(o => o.x === seen.x && o.y === seen.y);
        if (!on)
            throw fail(await screenshots(page, null,
                `${name}, arrow ${i + 1} of ${way.length} (${arrow}): the box is at ${seen ? str(seen) : 'nowhere'}, on no obstacle's corner`));
        now = frame(level, rect(on.x, on.y, level.box.w, level.box.h));
        await shows(page, now, { seconds: 2 });
    }
    await shows(page, picture('you-win.jpg'));
}
