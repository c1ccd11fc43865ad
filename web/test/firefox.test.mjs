// A second engine: the core of the game in headless Firefox over WebDriver BiDi: the menu,
// a level won by keys, a level won by touch, a broken link's message and its hold, Restart
// into play, a move taken back and the win said against the shortest, a new game after the end.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { address, byKeys, byTouch, darkenedMenu, inBrowser, limit, move, open, openPlay, playHeld, reloading, state } from './game.mjs';
import { frame, keeps, levelText, picture, rect, shows, sleep } from './screens.mjs';

const firefox = { firefox: true };
// One obstacle to the right, the exit below it: Right, then Down.
const mine = { box: rect(150, 200), obstacles: [rect(500, 200)], exit: rect(500, 450, 40, 20) };
const link = '#level=' + levelText(mine).trim().split(/\s+/).join(',');

test('Firefox: the menu, darkened while P is held, then the level', limit, t =>
    inBrowser(t, async page => {
        await open(page);
        await keeps(page, picture('meniu.jpg'));
        await page.press('p');
        await shows(page, darkenedMenu());
        await page.release('p');
        await shows(page, picture('joker.jpg'), { area: rect(0, 0, 90, 90) });
    }, firefox));

const hands = [
    { name: 'by keys', hand: byKeys, coarse: false },
    { name: 'by touch: the on-screen keys and a swipe', hand: byTouch, coarse: true },
];
for (const h of hands)
    test(`Firefox: a level won ${h.name}`, limit, t =>
        inBrowser(t, async page => {
            const hand = h.hand(page);
            await open(page, link);
            await openPlay(page, hand);
            await shows(page, frame(mine));
            const rest = frame(mine, rect(500, 200));
            await move(page, 'ArrowRight', frame(mine), rest, 30, hand);
            await move(page, 'ArrowDown', rest, null, 30, hand);
            await shows(page, picture('you-win.jpg'));
        }, { firefox: true, coarse: h.coarse }));

test("Firefox: a broken link's message", limit, t =>
    inBrowser(t, async page => {
        await page.goto(address('#level=abc'));
        await state(page, 'held');
        const said = await page.eval(`[...document.querySelectorAll('#report .said')].map(e => e.textContent)`);
        assert.deepEqual(said, ['level 1 of the link: the game cannot read this link: the obstacle count is "abc" on line 1, ' +
            "not a number or out of range for its field; reading stops after 0 of 1 numbers; it would keep the previous level's values for the whole level"]);
        await playHeld(page);
        await state(page, 'running');
        await shows(page, picture('meniu.jpg'));
    }, firefox));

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
          for (const until = Date.now() + 10000; await page.eval(`document.getElementById('told').textContent`) !== words && Date.now() < until;)
              await sleep(20);
          assert.equal(await page.eval(`document.getElementById('told').textContent`), words);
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

test('Firefox: the game ended by Escape, started again by its button, a reload away', limit, t =>
    inBrowser(t, async page => {
        await open(page, link);
        await page.tap('Escape');
        await state(page, 'ended');
        const r = await page.eval(`document.getElementById('again').getBoundingClientRect().toJSON()`);
        await reloading(page, () => page.click(r.x + r.width / 2, r.y + r.height / 2));
        await state(page, 'running');
        await shows(page, picture('meniu.jpg'));
        await openPlay(page);
        await shows(page, frame(mine));
    }, firefox));
