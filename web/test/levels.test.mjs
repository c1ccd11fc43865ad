// Whole games: the nine shipped levels won in one game along levelcheck's shortest ways, and a
// level of one's own played from the page's address.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { test } from 'node:test';

import { choose, inBrowser, limit, move, open, openPlay } from './game.mjs';
import { boxSeen, fail, fingerprint, frame, keeps, levelText, picture, readLevel, rect, root, screenshots, shows, sleep, str, work }
    from './screens.mjs';

const levelcheck = process.env.SLIDEBOX_LEVELCHECK || path.join(work, 'native', 'tools', 'levelcheck', 'levelcheck');
const arrows = { Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight' };

// The shortest win levelcheck finds for a level file, as DOM key names.
function solution(file) {
    const out = execFileSync(levelcheck, [file], { encoding: 'utf8' });
    const m = /winnable in \d+ moves?: ([A-Za-z ]+);/.exec(out);
    assert.ok(m, `levelcheck finds no win for ${file}: ${out}`);
    return m[1].trim().split(/\s+/).map(a => arrows[a]);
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
async function win(page, name, level, way) {
    let now = frame(level);
    await openPlay(page);
    await shows(page, now);
    for (const [i, arrow] of way.entries()) {
        await move(page, arrow, now);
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

test('the nine shipped levels won in order in one game, along the ways levelcheck finds, then level 1 again', limit, t =>
    inBrowser(t, async page => {
        const levels = [];
        for (let k = 1; k <= 9; k++) {
            const file = path.join(root, 'data', `nivel${k}.in`);
            const level = readLevel(file);
            assert.ok(level, `${file} is read only in part`);
            levels[k] = { name: `nivel${k}.in`, level, way: solution(file) };
        }
        await open(page);
        for (let k = 1; k <= 9; k++) {
            await win(page, levels[k].name, levels[k].level, levels[k].way);
            await page.tap('Backspace');
            await shows(page, picture('meniu.jpg'));
        }
        await win(page, 'nivel1.in after nivel9.in', levels[1].level, levels[1].way);
    }));

// One obstacle to the right, the exit below it: Right, then Down.
const mine = { box: rect(150, 200), obstacles: [rect(500, 200)], exit: rect(500, 450, 40, 20) };

test('a level in the address is played and won, and the page links to it', limit, t =>
    inBrowser(t, async page => {
        const words = levelText(mine).trim().split(/\s+/);
        await open(page, '#level=' + words.join(','));
        const rest = frame(mine, rect(500, 200));
        await openPlay(page);
        await shows(page, frame(mine));
        await keeps(page, frame(mine));
        await move(page, 'ArrowRight', frame(mine), rest);
        await move(page, 'ArrowDown', rest);
        await shows(page, picture('you-win.jpg'));
        const href = await page.eval('document.querySelector("#share a").href');
        assert.equal(new URL(href).hash, '#level=' + words.join(','));
    }));

test('level files chosen on the page are levels 1, 2, ..., read byte for byte as the game reads files', limit, t =>
    inBrowser(t, async page => {
        // Tabs and carriage returns are white space to the reader; the second file's count
        // says two obstacles but ends after the first, so its exit is the previous level's.
        const second = { box: rect(100, 500), obstacles: [rect(300, 500)], exit: mine.exit };
        await choose(page, [levelText(mine).replace(/ /g, '\t').replace(/\n/g, '\r\n'),
                            '2\n100 500 25 25\n300 500 25 25\n']);
        await openPlay(page);
        await shows(page, frame(mine));
        await move(page, 'ArrowRight', frame(mine), frame(mine, rect(500, 200)));
        await move(page, 'ArrowDown', frame(mine, rect(500, 200)));
        await shows(page, picture('you-win.jpg'));
        await page.tap('Backspace');
        await shows(page, picture('meniu.jpg'));
        await openPlay(page);
        await shows(page, frame(second));
    }));

test('level files dropped on the game are levels 1, 2, ...', limit, t =>
    inBrowser(t, async page => {
        const second = { box: rect(100, 500), obstacles: [rect(300, 500)], exit: rect(300, 100) };
        await choose(page, [levelText(second), levelText(mine)], 'drop');
        await openPlay(page);
        await shows(page, frame(second));
        await page.tap('Backspace');
        await shows(page, picture('meniu.jpg'));
        await openPlay(page);
        await shows(page, frame(mine));
    }));
