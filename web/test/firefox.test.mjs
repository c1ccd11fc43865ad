// Firefox only, until they join their Chromium scenarios through onBoth (game.mjs): back to a
// level's start by R and by Take back, and the win said against the shortest.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { inBrowser, limit, move, open, openPlay } from './game.mjs';
import { frame, levelText, picture, rect, shows, until } from './screens.mjs';

const firefox = { firefox: true };
// One obstacle to the right, the exit below it: Right, then Down.
const mine = { box: rect(150, 200), obstacles: [rect(500, 200)], exit: rect(500, 450, 40, 20) };
const link = '#level=' + levelText(mine).trim().split(/\s+/).join(',');

// Back to the start of the level from a move made, then the level won: by R, and R again from
// the won page; by Take back, and the win said against the shortest, the move taken back counted.
const backs = [
    { name: 'R restarts the level into its play screen, from the won page too', back: page => page.tap('r'),
      then: async page => {
          await page.tap('r');
          await shows(page, frame(mine));
          assert.equal(await page.eval(`document.getElementById('said').textContent`), 'Playing level 1');
      } },
    { name: 'a move taken back, then the win said against the shortest, the move taken back counted',
      back: page => page.eval(`document.getElementById('back').click()`),
      then: async page => {
          const words = 'Won in 2 moves \u2014 the shortest is 2, 1 move taken back. No way is shorter.';
          await until(page, `document.getElementById('told').textContent === ${JSON.stringify(words)}`, `the win not said as "${words}"`, 10);
      } },
];
for (const b of backs)
    test(`Firefox: ${b.name}`, limit, t =>
        inBrowser(t, async page => {
            await open(page, link);
            await openPlay(page);
            const rest = frame(mine, rect(500, 200));
            await move(page, 'ArrowRight', frame(mine), rest);
            await b.back(page);
            await shows(page, frame(mine));
            await move(page, 'ArrowRight', frame(mine), rest);
            await move(page, 'ArrowDown', rest, picture('you-win.jpg'));
            await b.then(page);
        }, firefox));
