// The game on other screens and by touch: scaled to the window, sharp, and played with fingers
// alone on a phone's screen.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { phone, touchDown, touchUp } from './browser.mjs';
import { byTouch, darkenedMenu, inBrowser, limit, open, shippedLevels, win } from './game.mjs';
import { boxColour, exitColour, fail, frame, keeps, levelText, obstacleColour, picture, readPng, rect, screenshots, shows }
    from './screens.mjs';

const keyLabels = ['P', 'H', 'E', 'Backspace', 'Escape', 'Up', 'Down', 'Left', 'Right'];

// Where the game and the page stand, in CSS pixels.
const layout = page => page.eval(`(() => {
    const s = document.getElementById('stage').getBoundingClientRect();
    const buttons = [...document.querySelectorAll('.pad button')].filter(b => b.getClientRects().length)
        .map(b => ({ label: b.dataset.key, w: b.offsetWidth, h: b.offsetHeight, tag: b.tagName }));
    return { w: innerWidth, h: innerHeight, scrollW: document.scrollingElement.scrollWidth,
             scrollH: document.scrollingElement.scrollHeight, stage: s.toJSON(), buttons };
})()`);

const screens = [
    { name: 'a phone, 390 x 844 at twice the pixels', phone: { width: 390, height: 844, ratio: 2 }, buttons: true },
    { name: 'a phone on its side, 844 x 390', phone: { width: 844, height: 390, ratio: 3 }, buttons: true },
    { name: 'a desktop, 1920 x 1080', desktop: { width: 1920, height: 1080, deviceScaleFactor: 1, mobile: false }, bigger: true },
];
for (const s of screens)
    test(`on ${s.name} the game fits whole, 4:3, with no page scroll${s.buttons ? ', and thumb-sized keys' : ''}`, limit, t =>
        inBrowser(t, async page => {
            if (s.phone)
                await phone(page, s.phone);
            else
                await page.send('Emulation.setDeviceMetricsOverride', s.desktop);
            await open(page);
            const l = await layout(page);
            assert.ok(l.scrollW <= l.w && l.scrollH <= l.h, `the page is ${l.scrollW} x ${l.scrollH} in a ${l.w} x ${l.h} window`);
            const st = l.stage;
            assert.ok(st.left >= 0 && st.top >= 0 && st.right <= l.w && st.bottom <= l.h, `the game stands at ${JSON.stringify(st)}`);
            assert.ok(Math.abs(st.width * 3 - st.height * 4) <= 4, `the game is ${st.width} x ${st.height}`);
            if (s.bigger)
                assert.ok(st.width > 1000, `the game stays ${st.width} px wide`);
            if (s.buttons) {
                assert.deepEqual(l.buttons.map(b => b.label).sort(), [...keyLabels].sort());
                for (const b of l.buttons)
                    assert.ok(b.tag === 'BUTTON' && b.w >= 48 && b.h >= 48, `the ${b.label} key is ${b.w} x ${b.h}`);
            } else {
                assert.deepEqual(l.buttons, [], 'on-screen keys shown for a mouse');
            }
            await keeps(page, picture('meniu.jpg'));
        }));

test('at twice the pixels the game is drawn sharp: every pixel one of the level\'s colours', limit, t =>
    inBrowser(t, async page => {
        // One obstacle over the whole window: the play frame holds three colours and nothing else.
        const flat = { box: rect(100, 300), obstacles: [rect(0, 0, 800, 600)], exit: rect(700, 100) };
        await page.send('Emulation.setDeviceMetricsOverride', { width: 1024, height: 900, deviceScaleFactor: 2, mobile: false });
        await open(page, '#level=' + levelText(flat).trim().split(/\s+/).join(','));
        await page.press('p');
        await page.release('p');
        await shows(page, frame(flat));
        const r = await page.eval(`document.getElementById('canvas').getBoundingClientRect().toJSON()`);
        const { data } = await page.send('Page.captureScreenshot', { format: 'png', clip: { ...r, scale: 1 } });
        const shot = readPng('the game on the screen', Buffer.from(data, 'base64'));
        assert.ok(shot.w >= 1600, `the game is ${shot.w} device pixels wide`);
        const colours = [obstacleColour, boxColour, exitColour], near = (a, b) =>
            [16, 8, 0].every(s => Math.abs((a >> s & 255) - (b >> s & 255)) <= 6);
        // The outermost device pixels may be the page's own.
        for (let y = 2; y < shot.h - 2; y++)
            for (let x = 2; x < shot.w - 2; x++) {
                const p = shot.px[y * shot.w + x];
                if (!colours.some(c => near(p, c)))
                    throw fail(await screenshots(page, null,
                        `the screen's pixel (${x}, ${y}) of ${shot.w} x ${shot.h} is #${p.toString(16).padStart(6, '0')}, a blend of the level's colours`));
            }
    }));

test('holding the on-screen P darkens the menu until it is let go; then the level is played', limit, t =>
    inBrowser(t, async page => {
        await phone(page);
        await open(page);
        await touchDown(page, '.pad button[data-key="P"]');
        await shows(page, darkenedMenu());
        await keeps(page, darkenedMenu());
        await touchUp(page);
        const levels = shippedLevels();
        await shows(page, frame(levels[1].level));
    }));

test('the nine shipped levels won by swipes and on-screen keys alone', limit, t =>
    inBrowser(t, async page => {
        const levels = shippedLevels();
        await phone(page);
        await open(page);
        const hand = byTouch(page);
        for (let k = 1; k <= 9; k++) {
            await win(page, levels[k].name, levels[k].level, levels[k].way, hand);
            await hand.press('Backspace');
            await hand.release('Backspace');
            await shows(page, picture('meniu.jpg'));
        }
    }));

// An on-screen key that has the keyboard's focus is a button: Enter or Space on it is one press
// of its key and one release. (Firefox over WebDriver activates no button by a key at all.)
const activations = [{ name: 'Enter', key: 'Enter' }, { name: 'Space', key: ' ' }];
for (const a of activations)
    test(`an on-screen key activated by ${a.name} is pressed and released: help, the menu again, the next level`, limit, t =>
        inBrowser(t, async page => {
            await phone(page);
            await open(page);
            const activate = async key => {
                await page.eval(`document.querySelector('.pad button[data-key="${key}"]').focus()`);
                await page.tap(a.key);
            };
            await activate('H');
            await shows(page, picture('help.jpg'));
            await activate('Backspace');
            await shows(page, picture('meniu.jpg'));
            // Backspace from the help page moves on a level, as on the desktop.
            await activate('P');
            await shows(page, frame(shippedLevels()[2].level));
        }));
