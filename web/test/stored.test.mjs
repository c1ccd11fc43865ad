// What the page keeps in the browser, poisoned: a value of the wrong type, out of range, too
// many levels, not base64, bad JSON. Each is dropped with a line on the page, and the game
// plays the shipped levels from level 1 as if nothing had been kept.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { inBrowser, limit, open, openPlay, reloading, shippedLevels, state } from './game.mjs';
import { frame, picture, shows } from './screens.mjs';

const levels = shippedLevels();
const level = { levels: [{ name: 'mine.in', data: btoa('0 100 300 25 25 700 300 25 25\n') }], left: [] };
const poisons = [
    { name: 'a level reached that is a word', local: { 'slidebox-level': '"seven"' } },
    { name: 'a level reached beyond nine', local: { 'slidebox-level': '12' } },
    { name: 'a level reached of 3.5', local: { 'slidebox-level': '3.5' } },
    { name: 'a level reached that is not JSON', local: { 'slidebox-level': '{' } },
    { name: 'levels won as a string', local: { 'slidebox-progress': JSON.stringify({ furthest: 3, won: '1,2' }) } },
    { name: 'a level won twice', local: { 'slidebox-progress': JSON.stringify({ furthest: 3, won: [1, 1] }) } },
    { name: 'ten levels won', local: { 'slidebox-progress': JSON.stringify({ furthest: 9, won: [1, 2, 3, 4, 5, 6, 7, 8, 9, 10] }) } },
    { name: 'a furthest level of 0', local: { 'slidebox-progress': JSON.stringify({ furthest: 0, won: [] }) } },
    { name: "own levels whose 'left' is a string", session: { 'slidebox-levels': JSON.stringify({ ...level, left: 'x' }) } },
    { name: "own levels whose 'left' is an object", session: { 'slidebox-levels': JSON.stringify({ ...level, left: { a: 1 } }) } },
    { name: 'an own level whose name is a number', session: { 'slidebox-levels': JSON.stringify({ levels: [{ ...level.levels[0], name: 5 }], left: [] }) } },
    { name: 'twenty own levels', session: { 'slidebox-levels': JSON.stringify({ levels: Array(20).fill(level.levels[0]), left: [] }) } },
    { name: 'an own level that is not base64', session: { 'slidebox-levels': JSON.stringify({ levels: [{ name: 'a', data: '%%%' }], left: [] }) } },
    { name: 'own levels as null JSON', session: { 'slidebox-levels': 'null' } },
];

test('every stored value the page did not write is dropped with a line on the page, and the game plays', limit, t =>
    inBrowser(t, async page => {
        await open(page);
        for (const p of poisons) {
            await page.eval(`(() => {
                localStorage.clear();
                sessionStorage.clear();
                for (const [k, v] of Object.entries(${JSON.stringify(p.local ?? {})}))
                    localStorage.setItem(k, v);
                for (const [k, v] of Object.entries(${JSON.stringify(p.session ?? {})}))
                    sessionStorage.setItem(k, v);
            })()`);
            await reloading(page, () => page.send('Page.reload'));
            await state(page, 'running');
            await shows(page, picture('meniu.jpg'));
            const seen = await page.eval(`({
                dropped: [...document.querySelectorAll('.dropped')].map(e => e.textContent),
                where: document.getElementById('where').textContent,
                shipped: document.getElementById('shipped').hidden,
                kept: [...Object.keys(${JSON.stringify(p.local ?? {})})].map(k => localStorage.getItem(k))
                    .concat(Object.keys(${JSON.stringify(p.session ?? {})}).map(k => sessionStorage.getItem(k))),
            })`);
            assert.equal(seen.dropped.length, 1, `${p.name}: ${JSON.stringify(seen.dropped)}`);
            assert.match(seen.dropped[0], /kept in this browser was not one the page writes, and was dropped\.$/, p.name);
            assert.equal(seen.where, 'Level 1 of 9', p.name);
            assert.equal(seen.shipped, true, `${p.name}: own levels are played`);
            assert.ok(seen.kept.every(v => v === null), `${p.name}: the value is still kept`);
        }
        // And the game is whole: level 1 is played.
        await openPlay(page);
        await shows(page, frame(levels[1].level));
    }));

test('stored values the page writes are read back as written: no line, the place, the marks, the levels', limit, t =>
    inBrowser(t, async page => {
        await open(page);
        await page.eval(`(() => {
            localStorage.setItem('slidebox-level', '4');
            localStorage.setItem('slidebox-progress', JSON.stringify({ furthest: 5, won: [1, 3] }));
        })()`);
        await reloading(page, () => page.send('Page.reload'));
        await state(page, 'running');
        const seen = await page.eval(`({
            dropped: document.querySelectorAll('.dropped').length,
            where: document.getElementById('where').textContent,
            choice: [...document.getElementById('pick').options].map(o => o.textContent),
        })`);
        assert.deepEqual(seen, { dropped: 0, where: 'Level 4 of 9',
            choice: ['1 \u2713 won', '2', '3 \u2713 won', '4', '5 (furthest)', '6', '7', '8', '9'] });
        await page.eval(`sessionStorage.setItem('slidebox-levels', ${JSON.stringify(JSON.stringify(level))})`);
        await reloading(page, () => page.send('Page.reload'));
        await state(page, 'running');
        assert.equal(await page.eval(`document.getElementById('where').textContent`), 'Level 1 of 9: mine.in');
    }));
