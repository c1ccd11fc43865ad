// The level editor by hand: a known level built by mouse drags and by touch, undo and redo,
// the grid's snap, the keys and the number fields, and the game's limit of 20 obstacles.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { modifier, mouseDrag, pointerTap } from './browser.mjs';
import { inBrowser, limit } from './game.mjs';
import { answer, desktop, drag, fieldsShown, onPage, openEditor, textShown, type, until } from './editor.mjs';
import { frame, rect, shows } from './screens.mjs';

const click = (page, id) => page.eval(`document.getElementById(${JSON.stringify(id)}).click()`);
const middle = r => [r.x + r.w / 2, r.y + r.h / 2];

// A fresh editor holds level 1's layout: the box at (100, 450), obstacles at (500, 450) and
// (500, 200), the exit at (700, 200). From there, with the 25-pixel snap, to the level below;
// each step names what it does and the file's text after it.
const built = { box: rect(100, 100), obstacles: [rect(400, 100), rect(600, 500, 75, 50)], exit: rect(400, 300) };
const steps = [
    { name: 'the box dragged up', from: [112, 462], to: [112, 112],
      text: '2\n100 100 25 25\n500 450 25 25\n500 200 25 25\n700 200 25 25\n' },
    { name: 'obstacle 1 dragged under the box', from: [512, 462], to: [412, 112],
      text: '2\n100 100 25 25\n400 100 25 25\n500 200 25 25\n700 200 25 25\n' },
    { name: 'obstacle 2 selected and deleted', tap: [512, 212], key: 'Delete',
      text: '1\n100 100 25 25\n400 100 25 25\n700 200 25 25\n' },
    { name: 'the exit dragged below obstacle 1', from: [712, 212], to: [411, 313],
      text: '1\n100 100 25 25\n400 100 25 25\n400 300 25 25\n' },
    { name: 'an obstacle drawn out on the background', from: [598, 503], to: [651, 521],
      text: '2\n100 100 25 25\n400 100 25 25\n600 500 50 25\n400 300 25 25\n' },
    { name: 'its bottom-right handle dragged', from: [650, 525], to: [677, 548],
      text: '2\n100 100 25 25\n400 100 25 25\n600 500 75 50\n400 300 25 25\n' },
];

async function build(page, how) {
    for (const s of steps) {
        if (s.tap) {
            await pointerTap(page, how, await onPage(page, s.tap));
            await page.tap(s.key);
        } else {
            await drag(page, how, s.from, s.to);
        }
        assert.equal(await textShown(page), s.text, `after ${s.name} (${how})`);
    }
}

for (const how of ['mouse', 'touch'])
    test(`a level built by ${how} drags is the level of its text, drawn as the game draws it, with levelcheck's verdict`, limit, t =>
        inBrowser(t, async page => {
            await openEditor(page);
            await build(page, how);
            await shows(page, frame(built));
            const want = desktop(steps.at(-1).text);
            assert.match(want.out, /^winnable in 2 moves: Right Down;/);
            assert.deepEqual(await answer(page), { out: want.out, err: want.err, warnings: [] });
        }));

test('every change is undone by Ctrl+Z and the Undo button, and redone by Ctrl+Shift+Z and Redo', limit, t =>
    inBrowser(t, async page => {
        await openEditor(page);
        const first = await textShown(page);
        await build(page, 'mouse');
        const texts = [first, ...steps.map(s => s.text)];
        for (let k = texts.length - 2; k >= 0; k--) {
            if (k % 2)
                await page.tap('z', { modifiers: modifier.ctrl });
            else
                await click(page, 'undo');
            assert.equal(await textShown(page), texts[k], `undoing ${steps[k].name}`);
        }
        assert.equal(await page.eval('document.getElementById("undo").disabled'), true);
        for (let k = 1; k < texts.length; k++) {
            if (k % 2)
                await page.tap('Z', { modifiers: modifier.ctrl | modifier.shift });
            else
                await click(page, 'redo');
            assert.equal(await textShown(page), texts[k], `redoing ${steps[k - 1].name}`);
        }
        assert.equal(await page.eval('document.getElementById("redo").disabled'), true);
        await shows(page, frame(built));
        // A new change after an undo leaves nothing to redo.
        await page.tap('z', { modifiers: modifier.ctrl });
        await drag(page, 'mouse', [412, 112], [412, 162]);
        assert.equal(await textShown(page), '2\n100 100 25 25\n400 150 25 25\n600 500 50 25\n400 300 25 25\n');
        assert.equal(await page.eval('document.getElementById("redo").disabled'), true);
    }));

// The same drag of obstacle 1, from (500, 450), by (+37, -12) level pixels.
const snaps = [
    { name: 'snap on', snap: true, at: [525, 450] },
    { name: 'snap off', snap: false, at: [537, 438] },
];
for (const s of snaps)
    test(`a drag with the grid's ${s.name} leaves the corner at (${s.at})`, limit, t =>
        inBrowser(t, async page => {
            // Wide enough for the picture's full size: one page pixel is one pixel of the level.
            await page.send('Emulation.setDeviceMetricsOverride', { width: 1300, height: 900, deviceScaleFactor: 1, mobile: false });
            await openEditor(page);
            if (!s.snap)
                await click(page, 'snap');
            await drag(page, 'mouse', [512, 462], [549, 450]);
            assert.deepEqual(await fieldsShown(page), [...s.at, 25, 25]);
            assert.equal((await textShown(page)).split('\n')[2], `${s.at[0]} ${s.at[1]} 25 25`);
        }));

test('arrows nudge the selection by 1 px and with Shift by 25 px; the number fields set it', limit, t =>
    inBrowser(t, async page => {
        await openEditor(page);
        await pointerTap(page, 'mouse', await onPage(page, [712, 212]));
        assert.equal(await page.eval('document.getElementById("selected").textContent'), 'The exit');
        for (const [key, modifiers, want] of [
            ['ArrowRight', 0, [701, 200]], ['ArrowUp', 0, [701, 199]], ['ArrowLeft', modifier.shift, [676, 199]],
            ['ArrowDown', modifier.shift, [676, 224]]]) {
            await page.tap(key, { modifiers });
            assert.deepEqual((await fieldsShown(page)).slice(0, 2), want, `after ${key}${modifiers ? ' with Shift' : ''}`);
        }
        await page.eval(`(() => { const w = document.getElementById('w'); w.focus(); w.value = '40'; w.dispatchEvent(new Event('input')); })()`);
        assert.equal((await textShown(page)).split('\n').at(-2), '676 224 40 25');
        // A value beyond the file's range is held to it.
        await page.eval(`(() => { const x = document.getElementById('x'); x.value = '99999'; x.dispatchEvent(new Event('change')); })()`);
        assert.equal((await textShown(page)).split('\n').at(-2), '32767 224 40 25');
        assert.equal(await page.eval('document.getElementById("x").value'), '32767');
    }));

test('a 21st obstacle is refused with the reason, by the button and by drawing one out', limit, t =>
    inBrowser(t, async page => {
        await openEditor(page);
        for (let k = 3; k <= 20; k++)
            await click(page, 'add');
        const twenty = await textShown(page);
        assert.equal(twenty.split('\n')[0], '20');
        await click(page, 'add');
        assert.equal(await page.eval('document.getElementById("status").textContent'),
            'No obstacle added: a level holds at most 20 obstacles: the game reads no more than 20.');
        await page.eval('document.getElementById("status").textContent = ""');
        await drag(page, 'mouse', [100, 100], [200, 150]);
        assert.match(await page.eval('document.getElementById("status").textContent'), /at most 20 obstacles/);
        assert.equal(await textShown(page), twenty);
    }));

// Each handle of a 100 x 100 obstacle at (300, 200) dragged 200 px on, past the opposite edge:
// the edges it moves stop there, the rest stay.
const past = '1\n100 100 25 25\n300 200 100 100\n700 500 25 25\n';
const overDrags = [
    { handle: 'nw', from: [300, 200], to: [500, 400], now: '400 300 0 0' },
    { handle: 'n', from: [350, 200], to: [350, 400], now: '300 300 100 0' },
    { handle: 'ne', from: [400, 200], to: [200, 400], now: '300 300 0 0' },
    { handle: 'e', from: [400, 250], to: [200, 250], now: '300 200 0 100' },
    { handle: 'se', from: [400, 300], to: [200, 100], now: '300 200 0 0' },
    { handle: 's', from: [350, 300], to: [350, 100], now: '300 200 100 0' },
    { handle: 'sw', from: [300, 300], to: [500, 100], now: '400 200 0 0' },
    { handle: 'w', from: [300, 250], to: [500, 250], now: '400 200 0 100' },
];
test('every handle dragged past the opposite edge stops its edges there', limit, t =>
    inBrowser(t, async page => {
        await openEditor(page);
        for (const d of overDrags) {
            await type(page, past);
            await answer(page);
            await pointerTap(page, 'mouse', await onPage(page, [350, 250]));
            assert.equal(await page.eval('document.getElementById("selected").textContent'), 'Obstacle 1');
            await drag(page, 'mouse', d.from, d.to);
            assert.equal(await textShown(page), `1\n100 100 25 25\n${d.now}\n700 500 25 25\n`, `the ${d.handle} handle`);
        }
    }));
