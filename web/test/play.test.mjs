// The play screen and the won and lost pages, with levels chosen on the page: how a level is
// won and lost, where Backspace leads, and the keyboard's own repeats kept from the game.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { choose, inBrowser, limit, move, openPlay } from './game.mjs';
import { boxX, fingerprint, frame, keeps, levelText, picture, rect, shows, showing, sleep } from './screens.mjs';

// Level k shows which it is by its row: won by Right, Right (a long slide to the obstacle, a
// short one to the exit) and lost by Left.
function numbered(k) {
    const y = 40 + 50 * k;
    return { box: rect(100, y), obstacles: [rect(700, y)], exit: rect(740, y, 30, 30) };
}
const rested = k => frame(numbered(k), rect(700, numbered(k).box.y));
const game = [1, 2, 3].map(k => levelText(numbered(k)));

test('a level won by keys, then the next level on the next menu', limit, t =>
    inBrowser(t, async page => {
        await choose(page, game);
        await openPlay(page);
        await shows(page, frame(numbered(1)));
        await keeps(page, frame(numbered(1)));
        await move(page, 'ArrowRight', frame(numbered(1)), rested(1));
        await keeps(page, rested(1));
        await move(page, 'ArrowRight', rested(1));
        await shows(page, picture('you-win.jpg'));
        await keeps(page, picture('you-win.jpg'));
        await page.tap('Backspace');
        await shows(page, picture('meniu.jpg'));
        await openPlay(page);
        await shows(page, frame(numbered(2)));
    }));

test('a level lost, and Backspace plays it again', limit, t =>
    inBrowser(t, async page => {
        await choose(page, game);
        await openPlay(page);
        await shows(page, frame(numbered(1)));
        await move(page, 'ArrowLeft', frame(numbered(1)));
        await shows(page, picture('you-lost.jpg'));
        await keeps(page, picture('you-lost.jpg'));
        await page.tap('Backspace');
        await shows(page, picture('meniu.jpg'));
        await openPlay(page);
        await shows(page, frame(numbered(1)));
        // and it is the level itself again, with its free first move
        await move(page, 'ArrowRight', frame(numbered(1)), rested(1));
    }));

// Twenty window-sized obstacles make every frame slow to draw, so the box takes its time on
// the way to the loss line; their corners are where it never goes.
const heavy = { box: rect(20, 300), obstacles: Array(20).fill(rect(0, 0, 800, 600)), exit: rect(700, 100) };

test('Backspace while the box slides leads to the menu of the next level', limit, t =>
    inBrowser(t, async page => {
        await choose(page, [levelText(heavy), ...game.slice(1)]);
        await openPlay(page);
        await shows(page, frame(heavy));
        await page.press('ArrowRight');
        await page.release('ArrowRight');
        let x;
        while ((x = await boxX(page, 310)) !== null && x < 60)
            await sleep(2);
        assert.ok(x !== null && x < 700, `the box is at ${x}, not on its way`);
        await page.tap('Backspace');
        // The next level, not the lost page and a replay of this one.
        await shows(page, picture('meniu.jpg'));
        await openPlay(page);
        await shows(page, frame(numbered(2)));
    }));

test("a held key is one press: the browser's repeats never reach the game", limit, t =>
    inBrowser(t, async page => {
        await choose(page, game);
        await openPlay(page);
        await shows(page, frame(numbered(1)));
        // Right held down through the whole slide and long after the box rests on the
        // obstacle's corner, where one more press would send it on to the exit.
        await page.press('ArrowRight');
        const started = Date.now();
        let before = await fingerprint(page), still = 0;
        while (Date.now() - started < 4000 && still < 20) {
            await page.press('ArrowRight', { repeat: true });
            // a second press of a key already down, without the repeat mark
            await page.press('ArrowRight');
            await sleep(30);
            const now = await fingerprint(page);
            still = now === before ? still + 1 : 0;
            before = now;
        }
        await shows(page, rested(1), { seconds: 1 });
        await keeps(page, rested(1));
        await page.release('ArrowRight');
        await keeps(page, rested(1), { times: 5 });
        // A real second press moves on.
        await move(page, 'ArrowRight', rested(1));
        await shows(page, picture('you-win.jpg'));
    }));
