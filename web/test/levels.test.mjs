// Whole games: the nine shipped levels won in one game along levelcheck's shortest ways, and a
// level of one's own played from the page's address.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { byKeys, byTouch, choose, inBrowser, limit, move, onBoth, open, openPlay, playHeld, shippedLevels, state, win } from './game.mjs';
import { frame, keeps, levelText, picture, rect, shows } from './screens.mjs';

test('the nine shipped levels won in order in one game, along the ways levelcheck finds, then level 1 again', limit, t =>
    inBrowser(t, async page => {
        const levels = shippedLevels();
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

// By keys, and by touch: the on-screen keys and a swipe on the game.
const hands = [
    { name: 'by keys', hand: byKeys, coarse: false },
    { name: 'by touch', hand: byTouch, coarse: true },
];
for (const h of hands)
    onBoth(`a level in the address is played and won ${h.name}, and the page links to it`, async page => {
        const hand = h.hand(page);
        const words = levelText(mine).trim().split(/\s+/);
        await open(page, '#level=' + words.join(','));
        const rest = frame(mine, rect(500, 200));
        await openPlay(page, hand);
        await shows(page, frame(mine));
        await keeps(page, frame(mine));
        await move(page, 'ArrowRight', frame(mine), rest, 30, hand);
        await move(page, 'ArrowDown', rest, null, 30, hand);
        await shows(page, picture('you-win.jpg'));
        const href = await page.eval('document.querySelector("#report .link a").href');
        assert.equal(new URL(href).hash, '#level=' + words.join(','));
    }, { coarse: h.coarse });

test('level files chosen on the page are levels 1, 2, ..., read byte for byte as the game reads files', limit, t =>
    inBrowser(t, async page => {
        // Tabs and carriage returns are white space to the reader; the second file's count
        // says two obstacles but ends after the first, so its exit is the previous level's.
        const second = { box: rect(100, 500), obstacles: [rect(300, 500)], exit: mine.exit };
        // The second is read only in part: the game waits until it is chosen so.
        await choose(page, [levelText(mine).replace(/ /g, '\t').replace(/\n/g, '\r\n'),
                            '2\n100 500 25 25\n300 500 25 25\n'], 'picker', { menu: false });
        await playHeld(page);
        await state(page, 'running');
        await shows(page, picture('meniu.jpg'));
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
