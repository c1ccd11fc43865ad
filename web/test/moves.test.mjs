// How a level went, as the page around the game tells it: the moves the box made against the
// shortest levelcheck finds, said at the win and kept as the best in the level choice; a hint
// that is the first arrow of levelcheck's way from where the box rests; a move taken back from
// play and from the lost page; the way shown; and the on-screen Esc, which holds the game while
// it asks and stands apart from the arrows on a 320 px phone.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { phone, touchDown, touchUp } from './browser.mjs';
import { inBrowser, levelgen, limit, move, open, openPlay, reloading, shippedLevels, solution, state, win } from './game.mjs';
import { boxSeen, frame, levelText, picture, readLevel, rect, shows, str } from './screens.mjs';

const levels = shippedLevels();
const linkOf = text => '#level=' + text.trim().split(/\s+/).join(',');
const told = page => page.eval(`document.getElementById('told').textContent`);
const heard = page => page.eval(`document.getElementById('said').textContent`);
const choice = page => page.eval(`[...document.getElementById('pick').options].map(o => o.textContent)`);
const clickOn = async (page, selector) => {
    const r = await page.eval(`document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect().toJSON()`);
    await page.click(r.x + r.width / 2, r.y + r.height / 2);
};

// Waits until the expression is true in the page; the bound only turns a hang into a failure.
async function until(page, expression, what, seconds = 20) {
    const deadline = Date.now() + seconds * 1000;
    while (!await page.eval(expression)) {
        if (Date.now() > deadline)
            throw new Error(`${what} after ${seconds} s`);
        await new Promise(r => setTimeout(r, 20));
    }
}
const toldAgain = (page, pattern) => until(page, `${pattern}.test(document.getElementById('told').textContent)`,
    `the page did not say ${pattern}`);

// A level file of its own, for levelcheck and the game's reader.
function withFile(text, body) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-moves-'));
    try {
        const file = path.join(dir, 'level.in');
        fs.writeFileSync(file, text);
        return body(file);
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
}
// levelcheck's shortest way for the level with its box moved to `at`: where the box rests.
const wayFrom = (l, at) => withFile(levelText({ ...l, box: rect(at.x, at.y, l.box.w, l.box.h) }), solution);

// Two ways to the exit: Right, Down (2 moves), or round by B, C and D: Down, Right, Down, Left
// (4). Up from B loses at the top edge.
const round = { box: rect(100, 100), obstacles: [rect(400, 100), rect(100, 250), rect(600, 250), rect(600, 400)], exit: rect(400, 400) };
const B = rect(100, 250), C = rect(600, 250), D = rect(600, 400);
const roundWay = ['ArrowDown', 'ArrowRight', 'ArrowDown', 'ArrowLeft'];
// A: a place the exit cannot be reached from (every arrow there loses); E leads on to the exit.
const trap = { box: rect(100, 100), obstacles: [rect(100, 300), rect(400, 100)], exit: rect(400, 400) };
const A = rect(100, 300);

// levelgen's level for these arguments, as the desktop prints it.
function generated(args) {
    const r = spawnSync(levelgen, args, { encoding: 'utf8' });
    assert.equal(r.status, 0, `levelgen ${args.join(' ')}: ${r.stderr}`);
    return withFile(r.stdout, file => ({ level: readLevel(file), way: solution(file) }));
}

// Each won by a way of its own; the words name its moves and levelcheck's shortest.
const wins = [
    { name: 'shipped level 1, by levelcheck\'s way', hash: '', level: levels[1].level, way: levels[1].way, shortest: levels[1].way.length,
      choice: `1 \u2713 won in ${levels[1].way.length} \u2605` },
    { name: 'a linked level, the long way round', hash: linkOf(levelText(round)), level: round,
      way: roundWay, shortest: withFile(levelText(round), solution).length, choice: '1: level 1 of the link \u2713 won in 4' },
    { name: 'a generated level, by levelcheck\'s way', args: ['6', '4', '400'],
      choice: '1: level 1 of the link \u2713 won in 6 \u2605' },
];
for (const w of wins)
    test(`the moves against the shortest said at a win: ${w.name}`, limit, t =>
        inBrowser(t, async page => {
            const g = w.args && generated(w.args);
            const level = g?.level ?? w.level, way = g?.way ?? w.way, shortest = g ? Number(w.args[0]) : w.shortest;
            if (g)
                assert.equal(way.length, shortest, 'levelgen\'s level is not won in its moves');
            await open(page, g ? '#gen=' + w.args.join(',') : w.hash);
            await win(page, w.name, level, way);
            const longer = way.length > shortest;
            const words = `Won in ${way.length} moves \u2014 the shortest is ${shortest}. ` +
                (longer ? 'A shorter way is there to find, another time.' : 'No way is shorter.');
            await until(page, `document.getElementById('told').textContent !== ''`, 'nothing was said of the moves');
            assert.equal(await told(page), words);
            await until(page, `document.getElementById('said').textContent.endsWith(${JSON.stringify(words)})`,
                `the live region did not say "${words}"`);
            assert.equal((await choice(page))[0], w.choice);
        }));

test('the best win is kept: a longer way after a shortest one leaves the star, a reload too', limit, t =>
    inBrowser(t, async page => {
        await open(page, linkOf(levelText(round)));
        await win(page, 'the long way', round, roundWay);
        await toldAgain(page, /^Won in 4 moves/);
        assert.equal((await choice(page))[0], '1: level 1 of the link \u2713 won in 4');
        // An arrow pressed while the box slides changes nothing, and is no move.
        const again = async (way, moves) => {
            await page.tap('r');
            let at = round.box;
            await shows(page, frame(round, at));
            for (const [i, [arrow, rest, during]] of way.entries()) {
                await move(page, arrow, frame(round, at));
                if (during)
                    await page.tap(during);
                await shows(page, i === way.length - 1 ? picture('you-win.jpg') : frame(round, rest));
                at = rest;
            }
            await toldAgain(page, new RegExp(`^Won in ${moves} moves`));
        };
        await again([['ArrowRight', rect(400, 100)], ['ArrowDown']], 2);
        assert.equal((await choice(page))[0], '1: level 1 of the link \u2713 won in 2 \u2605');
        // B to C is a slide of 500 px: the press comes well before its end.
        await again([['ArrowDown', B], ['ArrowRight', C, 'ArrowDown'], ['ArrowDown', D], ['ArrowLeft']], 4);
        assert.equal((await choice(page))[0], '1: level 1 of the link \u2713 won in 2 \u2605');
        await reloading(page, () => page.send('Page.reload'));
        await state(page, 'running');
        assert.equal((await choice(page))[0], '1: level 1 of the link \u2713 won in 2 \u2605');
    }));

// Each hint asked with the box at rest; the arrow is levelcheck's first from that place.
const hints = [
    { name: 'shipped level 2, at its start', level: 2, l: levels[2].level, before: [] },
    { name: 'a linked level, the box off the shortest way', hash: linkOf(levelText(round)), l: round, before: [['ArrowDown', B], ['ArrowRight', C]] },
];
for (const h of hints)
    test(`a hint is the first arrow of levelcheck's way from where the box rests: ${h.name}`, limit, t =>
        inBrowser(t, async page => {
            await open(page, h.hash ?? '');
            if (h.level) {
                await page.eval(`(() => { const s = document.getElementById('pick'); s.value = '${h.level}'; s.dispatchEvent(new Event('change')); })()`);
                await shows(page, frame(h.l));
            } else {
                await openPlay(page);
                await shows(page, frame(h.l));
            }
            let at = h.l.box;
            for (const [arrow, rest] of h.before) {
                await move(page, arrow, frame(h.l, at), frame(h.l, rest));
                at = rest;
            }
            const want = wayFrom(h.l, at)[0].replace('Arrow', '');
            await clickOn(page, '#hint');
            await toldAgain(page, /^Hint: /);
            assert.equal(await told(page), `Hint: ${want}.`);
            assert.equal(await heard(page), `Hint: ${want}.`);
            // Drawn beside the box on the game's band, on the side it points to.
            const mark = await page.eval(`(() => {
                const m = document.getElementById('hint-mark'), s = document.getElementById('stage').getBoundingClientRect();
                const r = m.getBoundingClientRect();
                return { shown: !m.hidden, arrow: getComputedStyle(m, '::after').content, x: (r.left - s.left) / s.width * 800, y: (r.top - s.top) / s.height * 600 };
            })()`);
            assert.ok(mark.shown, 'no arrow drawn');
            assert.equal(mark.arrow, JSON.stringify({ Up: '\u2191', Left: '\u2190', Down: '\u2193', Right: '\u2192' }[want]));
            const [dx, dy] = [mark.x - (at.x + at.w / 2), mark.y - (at.y + at.h / 2)];
            const [wx, wy] = { Up: [0, -1], Left: [-1, 0], Down: [0, 1], Right: [1, 0] }[want];
            assert.ok(Math.hypot(dx, dy) <= 2 * at.w && dx * wx + dy * wy > at.w / 2 && Math.abs(dx * wy - dy * wx) <= 2,
                `the arrow ${want} is drawn at (${mark.x}, ${mark.y}), the box rests at ${str(at)}`);
            // The hint is followed: the box goes where levelcheck's way goes, and the mark goes.
            await move(page, `Arrow${want}`, frame(h.l, at));
            await until(page, `document.getElementById('hint-mark').hidden`, 'the arrow stays drawn after the move');
        }));

test('where the exit can no longer be reached the hint says so; a move taken back there, the hint is there again', limit, t =>
    inBrowser(t, async page => {
        await open(page, linkOf(levelText(trap)));
        await openPlay(page);
        await shows(page, frame(trap));
        await move(page, 'ArrowDown', frame(trap), frame(trap, A));
        await clickOn(page, '#hint');
        await toldAgain(page, /^No way/);
        assert.equal(await told(page), 'No way to the exit from here: restart, or take back a move.');
        assert.equal(await page.eval(`document.getElementById('hint-mark').hidden`), true);
        await clickOn(page, '#back');
        await shows(page, frame(trap));
        await clickOn(page, '#hint');
        await toldAgain(page, /^Hint: /);
        assert.equal(await told(page), `Hint: ${withFile(levelText(trap), solution)[0].replace('Arrow', '')}.`);
    }));

// Taken back from each, the box rests at B again, in the same page, and the level is won from there.
const backs = [
    { name: 'play, the box at rest', to: async page => {
        await move(page, 'ArrowRight', frame(round, B), frame(round, C));
    } },
    { name: 'the lost page', to: async page => {
        await move(page, 'ArrowUp', frame(round, B), picture('you-lost.jpg'));
    } },
];
for (const b of backs)
    test(`a move taken back from ${b.name} puts the box where it rested before, without a reload; the win counts it`, limit, t =>
        inBrowser(t, async page => {
            await open(page, linkOf(levelText(round)));
            await page.eval('window.loadedOnce = true');
            await openPlay(page);
            await shows(page, frame(round));
            assert.equal(await page.eval(`document.getElementById('back').disabled`), true, 'Take back offered before a move');
            await move(page, 'ArrowDown', frame(round), frame(round, B));
            await b.to(page);
            await clickOn(page, '#back');
            await shows(page, frame(round, B));
            assert.equal(await page.eval('window.loadedOnce'), true, 'the page was loaded again');
            assert.equal(await page.eval('document.body.dataset.screen'), 'play');
            await clickOn(page, '#hint');
            await toldAgain(page, /^Hint: /);
            await move(page, 'ArrowRight', frame(round, B), frame(round, C));
            await move(page, 'ArrowDown', frame(round, C), frame(round, D));
            await move(page, 'ArrowLeft', frame(round, D), picture('you-win.jpg'));
            await toldAgain(page, /^Won in /);
            assert.equal(await told(page), 'Won in 4 moves \u2014 the shortest is 2, with 1 hint, 1 move taken back. A shorter way is there to find, another time.');
            assert.equal((await choice(page))[0], '1: level 1 of the link \u2713 won in 4, helped');
        }));

test('Show the way asks, then plays the shortest win from the level\'s start; it is no win of the player\'s', limit, t =>
    inBrowser(t, async page => {
        await open(page, linkOf(levelText(round)));
        await openPlay(page);
        await move(page, 'ArrowDown', frame(round), frame(round, B));
        await clickOn(page, '#show');
        assert.equal(await page.eval(`document.getElementById('show-asking').hidden`), false, 'Show the way did not ask');
        await clickOn(page, '#show-no');
        assert.equal(await page.eval(`document.getElementById('show-asking').hidden`), true);
        await shows(page, frame(round, B));
        await clickOn(page, '#show');
        await clickOn(page, '#show-yes');
        await shows(page, frame(round));
        await shows(page, picture('you-win.jpg'));
        await toldAgain(page, /^The shortest way/);
        assert.equal(await told(page), 'The shortest way, shown: 2 moves.');
        assert.equal((await choice(page))[0], '1: level 1 of the link (furthest)');
    }));

// On a 320 px phone: ↑ pressed and Esc tapped at once on level 1. Behind the question the box
// stays where it was for as many display refreshes as its slide to the edge would take; kept
// playing, it slides on and the level is lost.
test('behind the on-screen Esc\'s question the game waits; Esc stands 16 px or more from every arrow at 320 px', limit, t =>
    inBrowser(t, async page => {
        await phone(page, { width: 320, height: 568, ratio: 2 });
        await open(page);
        const apart = await page.eval(`(() => {
            const e = document.getElementById('escape').getBoundingClientRect();
            return ['Up', 'Left', 'Right', 'Down'].map(k => document.querySelector('.pad button[data-key="' + k + '"]')).map(b => {
                const a = b.getBoundingClientRect();
                const dx = Math.max(a.left - e.right, e.left - a.right, 0), dy = Math.max(a.top - e.bottom, e.top - a.bottom, 0);
                return [b.dataset.key, Math.hypot(dx, dy)];
            });
        })()`);
        assert.equal(apart.length, 4);
        for (const [key, px] of apart)
            assert.ok(px >= 16, `Esc is ${px.toFixed(1)} px from ${key}`);
        await touchDown(page, '.pad button[data-key="P"]');
        await touchUp(page);
        await shows(page, frame(levels[1].level));
        await page.press('ArrowUp');
        await touchDown(page, '#escape');
        await touchUp(page);
        await page.release('ArrowUp');
        await until(page, `!document.getElementById('asking').hidden`, 'the on-screen Esc did not ask');
        const asked = await boxSeen(page);
        assert.ok(asked, 'no box on the canvas when the question came');
        // Frames enough for the whole slide to the top edge, at the page's 1,200 a second.
        const refreshes = Math.ceil(levels[1].level.box.y / 1200 * 60) + 30;
        await page.eval(`new Promise(r => { let n = 0; const f = () => (++n >= ${refreshes} ? r() : requestAnimationFrame(f)); requestAnimationFrame(f); })`);
        assert.deepEqual(await boxSeen(page), asked, 'the box moved behind the question');
        assert.equal(await page.eval('document.body.dataset.screen'), 'play');
        await touchDown(page, '#stay');
        await touchUp(page);
        await shows(page, picture('you-lost.jpg'));
    }));
