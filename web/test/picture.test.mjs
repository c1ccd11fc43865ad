// The editor's picture shows what its lines say, and plays: an answer line's piece selected by a
// click on it and its place marked; the checklist of Designing a level as levelcheck measures
// the nine levels; every handle dragged past its opposite edge; a piece under another reached;
// "Try it" won with levelcheck's moves and lost by a losing arrow, by the game's own rules on
// the editor's picture, stepped through, started again, a move taken back and started from a
// corner; and on a phone, the verdict in view after a drag.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { mouseDrag, phone } from './browser.mjs';
import { inBrowser, limit, solution } from './game.mjs';
import { answer, desktop, drag, fieldsShown, onPage, openEditor, setText, textShown, until } from './editor.mjs';
import { root } from './screens.mjs';

const click = (page, id) => page.eval(`(document.getElementById(${JSON.stringify(id)}).click(), true)`);
const shipped = k => path.join(root, 'data', `nivel${k}.in`);
const linkOf = file => '#level=' + fs.readFileSync(file, 'utf8').trim().split(/\s+/).join(',');
const selectedName = page => page.eval('document.getElementById("selected").textContent');

// The overlay's pixel at a point of the level, as [r, g, b, a].
const overlayAt = (page, [x, y]) => page.eval(`[...document.getElementById('overlay').getContext('2d').getImageData(${x}, ${y}, 1, 1).data]`);
const canvasAt = (page, [x, y]) => page.eval(`[...document.getElementById('canvas').getContext('2d').getImageData(${x}, ${y}, 1, 1).data].slice(0, 3)`);

test('a click on a piece an answer line names selects it; on a place, marks it on the picture', limit, t =>
    inBrowser(t, async page => {
        await openEditor(page, linkOf(shipped(4)));
        const line = 'first move Down: rests on obstacle 4\'s corner (100, 460)';
        assert.ok((await answer(page)).out.includes(line));
        await page.eval(`([...document.querySelectorAll('#out a.ref')].find(a => a.dataset.piece === '4').click(), true)`);
        assert.equal(await selectedName(page), 'Obstacle 4');
        assert.deepEqual(await fieldsShown(page), [100, 460, 25, 25]);
        await page.eval(`([...document.querySelectorAll('#out a.ref')].find(a => a.dataset.place === '100,460').click(), true)`);
        // A ring round the place, of the place mark's white, where nothing else is drawn.
        const ring = [];
        for (let dx = 9; dx <= 16; dx++)
            ring.push(await overlayAt(page, [100 - dx, 460]));
        assert.ok(ring.some(p => p[0] > 200 && p[1] > 200 && p[2] > 200 && p[3] > 200), `no ring left of (100, 460): ${JSON.stringify(ring)}`);
    }));

// What levelcheck's lines say of each rule of Designing a level, read from the desktop program.
function measured(out, warnings) {
    const num = re => Number((re.exec(out) || [0, 0])[1]);
    // Those levelcheck does not flag as too close to see.
    const near = [...out.matchAll(/slides past the corner of obstacle \d+ .*?, \d+ px off its line(?! \(under)/g)];
    const extra = /extra places: (\d+) forward, (\d+) backward/.exec(out) || [0, 0, 0];
    return [
        /first move \w+: a trap:/.test(out),
        num(/tempting traps: (\d+) of/) > 0,
        num(/(\d+) backward decoys?/) > 0,
        num(/blockers: (\d+) resting place/) > 0,
        near.length > 0,
        // levelgen's --extra counts the smaller of the two.
        Math.min(Number(extra[1]), Number(extra[2])) > 0,
        !warnings.some(w => w.kind === 'not-whole'),
    ];
}

test('the checklist of Designing a level, rule by rule, is what levelcheck measures on each of the nine levels', limit, t =>
    inBrowser(t, async page => {
        await openEditor(page, '#' + [1, 2, 3, 4, 5, 6, 7, 8, 9].map(k => linkOf(shipped(k)).slice(1)).join('&'));
        for (let k = 1; k <= 9; k++) {
            await page.eval(`(document.querySelectorAll('#set .thumb')[${k - 1}].click(), true)`);
            const got = await answer(page);
            const want = measured(desktop(fs.readFileSync(shipped(k), 'utf8')).out, got.warnings);
            const list = await page.eval(`[...document.querySelectorAll('#checklist li')].map(li => li.dataset.met === 'true')`);
            assert.deepEqual(list, want, `nivel${k}.in: ${await page.eval('document.getElementById("checklist").textContent')}`);
        }
        // And a level that breaks one: an obstacle off the window's left edge.
        await setText(page, '1\n100 300 25 25\n-40 300 80 25\n0 100 25 25\n');
        await answer(page);
        assert.equal(await page.eval(`document.querySelector('#checklist li:last-child').dataset.met`), 'false');
        assert.match(await page.eval(`document.querySelector('#checklist li:last-child').textContent`), /obstacle 1 not whole in the window/);
    }));

// Obstacle 1 at (300, 300), 100 x 50; each handle dragged 50 px past the opposite edge, on the
// 25-pixel grid: the rectangle comes out turned over, spanning the handle's new place.
const r = [300, 300, 100, 50];
const handles = ['nw', 'n', 'ne', 'e', 'se', 's', 'sw', 'w'];
for (const name of handles)
    test(`the ${name} handle dragged past the opposite edge turns the rectangle over`, limit, t =>
        inBrowser(t, async page => {
            await openEditor(page);
            const text = `1\n100 100 25 25\n${r.join(' ')}\n700 100 25 25\n`;
            await setText(page, text);
            await answer(page);
            await drag(page, 'mouse', [350, 325], [350, 325]);
            assert.equal(await selectedName(page), 'Obstacle 1');
            const l = name.includes('w'), rr = name.includes('e'), tp = name.includes('n'), b = name.includes('s');
            const at = [l ? r[0] : rr ? r[0] + r[2] : r[0] + r[2] / 2, tp ? r[1] : b ? r[1] + r[3] : r[1] + r[3] / 2];
            const move = [l ? r[2] + 50 : rr ? -(r[2] + 50) : 0, tp ? r[3] + 50 : b ? -(r[3] + 50) : 0];
            // Handles sit 6 screen pixels outside the piece, so that its corner stays free.
            const out = [l ? -6 : rr ? 6 : 0, tp ? -6 : b ? 6 : 0];
            const from = (await onPage(page, at)).map((v, i) => v + out[i]);
            const to = (await onPage(page, [at[0] + move[0], at[1] + move[1]])).map((v, i) => v + out[i]);
            await mouseDrag(page, from, to);
            let [x0, y0, x1, y1] = [r[0], r[1], r[0] + r[2], r[1] + r[3]];
            if (l) x0 += move[0];
            if (rr) x1 += move[0];
            if (tp) y0 += move[1];
            if (b) y1 += move[1];
            const want = [Math.min(x0, x1), Math.min(y0, y1), Math.abs(x1 - x0), Math.abs(y1 - y0)];
            assert.equal(await textShown(page), `1\n100 100 25 25\n${want.join(' ')}\n700 100 25 25\n`);
        }));

test('a click on the corner of a selected piece moves it; its handles leave the corner free', limit, t =>
    inBrowser(t, async page => {
        await openEditor(page);
        await drag(page, 'mouse', [512, 212], [512, 212]);
        // The corner pixel shows the piece, not a handle.
        assert.deepEqual(await overlayAt(page, [501, 201]), [0, 0, 0, 0]);
        await drag(page, 'mouse', [501, 201], [551, 201]);
        assert.equal(await textShown(page), '2\n100 450 25 25\n500 450 25 25\n550 200 25 25\n700 200 25 25\n');
    }));

test('a piece under another is reached by a second click and by Tab', limit, t =>
    inBrowser(t, async page => {
        await openEditor(page);
        await setText(page, '2\n100 100 25 25\n300 300 100 100\n320 320 25 25\n700 100 25 25\n');
        await answer(page);
        await drag(page, 'mouse', [330, 330], [330, 330]);
        assert.equal(await selectedName(page), 'Obstacle 2');
        assert.match(await page.eval('document.getElementById("status").textContent'), /obstacle 1 under it/);
        await drag(page, 'mouse', [330, 330], [330, 330]);
        assert.equal(await selectedName(page), 'Obstacle 1');
        await page.tap('Tab');
        assert.equal(await selectedName(page), 'Obstacle 2');
        await page.tap('Tab');
        assert.equal(await selectedName(page), 'The exit');
    }));

// Waits until the try-out's box is no longer sliding, after `moves` accepted arrows.
async function rests(page, moves) {
    await until(page, `document.getElementById('overlay').dataset.moves === '${moves}' && document.getElementById('overlay').dataset.tried !== 'moving'`,
        `the try-out's box did not stop after move ${moves}`);
    return page.eval(`document.getElementById('overlay').dataset.tried`);
}

test('"Try it" wins level 4 with levelcheck\'s moves on the editor\'s picture, and loses by a losing first move', limit, t =>
    inBrowser(t, async page => {
        await openEditor(page, linkOf(shipped(4)));
        const way = solution(shipped(4));
        await click(page, 'try');
        await until(page, `document.body.dataset.trying === 'true'`, 'the try-out did not start');
        for (let i = 0; i < way.length; i++) {
            await page.tap(way[i]);
            const now = await rests(page, i + 1);
            assert.equal(now, i + 1 < way.length ? 'resting' : 'won', `after ${way.slice(0, i + 1).join(' ')}`);
            // The box drawn where it rests: after the first move, on obstacle 4's corner (100, 460).
            if (i === 0)
                assert.deepEqual(await canvasAt(page, [101, 461]), [233, 242, 48]);
        }
        assert.equal(await outcome(page), `Won in ${way.length} moves.`);
        // The text is untouched by play; Escape goes back to editing, the box where the text has it.
        await page.tap('Escape');
        assert.equal(await page.eval(`document.body.dataset.trying ?? 'editing'`), 'editing');
        assert.equal(await textShown(page), fs.readFileSync(shipped(4), 'utf8').trim().split(/\s+/).join(' ') + '\n');
        // Up from the start loses at once, as levelcheck says.
        assert.match((await answer(page)).out, /first move Up: loses at once/);
        await click(page, 'try');
        await page.tap('ArrowUp');
        assert.equal(await rests(page, 1), 'lost');
        assert.equal(await outcome(page), 'Lost.');
        assert.equal(await outcomeColour(page), 'rgb(255, 142, 125)');
    }));

const outcome = page => page.eval('document.getElementById("outcome").textContent');
// The outcome's colour, which must not be the warnings' and the status line's.
async function outcomeColour(page) {
    const [own, status] = await page.eval(`['outcome', 'status'].map(id => getComputedStyle(document.getElementById(id)).color)`);
    assert.notEqual(own, status, 'the outcome in the status line\'s colour');
    return own;
}
const boxColour = [233, 242, 48];

test('"Try it" steps through the checker\'s shortest way with "Next move", from the start or from a corner clicked or tapped', limit, t =>
    inBrowser(t, async page => {
        const way = solution(shipped(4));
        const starts = [
            { name: 'the text\'s start', corner: null, moves: way.length },
            // Where levelcheck's way first rests: the rest of that way is a shortest one.
            { name: 'obstacle 4\'s corner, the way\'s first rest', corner: [100, 460], how: 'mouse', moves: way.length - 1 },
            { name: 'the same corner tapped with a finger', corner: [100, 460], how: 'touch', moves: way.length - 1 },
        ];
        await openEditor(page, linkOf(shipped(4)));
        for (const s of starts) {
            await click(page, 'try');
            await until(page, `document.body.dataset.trying === 'true'`, 'the try-out did not start');
            if (s.corner) {
                // A click a few pixels off the corner picks it.
                await drag(page, s.how, [s.corner[0] + 3, s.corner[1] + 2], [s.corner[0] + 3, s.corner[1] + 2]);
                assert.deepEqual(await canvasAt(page, [s.corner[0] + 1, s.corner[1] + 1]), boxColour, `${s.name}: the box is not there`);
            }
            for (let i = 0; i < s.moves; i++) {
                await click(page, 'try-next');
                assert.equal(await rests(page, i + 1), i + 1 < s.moves ? 'resting' : 'won', `${s.name}: after ${i + 1} moves`);
            }
            assert.equal(await outcome(page), `Won in ${s.moves} moves.`, s.name);
            assert.equal(await outcomeColour(page), 'rgb(155, 226, 138)');
            await page.tap('Escape');
            // The text's box is the text's: a try started elsewhere changes nothing typed.
            assert.equal(await textShown(page), fs.readFileSync(shipped(4), 'utf8').trim().split(/\s+/).join(' ') + '\n', s.name);
        }
    }));

test('"Try it": Backspace takes a move back, R starts again, "Start here" starts from where the box rests, Escape keeps the selection', limit, t =>
    inBrowser(t, async page => {
        const way = solution(shipped(4));
        await openEditor(page, linkOf(shipped(4)));
        await drag(page, 'mouse', [712, 312], [712, 312]);
        assert.equal(await selectedName(page), 'Obstacle 2');
        await click(page, 'try');
        await until(page, `document.body.dataset.trying === 'true'`, 'the try-out did not start');
        const start = [100, 300], first = [100, 460];  // the text's box; where the first move rests
        await page.tap(way[0]);
        await rests(page, 1);
        await page.tap(way[1]);
        await rests(page, 2);
        const steps = [
            { name: 'Backspace: the box back where the first move left it', key: 'Backspace', moves: 1, at: first },
            { name: 'Backspace again: back at the start', key: 'Backspace', moves: 0, at: start },
            { name: 'Backspace with no move taken: nothing', key: 'Backspace', moves: 0, at: start },
            { name: 'a move taken again', key: way[0], moves: 1, at: first },
            { name: 'R: the start again', key: 'r', moves: 0, at: start },
            { name: 'a move after R', key: way[0], moves: 1, at: first },
            { name: '"Start here": no moves, the box where it rests', button: 'try-here', moves: 0, at: first },
            { name: 'a move from the new start', key: way[1], moves: 1, at: null },
            { name: 'R: back to the new start, not the text\'s', key: 'r', moves: 0, at: first },
        ];
        for (const s of steps) {
            if (s.key)
                await page.tap(s.key);
            else
                await click(page, s.button);
            assert.equal(await rests(page, s.moves), 'resting', s.name);
            if (s.at)
                assert.deepEqual(await canvasAt(page, [s.at[0] + 1, s.at[1] + 1]), boxColour, `${s.name}: no box at ${s.at}`);
            for (const other of [start, first].filter(p => p !== s.at))
                assert.notDeepEqual(await canvasAt(page, [other[0] + 1, other[1] + 1]), boxColour, `${s.name}: a box at ${other}`);
        }
        await page.tap('Escape');
        assert.equal(await page.eval(`document.body.dataset.trying ?? 'editing'`), 'editing');
        assert.equal(await selectedName(page), 'Obstacle 2');
        assert.equal(await textShown(page), fs.readFileSync(shipped(4), 'utf8').trim().split(/\s+/).join(' ') + '\n');
    }));

// Slides of one frame, each a move as levelcheck counts them: "Try it" says the count of
// levelcheck's way once it is played.
const oneFrame = [
    { name: 'a win on the arrow\'s first frame', text: '0\n100 100 25 25\n101 100 25 25\n' },
    { name: 'a rest on an obstacle\'s corner on the arrow\'s first frame, then a win', text: '1\n100 100 25 25\n101 100 25 25\n101 300 25 25\n' },
];
for (const c of oneFrame)
    test(`"Try it" counts ${c.name} as a move`, limit, t =>
        inBrowser(t, async page => {
            const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-try-'));
            let way;
            try {
                fs.writeFileSync(path.join(dir, 'level.in'), c.text);
                way = solution(path.join(dir, 'level.in'));
            } finally {
                fs.rmSync(dir, { recursive: true, force: true });
            }
            await openEditor(page, '#level=' + c.text.trim().split(/\s+/).join(','));
            await click(page, 'try');
            await until(page, `document.body.dataset.trying === 'true'`, 'the try-out did not start');
            for (const arrow of way)
                await page.tap(arrow);
            await until(page, `document.getElementById('overlay').dataset.tried === 'won'`, `${way.join(' ')} did not win`);
            const said = await outcome(page);
            assert.equal(/^Won in (\d+) moves?\./.exec(said)?.[1], String(way.length), `${said}, after ${way.join(' ')}`);
        }));

test('on a phone, a drag that makes the level unwinnable shows the verdict and the checklist in view; the hints speak of fingers', limit, t =>
    inBrowser(t, async page => {
        await phone(page);
        await openEditor(page);
        const hint = await page.eval(`[...document.querySelectorAll('.hints > span')].filter(s => getComputedStyle(s).visibility === 'visible').map(s => s.textContent)`);
        assert.equal(hint.length, 1);
        assert.match(hint[0], /with a finger/);
        // Scrolled to the picture's lower part, as an author working on it is.
        await page.eval(`(window.scrollTo(0, document.getElementById('stage').getBoundingClientRect().bottom + scrollY - 844 + 10), true)`);
        await drag(page, 'touch', [512, 212], [312, 212]);
        await answer(page);
        const s = await page.eval(`(() => { const b = document.getElementById('summary').getBoundingClientRect(); return { top: b.top, bottom: b.bottom, text: document.getElementById('summary').textContent }; })()`);
        assert.ok(s.top >= 0 && s.bottom <= 844, `the verdict is out of view: ${JSON.stringify(s)}`);
        assert.match(s.text, /^Cannot be won · checklist \d of 7/);
    }));

test('the warnings are grouped, one line for each kind with its count and first pieces, opened for the rest', limit, t =>
    inBrowser(t, async page => {
        await openEditor(page);
        // Twenty obstacles down the right edge, each cut by it, their corners 1 px apart.
        await setText(page, `20\n100 100 25 25\n${Array.from({ length: 20 }, (_, i) => `${790 - i % 2} ${25 * i} 25 25`).join('\n')}\n700 500 25 25\n`);
        const got = await answer(page);
        assert.ok(got.warnings.length > 20, `only ${got.warnings.length} warnings`);
        const groups = await page.eval(`[...document.querySelectorAll('#warnings > li')].map(li => {
            const s = li.querySelector('summary');
            return s ? { kind: s.dataset.kind, count: Number(s.dataset.count), text: s.textContent, open: li.querySelector('details').open } : { kind: li.dataset.kind, count: 1 };
        })`);
        const kinds = groups.map(g => g.kind);
        assert.equal(new Set(kinds).size, kinds.length, `a kind on two lines: ${kinds}`);
        assert.ok(groups.length <= 5, `${groups.length} lines`);
        assert.equal(groups.reduce((n, g) => n + g.count, 0), got.warnings.length);
        for (const g of groups.filter(g => g.count > 1)) {
            assert.match(g.text, new RegExp(`^${g.count} warnings, .*: (the box|obstacle \\d+|the exit)(, (the box|obstacle \\d+|the exit)){0,2}( and \\d+ more)?$`));
            assert.equal(g.open, false);
        }
    }));

test('while a piece is dragged, the nearest row and column are drawn and their offset said', limit, t =>
    inBrowser(t, async page => {
        await openEditor(page);
        await page.eval(`(document.getElementById('snap').click(), true)`);
        // Obstacle 1 (500, 450) held and moved to (500, 210): 10 px off obstacle 2's row (500, 200),
        // on its column.
        const mouse = async (type, at, buttons) => {
            const [x, y] = await onPage(page, at);
            await page.send('Input.dispatchMouseEvent', { type, x, y, button: type === 'mouseMoved' && !buttons ? 'none' : 'left', buttons, clickCount: 1 });
        };
        await mouse('mouseMoved', [512, 462], 0);
        await mouse('mousePressed', [512, 462], 1);
        for (const y of [400, 300, 222])
            await mouse('mouseMoved', [512, y], 1);
        assert.equal(await page.eval('document.getElementById("status").textContent'), "10 px off obstacle 2's row; on obstacle 2's column");
        // The row's guide across the window, dashed, far from any piece.
        const along = [];
        for (let x = 40; x < 60; x++)
            along.push((await overlayAt(page, [x, 200]))[3]);
        assert.ok(along.some(a => a > 0), 'no guide along the row');
        await mouse('mouseReleased', [512, 222], 0);
        assert.equal(await page.eval('document.getElementById("status").textContent'), '');
        for (let x = 40; x < 60; x++)
            assert.equal((await overlayAt(page, [x, 200]))[3], 0, 'the guide stays after the drag');
    }));
