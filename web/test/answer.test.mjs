// The checker's live answer in the editor: for the nine shipped levels and a table of others,
// the lines under the picture are the desktop levelcheck's and the marks over it its --picture;
// a drag that loses the level says why; the text pane drives the picture; the fairness rules'
// warnings sit on their pieces; a level made here is won in the game with the moves shown.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { inBrowser, limit, move, open, openPlay } from './game.mjs';
import { mouseDrag } from './browser.mjs';
import { answer, desktop, desktopPicture, drag, onPage, openEditor, pictureDiffers, textShown, type, until } from './editor.mjs';
import { boxSeen, fail, frame, picture, rect, root, screenshots, shows, sleep, str, work } from './screens.mjs';

// The editor shows what levelcheck says and draws for the text it holds.
async function sameAsDesktop(page, name, dir) {
    const text = await textShown(page);
    const want = desktop(text), got = await answer(page);
    assert.equal(got.out, want.out, `${name}: levelcheck's lines`);
    assert.equal(got.err, want.err, `${name}: levelcheck's remarks`);
    const png = desktopPicture(text, dir);
    if (png) {
        const differs = await pictureDiffers(page, png);
        if (differs) {
            const kept = path.join(work, 'screenshots', `${page.testName}-${name.replace(/\W+/g, '_')}-levelcheck.png`);
            fs.mkdirSync(path.dirname(kept), { recursive: true });
            fs.copyFileSync(png, kept);
            throw fail(await screenshots(page, null, `${name}: ${differs}; levelcheck's picture kept as ${kept}`));
        }
    }
    return { text, ...got };
}

function scratch() {
    return fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-answer-'));
}

const shipped = [1, 2, 3, 4, 5, 6, 7, 8, 9].map(k => fs.readFileSync(path.join(root, 'data', `nivel${k}.in`), 'utf8'));
const words = t => t.trim().split(/\s+/).join(',');

test('the nine shipped levels, opened as one link: each shows levelcheck\'s lines and picture', limit, t =>
    inBrowser(t, async page => {
        const dir = scratch();
        try {
            await openEditor(page, '#' + shipped.map(s => 'level=' + words(s)).join('&'));
            assert.equal(await page.eval('document.querySelectorAll("#set .thumb").length'), 9);
            for (let k = 1; k <= 9; k++) {
                await page.eval(`document.querySelectorAll('#set .thumb')[${k - 1}].click()`);
                // The link's words, as the link carries them: the file's numbers in order.
                assert.equal(await textShown(page), words(shipped[k - 1]).replaceAll(',', ' ') + '\n', `nivel${k}.in`);
                await sameAsDesktop(page, `nivel${k}.in`, dir);
            }
        } finally {
            fs.rmSync(dir, { recursive: true, force: true });
        }
    }));

// Texts typed into the text pane, each kept as typed: what levelcheck reports of its reading
// counts as much as its verdict.
const level1 = shipped[0];
const typed = [
    { name: 'no first move wins', text: '0\n100 300 25 25\n300 100 25 25\n' },
    { name: 'the box starts on a loss line', text: '1\n0 300 25 25\n400 300 25 25\n400 100 25 25\n' },
    { name: 'a corner slid past 3 px off the line', text: '2\n100 100 25 25\n400 103 25 25\n600 100 25 25\n600 400 25 25\n' },
    { name: 'an obstacle left of the window, moved to its edge', text: '1\n100 300 25 25\n-40 300 80 25\n0 100 25 25\n' },
    { name: 'a box that wraps round', text: '2\n900 1000 25 25\n1000 1000 25 25\n1100 1000 25 25\n300 1000 25 25\n' },
    { name: 'a count above 20', text: '22\n' + '100 300 25 25\n'.repeat(23) + '700 300 25 25\n' },
    { name: 'text after the exit', text: level1 + 'and more\n' },
    { name: 'a file that ends early', text: '2\n100 450 25 25\n500 450 25 25\n' },
    { name: 'a word that is not a number', text: '2\n100 450 25 25\n500 four 25 25\n' },
    { name: 'a size written with a minus sign', text: '1\n100 100 -25 25\n400 100 25 25\n400 300 25 25\n' },
    { name: 'an empty file', text: '' },
];

test('a table of levels typed into the text pane: each shows levelcheck\'s lines and picture', limit, t =>
    inBrowser(t, async page => {
        const dir = scratch();
        try {
            await openEditor(page);
            for (const c of typed) {
                await type(page, c.text);
                assert.equal(await textShown(page), c.text, c.name);
                await sameAsDesktop(page, c.name, dir);
            }
        } finally {
            fs.rmSync(dir, { recursive: true, force: true });
        }
    }));

test('text typed into the pane is drawn as the game reads it; one read in part is written afresh only when asked', limit, t =>
    inBrowser(t, async page => {
        await openEditor(page);
        await type(page, '1\n100 100 25 25\n400 100 50 25\n400 300 25 25\n');
        await shows(page, frame({ box: rect(100, 100), obstacles: [rect(400, 100, 50, 25)], exit: rect(400, 300) }));
        // A file that ends early: the rest as the reader leaves it, from a zeroed level.
        await type(page, '1 100 100 25 25 400');
        await shows(page, frame({ box: rect(100, 100), obstacles: [rect(400, 0, 0, 0)], exit: rect(0, 0, 0, 0) }));
        assert.match((await answer(page)).err, /the game would read only part of this file/);
        await drag(page, 'mouse', [112, 112], [112, 212]);
        assert.equal(await textShown(page), '1 100 100 25 25 400');
        assert.match(await page.eval('document.getElementById("unread-why").textContent'),
            /^Nothing changed: the text ends after 6 of the 13 numbers the level needs/);
        await page.eval('(document.getElementById("unread-rewrite").click(), true)');
        await page.eval('(document.getElementById("afresh-write").click(), true)');
        await until(page, `document.getElementById('text').value === '1\\n100 100 25 25\\n400 0 0 0\\n0 0 0 0\\n'`, 'the text is not written afresh');
    }));

test('a drag that leaves the level unwinnable shows why, and the four first moves', limit, t =>
    inBrowser(t, async page => {
        const dir = scratch();
        try {
            await openEditor(page);
            assert.match((await sameAsDesktop(page, 'level 1', dir)).out, /^winnable in 3 moves: Right Up Right;/);
            // Obstacle 2, where the box turns up towards the exit's row, dragged out of its column.
            await drag(page, 'mouse', [512, 212], [312, 212]);
            const got = await sameAsDesktop(page, 'obstacle 2 moved', dir);
            assert.match(got.out, /^not winnable;/);
            assert.match(got.out, /cannot be won: no resting place, nor the start, shares a row or a column with the exit's corner/);
            assert.equal(await page.eval('document.getElementById("verdict").textContent'), 'Cannot be won');
        } finally {
            fs.rmSync(dir, { recursive: true, force: true });
        }
    }));

test('a piece dragged off its place and back, time after time: each time the picture is levelcheck\'s', limit, t =>
    inBrowser(t, async page => {
        const dir = scratch();
        try {
            await openEditor(page);
            // Obstacle 2, where the box turns up towards the exit: 100 px left, the level is lost
            // and its marks are others; back, they are those of before, which a worker may have
            // drawn already.
            for (let i = 1; i <= 3; i++) {
                await drag(page, 'mouse', [512, 212], [412, 212]);
                assert.match((await sameAsDesktop(page, `off, ${i}`, dir)).out, /^not winnable;/);
                await drag(page, 'mouse', [412, 212], [512, 212]);
                assert.match((await sameAsDesktop(page, `back, ${i}`, dir)).out, /^winnable in 3 moves/);
            }
        } finally {
            fs.rmSync(dir, { recursive: true, force: true });
        }
    }));

test('the fairness rules\' warnings are listed and outlined on the pieces they name', limit, t =>
    inBrowser(t, async page => {
        // One page pixel to a pixel of the level, so that the outlines' colour is read unblended.
        await page.send('Emulation.setDeviceMetricsOverride', { width: 1300, height: 900, deviceScaleFactor: 1, mobile: false });
        await openEditor(page);
        // Obstacle 2 three pixels below the row of the box and obstacle 1; the exit half off the window.
        await type(page, '2\n100 450 25 25\n500 450 25 25\n300 453 25 25\n790 200 25 25\n');
        const { warnings } = await answer(page);
        assert.deepEqual(warnings.map(w => [w.kind, w.piece]), [['not-whole', 21], ['apart-down', 2], ['apart-down', 2]]);
        // Each warned piece has the warnings' colour in the ring just outside it; the others not.
        const ringed = ([x, y, w, h]) => page.eval(`(() => {
            const d = document.getElementById('overlay').getContext('2d').getImageData(${x - 3}, ${y - 3}, ${w + 6}, ${h + 6}).data;
            let n = 0;
            for (let i = 0; i < d.length; i += 4)
                n += d[i] === 0xff && d[i + 1] === 0x9d && d[i + 2] === 0x1a ? 1 : 0;
            return n;
        })()`);
        for (const [name, r, warned] of [['obstacle 2', [300, 453, 25, 25], true], ['the exit', [790, 200, 10, 25], true],
                                         ['the box', [100, 450, 25, 25], false], ['obstacle 1', [500, 450, 25, 25], false]])
            assert.equal(await ringed(r) > 20, warned, `${name} ${warned ? 'not ' : ''}outlined`);
    }));

// Waits until the box, in the game, rests on one of the level's obstacle corners; gives its place.
async function restsOnCorner(page, level, seconds = 30) {
    const deadline = Date.now() + seconds * 1000;
    for (;;) {
        const seen = await boxSeen(page);
        const on = seen && level.obstacles.find(o => o.x === seen.x && o.y === seen.y);
        if (on)
            return rect(on.x, on.y, level.box.w, level.box.h);
        if (Date.now() > deadline)
            throw fail(await screenshots(page, null, `the box is at ${seen ? str(seen) : 'nowhere'}, on no obstacle's corner`));
        await sleep(20);
    }
}

test('a level made in the editor, opened by its link in the game, is won with the moves the editor shows', limit, t =>
    inBrowser(t, async page => {
        await openEditor(page);
        // Level 1's layout, its exit dragged up above the second obstacle.
        await drag(page, 'mouse', [712, 212], [512, 112]);
        const level = { box: rect(100, 450), obstacles: [rect(500, 450), rect(500, 200)], exit: rect(500, 100) };
        const m = /^winnable in \d+ moves?: ([A-Za-z ]+);/.exec((await answer(page)).out);
        assert.ok(m, 'no winning way shown');
        const way = m[1].trim().split(' ');
        const link = new URL(await page.eval('document.getElementById("play").href'));
        assert.equal(link.pathname, '/index.html');
        await open(page, link.hash);
        await openPlay(page);
        let now = frame(level);
        await shows(page, now);
        for (const [i, arrow] of way.entries()) {
            await move(page, 'Arrow' + arrow, now);
            if (i === way.length - 1)
                break;
            now = frame(level, await restsOnCorner(page, level));
            await shows(page, now);
        }
        await shows(page, picture('you-win.jpg'));
    }));

// A box that wraps round below and right of the window, some 32,000 frames a slide: of the
// checker's answers, among the slowest to make.
const slow = '20\n900 1000 25 25\n' +
    Array.from({ length: 19 }, (_, k) => `${1000 + 100 * (k % 5)} ${1000 + 100 * Math.floor(k / 5)} 25 25\n`).join('') +
    '400 300 25 25\n300 1000 25 25\n';

// The page's workers attached to and told to stop at their next statement, which is their next
// question's; their sessions.
async function heldWorkers(page) {
    const sessions = [];
    const attached = new Promise(resolve => {
        const l = msg => {
            if (msg.sessionId === page.sessionId && msg.method === 'Target.attachedToTarget' && msg.params.targetInfo.type === 'worker')
                sessions.push(msg.params.sessionId);
            if (sessions.length === 2) {
                page.browser.listeners.delete(l);
                resolve();
            }
        };
        page.browser.listeners.add(l);
    });
    await page.send('Target.setAutoAttach', { autoAttach: true, waitForDebuggerOnStart: false, flatten: true });
    await attached;
    for (const w of sessions) {
        await page.browser.send('Debugger.enable', {}, w);
        await page.browser.send('Debugger.pause', {}, w);
    }
    return sessions;
}

test('while the checker works, a drag asks only about where the piece is now, and the last answer is for where it stopped', limit, t =>
    inBrowser(t, async page => {
        await openEditor(page);
        await type(page, slow);
        await answer(page);
        // Each answer shown sets its time, even where its lines are those shown already.
        await page.eval(`(() => {
            window.__answers = 0;
            new MutationObserver(records => { window.__answers += records.length; })
                .observe(document.getElementById('answer'), { attributeFilter: ['data-ms'] });
        })()`);
        await page.eval('document.getElementById("snap").click()');
        // The checker answers sooner than a pointer moves a pixel: both workers are held in the
        // debugger from the first question each takes until the drag has ended.
        const workers = await heldWorkers(page);
        // Obstacle 20, on screen, a pixel a move for 40 moves: 40 levels on the way.
        const moves = 40;
        const from = await onPage(page, [412, 312]), to = await onPage(page, [412 + moves, 312]);
        await mouseDrag(page, from, to, { steps: moves });
        for (const w of workers)
            await page.browser.send('Debugger.resume', {}, w);
        assert.equal((await textShown(page)).split('\n')[21], '440 300 25 25');
        const got = await answer(page), want = desktop(await textShown(page));
        assert.equal(got.out, want.out);
        const shown = await page.eval('window.__answers');
        // Each of the two workers takes the newest place when it is free: held, they took the first
        // two places, and every later one took the place of the one waiting, so that of the 40
        // only the newest was asked about after them; the places left meanwhile go unanswered.
        assert.ok(shown <= 3, `${shown} answers shown for ${moves} places of the piece`);
    }));

test('while a piece is held, the answer waits for the random player\'s share; let go, it is levelcheck\'s word for word', limit, t =>
    inBrowser(t, async page => {
        await openEditor(page);
        await type(page, level1);
        await answer(page);
        await page.eval('document.getElementById("snap").click()');
        const o = level1.trim().split(/\s+/).map(Number).slice(5, 9);
        const mid = [o[0] + o[2] / 2, o[1] + o[3] / 2];
        const mouse = async (type, p, buttons) => {
            const [x, y] = await onPage(page, p);
            await page.send('Input.dispatchMouseEvent', { type, x, y, button: type === 'mouseMoved' && !buttons ? 'none' : 'left', buttons, clickCount: 1 });
        };
        await mouse('mouseMoved', mid, 0);
        await mouse('mousePressed', mid, 1);
        await mouse('mouseMoved', [mid[0] + 3, mid[1]], 1);
        // Back where it was, still held: the level's own text, answered quickly.
        await mouse('mouseMoved', mid, 1);
        const note = '  random arrows: their share comes when the piece is let go';
        const want = desktop(level1);
        assert.match(want.out, /random arrows .* win /, 'level 1 has a random player\'s share');
        await until(page, `document.getElementById('out').textContent.includes('let go') && document.getElementById('text').value === ${JSON.stringify(level1)}`,
            'no answer for the piece held');
        const held = await page.eval(`({ out: document.getElementById('out').textContent, state: document.getElementById('answer').dataset.state })`);
        assert.equal(held.state, 'pending', 'a held piece\'s answer is dimmed');
        // The note stands where the share will.
        assert.equal(held.out, want.out.split('\n').map(l => (/random arrows/.test(l) ? note : l)).join('\n'));
        await mouse('mouseReleased', mid, 0);
        const got = await answer(page);
        assert.equal(got.out, want.out);
    }));
