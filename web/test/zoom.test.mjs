// The editor on a phone, zoomed for placing a piece: the zoom buttons and a pinch of two
// fingers grow the picture, a drag while zoomed moves a piece by the level's pixels the finger
// covered over the zoom, two fingers pan to every part of the level, and the selected piece's
// handles never cover a number or an offset, at any zoom and on pieces of any size.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { finger, middle, phone, pointerTap, touchDrag } from './browser.mjs';
import { inBrowser, limit } from './game.mjs';
import { answer, onPage, openEditor, setText, textShown, until, written } from './editor.mjs';
import { obstacleColour, readPng, root } from './screens.mjs';

const phones = [{ name: '320 x 568', width: 320, height: 568 }, { name: '390 x 844', width: 390, height: 844 }];
const lineOf = (text, obstacle) => text.split('\n')[obstacle].split(' ').map(Number);

// Once the answer, the link and the browser's copy are written for the level shown: the
// lines they add above the picture move it down the page.
async function settled(page) {
    await answer(page);
    await written(page);
    await until(page, `document.getElementById('named').dataset.state !== 'saving'`, 'the set is still being kept in the browser');
}

// The stage scrolled into view under the verdict, as an author working on the picture has it.
async function onStage(page) {
    await settled(page);
    await page.eval(`(window.scrollTo(0, document.getElementById('stage').getBoundingClientRect().bottom + scrollY - innerHeight + 10), true)`);
}

// A zoom button tapped with a finger, until it has the click: Chromium takes a tap that comes
// just after a finger's drag for part of it, and gives no click. The zoom the page says after it.
async function zoomTap(page, how) {
    const button = `document.querySelector('[data-zoom="${how}"]')`;
    await page.eval(`(${button}.taps = 0, ${button}.onclick = () => ${button}.taps++, true)`);
    for (let i = 0; i < 10 && !await page.eval(`${button}.taps`); i++) {
        const { x, y } = await middle(page, `[data-zoom="${how}"]`);
        await pointerTap(page, 'touch', [x, y]);
        await until(page, `${button}.taps > 0`, 'no click', 0.5).catch(() => {});
    }
    assert.equal(await page.eval(`${button}.taps`), 1, `the ${how} button had no click, or more than one`);
    return page.eval(`document.getElementById('zoom-said').textContent`);
}

// The picture's place on the page and the window's over it, in CSS pixels.
const places = page => page.eval(`(() => {
    const b = e => { const r = document.getElementById(e).getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
    return { picture: b('overlay'), view: b('view'), stage: b('stage') };
})()`);

// How wide an obstacle is on the screen, in CSS pixels: the run of its colour along the
// screenshot's row through the level's point `at`.
async function seenWidth(page, at) {
    const [x, y] = await onPage(page, at);
    const { data } = await page.send('Page.captureScreenshot', { format: 'png' });
    const shot = readPng('screen', Buffer.from(data, 'base64'));
    const ratio = shot.w / await page.eval('innerWidth');
    const row = Math.round(y * ratio) * shot.w, near = v => Math.abs((v >> 16) - (obstacleColour >> 16)) <= 6 &&
        Math.abs((v >> 8 & 255) - (obstacleColour >> 8 & 255)) <= 6 && Math.abs((v & 255) - (obstacleColour & 255)) <= 6;
    let l = Math.round(x * ratio), r = l;
    if (!near(shot.px[row + l]))
        return 0;
    while (l > 0 && near(shot.px[row + l - 1]))
        l--;
    while (r < shot.w - 1 && near(shot.px[row + r + 1]))
        r++;
    return (r - l + 1) / ratio;
}

// Obstacle 1 is level 1's, 25 x 25 at (500, 450); each case zooms in on it by the buttons, drags
// it by a finger's (dx, dy) CSS pixels, and zooms back to fit.
const dragged = [
    { phone: phones[0], taps: 1, zoom: 2, by: [60, -35], snap: false },
    { phone: phones[1], taps: 2, zoom: 4, by: [-90, 50], snap: false },
    { phone: phones[0], taps: 3, zoom: 8, by: [130, 70], snap: true },
];
for (const c of dragged)
    test(`on a ${c.phone.name} phone, zoom ${c.zoom} by the buttons makes a 25-px obstacle ${c.zoom} times as large on the screen, and a drag moves it by the finger's pixels over ${c.zoom}${c.snap ? ', snapped' : ''}`, limit, t =>
        inBrowser(t, async page => {
            await phone(page, { ...c.phone, ratio: 2 });
            await openEditor(page);
            if (!c.snap)
                await page.eval(`(document.getElementById('snap').click(), true)`);
            await onStage(page);
            const before = await textShown(page), one = await seenWidth(page, [512, 462]);
            const { stage } = await places(page), stageW = stage[2] - stage[0];
            assert.ok(Math.abs(one - 25 * stageW / 800) <= 1, `a 25-px obstacle is ${one} CSS px wide at zoom 1, the stage ${stageW}`);
            await pointerTap(page, 'touch', await onPage(page, [512, 462]));
            assert.equal(await page.eval('document.getElementById("selected").textContent'), 'Obstacle 1');
            let said = '';
            for (let i = 0; i < c.taps; i++)
                said = await zoomTap(page, 'in');
            assert.equal(said, `× ${c.zoom}`);
            assert.equal(await textShown(page), before, 'zooming changed the text');
            const seen = await seenWidth(page, [512, 462]), want = 25 * stageW / 800;
            assert.ok(Math.abs(seen - want * c.zoom) <= 1, `at zoom ${c.zoom} the obstacle is ${seen} CSS px wide, ${one} at zoom 1 (${want} wanted)`);
            // Zoomed in on the piece selected: it is in the window's middle.
            const p = await places(page), [x, y] = await onPage(page, [512, 462]);
            assert.ok(x > p.view[0] && x < p.view[2] && y > p.view[1] && y < p.view[3], `the piece at (${x}, ${y}) is out of the window ${p.view}`);
            const perPx = 800 / (p.picture[2] - p.picture[0]);
            await touchDrag(page, [x, y], [x + c.by[0], y + c.by[1]]);
            const to = [500 + c.by[0] * perPx, 450 + c.by[1] * perPx].map(v => c.snap ? Math.round(v / 25) * 25 : Math.round(v));
            assert.deepEqual(lineOf(await textShown(page), 2), [...to, 25, 25], `a drag of (${c.by}) CSS px at ${perPx.toFixed(3)} level px each`);
            await settled(page);
            assert.equal(await zoomTap(page, 'fit'), '× 1');
            assert.ok(Math.abs(await seenWidth(page, [to[0] + 12, to[1] + 12]) - one) <= 1, 'Fit gives the fitted size back');
        }));

// Two fingers, from a and b to c and d in CSS pixels, in `steps` moves.
async function pinch(page, [a, b], [c, d], steps = 6) {
    const at = (p, q, t) => [p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t];
    const touch = (type, p, q) => page.send('Input.dispatchTouchEvent', { type, touchPoints: [{ x: p[0], y: p[1], id: 1 }, { x: q[0], y: q[1], id: 2 }] });
    await finger(page, 'touchStart', ...a);
    await touch('touchStart', a, b);
    for (let i = 1; i <= steps; i++)
        await touch('touchMove', at(a, c, i / steps), at(b, d, i / steps));
    await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}
// The level's point under a point of the page.
const levelAt = (page, [x, y]) => page.eval(`(() => {
    const r = document.getElementById('overlay').getBoundingClientRect(), s = 800 / r.width;
    return [(${x} - r.left) * s, (${y} - r.top) * s];
})()`);

test('on a phone, two fingers pinch the picture to a zoom and pan it to every corner, never moving a piece; one finger then drags at that zoom', limit, t =>
    inBrowser(t, async page => {
        await phone(page, { width: 390, height: 844, ratio: 2 });
        await openEditor(page);
        await setText(page, '2\n100 450 25 25\n375 275 25 25\n775 575 25 25\n700 200 25 25\n');
        // The text let go of, as by a tap beside it: a touch that takes the focus from it is
        // cancelled in Chromium, which would hide a pinch that edits.
        await page.eval('(document.activeElement.blur(), true)');
        await onStage(page);
        const before = await textShown(page);
        // The first finger on obstacle 1, the second put down 60 CSS px right of it; the two
        // turned and spread to 180 CSS px apart: the level's point between them stays between
        // them, and the first finger ends over another point of the level.
        const [x, y] = await onPage(page, [387, 287]);
        const under = await levelAt(page, [x + 30, y]);
        await pinch(page, [[x, y], [x + 60, y]], [[x + 20, y + 40], [x + 20, y - 140]]);
        assert.equal(await page.eval(`document.getElementById('zoom-said').textContent`), '× 3');
        assert.equal(await textShown(page), before, 'the pinch moved a piece');
        const kept = await levelAt(page, [x + 20, y - 50]);
        assert.ok(Math.hypot(kept[0] - under[0], kept[1] - under[1]) < 1, `the level's (${under}) under the fingers went to (${kept})`);
        // Both fingers moved up and left, far: the picture pans until its bottom-right corner meets the window's.
        const v = (await places(page)).view;
        const c = [(v[0] + v[2]) / 2, (v[1] + v[3]) / 2];
        for (let i = 0; i < 3; i++)
            await pinch(page, [[c[0] - 40, c[1] + 60], [c[0] + 40, c[1] + 60]], [[c[0] - 40, c[1] - 60], [c[0] + 40, c[1] - 60]]);
        for (let i = 0; i < 4; i++)
            await pinch(page, [[c[0] + 40, c[1]], [c[0] + 100, c[1]]], [[c[0] - 100, c[1]], [c[0] - 40, c[1]]]);
        let p = await places(page);
        assert.ok(Math.abs(p.picture[2] - p.view[2]) < 1 && Math.abs(p.picture[3] - p.view[3]) < 1,
            `the picture's corner (${p.picture.slice(2)}) is not the window's (${p.view.slice(2)})`);
        assert.equal(await page.eval(`document.getElementById('zoom-said').textContent`), '× 3', 'panning zoomed');
        // Obstacle 2, in the level's bottom-right corner, dragged by one finger 60 CSS px left.
        const perPx = 800 / (p.picture[2] - p.picture[0]), [ox, oy] = await onPage(page, [787, 587]);
        await touchDrag(page, [ox, oy], [ox - 60, oy]);
        assert.deepEqual(lineOf(await textShown(page), 3), [Math.round((775 - 60 * perPx) / 25) * 25, 575, 25, 25]);
        // And back to the top-left corner.
        for (let i = 0; i < 12; i++)
            await pinch(page, [[c[0] - 40, c[1] - 60], [c[0] + 40, c[1] - 60]], [[c[0] + 40, c[1] + 60], [c[0] + 120, c[1] + 60]]);
        p = await places(page);
        assert.ok(Math.abs(p.picture[0] - p.view[0]) < 1 && Math.abs(p.picture[1] - p.view[1]) < 1,
            `the picture's corner (${p.picture.slice(0, 2)}) is not the window's (${p.view.slice(0, 2)})`);
    }));

// Every label on the marks' layer, read from its pixels: the dark box each is drawn on, and
// the colours within it. A handle's or the outline's cyan inside a label's box covers it.
const labelsSeen = page => page.eval(`(() => {
    const c = document.getElementById('overlay'), W = c.width, H = c.height;
    const d = c.getContext('2d').getImageData(0, 0, W, H).data;
    const dark = i => d[i + 3] >= 180 && d[i + 3] <= 200 && d[i] < 10 && d[i + 1] < 10 && d[i + 2] < 10;
    const seen = new Uint8Array(W * H), boxes = [];
    for (let p0 = 0; p0 < W * H; p0++) {
        if (seen[p0] || !dark(p0 * 4))
            continue;
        let l = W, t = H, r = -1, b = -1, n = 0;
        const todo = [p0];
        seen[p0] = 1;
        while (todo.length) {
            const p = todo.pop(), x = p % W, y = (p - x) / W;
            n++;
            l = Math.min(l, x); r = Math.max(r, x); t = Math.min(t, y); b = Math.max(b, y);
            for (const q of [x > 0 && p - 1, x < W - 1 && p + 1, y > 0 && p - W, y < H - 1 && p + W])
                if (q !== false && !seen[q] && dark(q * 4)) {
                    seen[q] = 1;
                    todo.push(q);
                }
        }
        if (n < 30)
            continue;
        let cyan = 0, white = 0, green = 0;
        for (let y = t; y <= b; y++)
            for (let x = l; x <= r; x++) {
                const i = (y * W + x) * 4;
                if (d[i + 3] === 0)
                    continue;
                if (d[i + 2] > d[i] + 60 && d[i + 1] > d[i] + 40)
                    cyan++;
                else if (d[i] > 200 && d[i + 1] > 200 && d[i + 2] > 200)
                    white++;
                else if (d[i + 1] > d[i] + 50 && d[i + 1] > d[i + 2] + 100)
                    green++;
            }
        const k = 800 / W;
        boxes.push({ box: [l * k, t * k, (r + 1) * k, (b + 1) * k], cyan, white, green });
    }
    // Not the dark inside a digit's loop: a box within another's.
    const within = (a, b) => a !== b && a.box[0] >= b.box[0] && a.box[1] >= b.box[1] && a.box[2] <= b.box[2] && a.box[3] <= b.box[3];
    return boxes.filter(a => !boxes.some(b => within(a, b)));
})()`);

// Pieces of every size, at the window's edges too; the box and the exit kept out of the way.
const sizes = [
    { name: '25 x 25', r: [200, 100, 25, 25] },
    { name: '10 x 10', r: [400, 100, 10, 10] },
    { name: '1 x 1', r: [600, 100, 1, 1] },
    { name: '200 x 25', r: [100, 300, 200, 25] },
    { name: '25 x 150', r: [450, 250, 25, 150] },
    { name: '25 x 25 on the right edge', r: [775, 300, 25, 25] },
    { name: '25 x 25 on the top edge', r: [600, 0, 25, 25] },
    { name: '25 x 25 in the bottom-right corner', r: [775, 575, 25, 25] },
];
const sized = `${sizes.length}\n50 550 25 25\n${sizes.map(s => s.r.join(' ')).join('\n')}\n300 550 25 25\n`;
const zooms = [{ taps: 0, z: 1 }, { taps: 1, z: 2 }, { taps: 2, z: 4 }, { taps: 3, z: 8 }];

// The piece tapped at zoom 1, then zoomed in on: no label's box holds a handle's pixel, and its
// own number stays beside it.
async function selectedClear(page, what, r, z, taps, labels) {
    if (await page.eval(`!document.querySelector('[data-zoom="fit"]').disabled`))
        await zoomTap(page, 'fit');
    await pointerTap(page, 'touch', await onPage(page, [r[0] + r[2] / 2, r[1] + r[3] / 2]));
    for (let i = 0; i < taps; i++)
        await zoomTap(page, 'in');
    assert.equal(await page.eval(`document.getElementById('zoom-said').textContent`), `× ${z}`);
    const px = 800 / await page.eval(`document.getElementById('overlay').getBoundingClientRect().width`);
    await until(page, `document.getElementById('fields').querySelector('legend').textContent !== 'Nothing selected'`, `${what} is not selected`);
    const seen = await labelsSeen(page);
    const covered = seen.filter(s => s.cyan > 0);
    assert.deepEqual(covered, [], `${what} at zoom ${z}: a handle covers a label`);
    assert.equal(seen.filter(s => s.white > 0).length, labels.numbers, `${what} at zoom ${z}: the numbers seen ${JSON.stringify(seen)}`);
    assert.equal(seen.filter(s => s.green > 0).length, labels.offsets, `${what} at zoom ${z}: the offsets seen`);
    // Its own number within 30 screen pixels of it.
    const away = b => Math.max(b[0] - (r[0] + r[2]), r[0] - b[2], b[1] - (r[1] + r[3]), r[1] - b[3], 0) / px;
    if (labels.own)
        assert.ok(seen.some(s => s.white > 0 && away(s.box) <= 30), `${what} at zoom ${z}: no number beside it`);
}

for (const ph of phones)
    test(`on a ${ph.name} phone, the selected piece's handles never cover a number, at zooms ${zooms.map(z => z.z)}, on pieces of ${sizes.length} sizes and places`, limit, t =>
        inBrowser(t, async page => {
            await phone(page, { ...ph, ratio: 2 });
            await openEditor(page);
            await setText(page, sized);
            await onStage(page);
            for (const z of zooms)
                for (const s of sizes)
                    await selectedClear(page, `obstacle ${s.name}`, s.r, z.z, z.taps, { numbers: sizes.length, offsets: 0, own: true });
        }));

// Level 4's near miss: its move 5 slides past the corner of obstacle 7 (410, 200), 10 px off,
// the offset drawn by the corner, where the obstacle's top-left handle is.
test('on a phone, the handles of the obstacle a near miss slides past never cover its offset or a number, at every zoom', limit, t =>
    inBrowser(t, async page => {
        await phone(page, { width: 390, height: 844, ratio: 2 });
        const link = '#level=' + fs.readFileSync(path.join(root, 'data', 'nivel4.in'), 'utf8').trim().split(/\s+/).join(',');
        await openEditor(page, link);
        await onStage(page);
        for (const z of zooms)
            await selectedClear(page, 'obstacle 7', [410, 200, 25, 25], z.z, z.taps, { numbers: 8, offsets: 1, own: true });
    }));

test('on a desktop the picture is as it was: no zoom buttons, the picture the stage\'s size', limit, t =>
    inBrowser(t, async page => {
        await page.send('Emulation.setDeviceMetricsOverride', { width: 1300, height: 900, deviceScaleFactor: 1, mobile: false });
        await openEditor(page);
        assert.equal(await page.eval(`getComputedStyle(document.getElementById('zoom-tools')).display`), 'none');
        const p = await places(page);
        assert.deepEqual(p.picture, p.stage);
        assert.deepEqual(p.stage.map(Math.round).slice(2).map((v, i) => v - p.stage.map(Math.round)[i]), [800, 600]);
    }));

test('on a phone, zooming while trying the level draws none of the editing marks over the try', limit, t =>
    inBrowser(t, async page => {
        await phone(page, { width: 390, height: 844, ratio: 2 });
        await openEditor(page);
        await onStage(page);
        await pointerTap(page, 'touch', await onPage(page, [512, 462]));
        await page.eval(`(document.getElementById('try').click(), true)`);
        await until(page, `document.getElementById('overlay').dataset.tried === 'resting'`, 'the try did not start');
        const marked = () => page.eval(`(() => {
            const c = document.getElementById('overlay'), d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let n = 0;
            for (let i = 3; i < d.length; i += 4)
                n += d[i] ? 1 : 0;
            return n;
        })()`);
        assert.equal(await marked(), 0, 'marks over the try before zooming');
        assert.equal(await zoomTap(page, 'in'), '× 2');
        assert.equal(await marked(), 0, 'marks over the try after zooming in');
        // Back to editing, the marks come back at the zoom.
        await page.eval(`(document.getElementById('try').click(), true)`);
        await until(page, `!document.body.dataset.trying`, 'the try did not end');
        assert.ok(await marked() > 0, 'no marks once back to editing');
    }));
