// The page around the game: the level it says is played, the place kept over a reload and a
// new game, the choice of level, and the keyboard's way through the controls (the restart:
// outcome.test.mjs).
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { inBrowser, limit, move, open, openPlay, reloading, shippedLevels, state, win } from './game.mjs';
import { modifier } from './browser.mjs';
import { until } from './editor.mjs';
import { frame, levelText, picture, shows } from './screens.mjs';

const levels = shippedLevels();
const where = page => page.eval(`document.getElementById('where').textContent`);

// A reload, waited for until the game's menu is back.
async function reload(page, how) {
    await reloading(page, how);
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

// The level moves on with no win: Backspace on the help page, and on the play screen. A reload
// the moment the next level's menu is told keeps that level, told with the screen, not polled.
const movesOn = [
    { name: 'Backspace on the help page', to: async page => {
        await page.tap('h');
        await until(page, `document.body.dataset.screen === 'help'`, 'the help page is not shown');
    } },
    { name: 'Backspace on the play screen', to: page => openPlay(page) },
];
for (const c of movesOn)
    test(`${c.name} moves on a level, and a reload at once resumes there`, limit, t =>
        inBrowser(t, async page => {
            await open(page);
            await c.to(page);
            await page.tap('Backspace');
            await until(page, `document.title.startsWith('Level 2 of 9, menu')`, 'the menu of level 2 is not told');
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

// The page's record of every focus it gets, in order, and of each time it loses the focus to the
// browser's own window ('BODY'): when a Tab leaves the page, the browser may give the focus back
// a moment later by itself, so a look after each press could miss where it went.
const watchFocus = page => page.eval(`(() => {
    const name = e => e.id || e.getAttribute('aria-label') || e.tagName;
    window.focusSeen = [];
    document.addEventListener('focusin', e => focusSeen.push(name(e.target)));
    window.addEventListener('blur', e => { if (e.target === window) focusSeen.push('BODY'); });
})()`);
const focusSeen = page => page.eval('focusSeen');

test('Tab and Shift+Tab leave the game and reach every control, and back', limit, t =>
    inBrowser(t, async page => {
        await open(page);
        const focused = () => page.eval(`(() => { const a = document.activeElement; return a.id || a.getAttribute('aria-label') || a.tagName; })()`);
        const controls = await page.eval(`[...document.querySelectorAll('button, input, select, a[href], [tabindex]')]
            .filter(e => e.getClientRects().length && !e.disabled).map(e => e.id || e.getAttribute('aria-label') || e.tagName)`);
        assert.equal(await focused(), 'canvas');
        await watchFocus(page);
        // Round the page to the game again, each press waited for until the focus has moved;
        // past the last control the browser's own window may have the focus for one press.
        const round = async shift => {
            const from = (await focusSeen(page)).length;
            let seen = [];
            for (let presses = 0; seen.at(-1) !== 'canvas' && presses <= controls.length + 2; presses++) {
                const before = (await focusSeen(page)).length;
                await page.tap('Tab', { modifiers: shift ? modifier.shift : 0 });
                await until(page, `focusSeen.length > ${before}`, `Tab${shift ? ' with Shift' : ''} moved the focus nowhere`);
                // Twice the same is the browser's handing back landing where the press did.
                seen = (await focusSeen(page)).slice(from).filter(f => f !== 'BODY').filter((f, i, a) => f !== a[i - 1]);
            }
            return seen;
        };
        const forward = await round(false);
        assert.deepEqual([...forward].sort(), [...controls].sort(), 'Tab passed by these, then the game');
        const backward = await round(true);
        assert.deepEqual(backward, [...forward.slice(0, -1)].reverse().concat('canvas'), 'Shift+Tab went back the same way');
        // The game never saw the Tabs: the menu is as it was, and P plays level 1.
        await openPlay(page);
        await shows(page, frame(levels[1].level));
    }));

// The place kept and read back: a level picked is kept, and a place found in the browser's
// storage at load is played when it is a level of the game and level 1 when it is not.
const own = '#level=' + levelText(levels[3].level).trim().split(/\s+/).join(',');
const places = [
    { name: 'level 1 picked', pick: 1, plays: 1 },
    { name: 'level 9 picked', pick: 9, plays: 9 },
    { name: 'level 1 kept', kept: '1', plays: 1 },
    { name: 'level 9 kept', kept: '9', plays: 9 },
    { name: 'level 5 kept', kept: '5', plays: 5 },
    { name: 'nothing kept', kept: null, plays: 1 },
    { name: '0 kept', kept: '0', plays: 1 },
    { name: '10 kept', kept: '10', plays: 1 },
    { name: '-9 kept', kept: '-9', plays: 1 },
    { name: '4.5 kept', kept: '4.5', plays: 1 },
    { name: 'words kept', kept: 'nine', plays: 1 },
    { name: "level 9 kept for the address's own level", hash: own, ownKept: { set: own, level: 9 }, plays: 9 },
    { name: 'level 9 kept for another set of own levels', hash: own, ownKept: { set: '#level=1', level: 9 }, plays: 1 },
    { name: 'level 10 kept for the own levels', hash: own, ownKept: { set: own, level: 10 }, plays: 1 },
    { name: 'no JSON kept for the own levels', hash: own, ownKept: '{9', plays: 1 },
];
test('the place is kept and read back for the first and the last level, and a bad one reads as level 1', limit, t =>
    inBrowser(t, async page => {
        await open(page);
        for (const c of places) {
            const hash = c.hash ?? '';
            if (c.pick) {
                // Picked while the game runs: played at once, and kept.
                await page.eval(`(() => {
                    const s = document.getElementById('pick');
                    s.value = '${c.pick}';
                    s.dispatchEvent(new Event('change'));
                })()`);
                await shows(page, frame(levels[c.plays].level));
                await until(page, `document.getElementById('where').textContent === 'Level ${c.plays} of 9'`, `${c.name}: the page does not say level ${c.plays}`);
                assert.equal(await page.eval(`localStorage.getItem('slidebox-level')`), String(c.pick), `${c.name}: the place kept`);
                continue;
            }
            const own = c.ownKept === undefined ? null : typeof c.ownKept === 'string' ? c.ownKept : JSON.stringify(c.ownKept);
            await reloading(page, () => page.eval(`(() => {
                const set = (store, key, v) => v === null ? store.removeItem(key) : store.setItem(key, v);
                set(localStorage, 'slidebox-level', ${JSON.stringify(c.kept ?? null)});
                set(sessionStorage, 'slidebox-own-level', ${JSON.stringify(own)});
                history.replaceState(null, '', location.pathname + ${JSON.stringify(hash)});
                setTimeout(() => location.reload());
            })()`));
            await state(page, 'running');
            await shows(page, picture('meniu.jpg'));
            const mine = c.hash && c.plays === 1;
            assert.equal(await where(page), `Level ${c.plays} of 9${mine ? ': level 1 of the link' : ''}`, c.name);
            assert.equal(await page.eval(`document.getElementById('pick').value`), String(c.plays), c.name);
            await openPlay(page);
            await shows(page, frame(mine ? levels[3].level : levels[c.plays].level));
        }
    }));
