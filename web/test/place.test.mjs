// The page around the game: the level it says is played, the place kept over a reload and a
// new game, the choice of level, and the keyboard's way through the controls (the restart:
// outcome.test.mjs).
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { inBrowser, limit, move, open, openPlay, shippedLevels, state, win } from './game.mjs';
import { frame, picture, shows } from './screens.mjs';

const levels = shippedLevels();
const where = page => page.eval(`document.getElementById('where').textContent`);

// A reload, waited for until the game's menu is back.
async function reload(page, how) {
    const loaded = new Promise(r => { page.loaded = r; });
    await how();
    await loaded;
    await state(page, 'running');
    await shows(page, picture('meniu.jpg'));
}
const clickOn = async (page, selector) => {
    const r = await page.eval(`document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect().toJSON()`);
    await page.click(r.x + r.width / 2, r.y + r.height / 2);
};

test('a reload resumes at the level reached; the page says which it is', limit, t =>
    inBrowser(t, async page => {
        await open(page);
        assert.equal(await where(page), 'Level 1 of 9');
        await win(page, levels[1].name, levels[1].level, levels[1].way);
        await page.tap('Backspace');
        await shows(page, picture('meniu.jpg'));
        await reload(page, () => page.send('Page.reload'));
        assert.equal(await where(page), 'Level 2 of 9');
        await openPlay(page);
        await shows(page, frame(levels[2].level));
    }));

test('the level choice plays the level chosen; Start again resumes there, From level 1 does not', limit, t =>
    inBrowser(t, async page => {
        await open(page);
        await page.eval(`(() => {
            const s = document.getElementById('pick');
            s.value = '5';
            s.dispatchEvent(new Event('change'));
        })()`);
        await shows(page, frame(levels[5].level));
        assert.equal(await where(page), 'Level 5 of 9');
        await page.tap('Escape');
        await state(page, 'ended');
        await reload(page, () => page.tap('Enter'));  // the focus is on Start again
        assert.equal(await where(page), 'Level 5 of 9');
        await openPlay(page);
        await shows(page, frame(levels[5].level));
        await page.tap('Escape');
        await state(page, 'ended');
        await reload(page, () => clickOn(page, '#first'));
        assert.equal(await where(page), 'Level 1 of 9');
        await openPlay(page);
        await shows(page, frame(levels[1].level));
    }));

test('Tab and Shift+Tab leave the game and reach every control, and back', limit, t =>
    inBrowser(t, async page => {
        await open(page);
        const focused = () => page.eval(`(() => { const a = document.activeElement; return a.id || a.getAttribute('aria-label') || a.tagName; })()`);
        const controls = await page.eval(`[...document.querySelectorAll('button, input, select, a[href], [tabindex]')]
            .filter(e => e.getClientRects().length && !e.disabled).map(e => e.id || e.getAttribute('aria-label') || e.tagName)`);
        assert.equal(await focused(), 'canvas');
        // Round the page to the game again; past the last control the browser's own window
        // has the focus for one press (the body, to the page).
        const round = async shift => {
            const seen = [];
            do {
                await page.tap('Tab', { modifiers: shift ? 8 : 0 });
                seen.push(await focused());
            } while (seen.at(-1) !== 'canvas' && seen.length <= controls.length + 2);
            return seen.filter(f => f !== 'BODY');
        };
        const forward = await round(false);
        assert.deepEqual([...forward].sort(), [...controls].sort(), 'Tab passed by these, then the game');
        const backward = await round(true);
        assert.deepEqual(backward, [...forward.slice(0, -1)].reverse().concat('canvas'), 'Shift+Tab went back the same way');
        // The game never saw the Tabs: the menu is as it was, and P plays level 1.
        await openPlay(page);
        await shows(page, frame(levels[1].level));
    }));
