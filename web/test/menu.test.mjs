// The menu, the help page and the end of the game, in a real browser.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';

import { address, darkenedMenu, inBrowser, limit, onBoth, open, openPlay, reloading, state } from './game.mjs';
import { frame, keeps, picture, readLevel, root, shows } from './screens.mjs';

const shipped = k => readLevel(path.join(root, 'data', `nivel${k}.in`));

test('the menu shows its picture and keeps it, with the keyboard on the game and no key scrolling the page', limit, t =>
    inBrowser(t, async page => {
        await open(page);
        await keeps(page, picture('meniu.jpg'));
        assert.equal(await page.eval('document.activeElement && document.activeElement.id'), 'canvas');
        // The page is taller than so low a window, so a key the page took would scroll it.
        await page.send('Emulation.setDeviceMetricsOverride', { width: 1024, height: 80, deviceScaleFactor: 1, mobile: false });
        assert.ok(await page.eval('document.scrollingElement.scrollHeight > innerHeight'), 'the page fits a window 80 px high');
        for (const k of ['ArrowDown', ' ', 'PageDown', 'ArrowRight', 'x'])
            await page.tap(k);
        assert.equal(await page.eval('window.scrollY'), 0, 'a key scrolled the page');
        await page.send('Emulation.setDeviceMetricsOverride', { width: 1024, height: 900, deviceScaleFactor: 1, mobile: false });
        await keeps(page, picture('meniu.jpg'));
        // A click elsewhere on the page (on the level's name) gives the game the keyboard back.
        await page.eval('document.getElementById("keys").setAttribute("tabindex", "-1"), document.getElementById("keys").focus()');
        assert.notEqual(await page.eval('document.activeElement.id'), 'canvas');
        const r = await page.eval(`document.getElementById('where').getBoundingClientRect().toJSON()`);
        await page.click(r.x + r.width / 2, r.y + r.height / 2);
        assert.equal(await page.eval('document.activeElement.id'), 'canvas');
    }));

onBoth("'p' held darkens the menu until it is released; then the level is played", async page => {
    await open(page);
    await page.press('p');
    await shows(page, darkenedMenu());
    await keeps(page, darkenedMenu());
    await page.release('p');
    await shows(page, frame(shipped(1)));
    await keeps(page, frame(shipped(1)));
});

test('the help page ignores other keys, and Backspace leads to the menu of the next level', limit, t =>
    inBrowser(t, async page => {
        await open(page);
        await page.press('h');
        await shows(page, darkenedMenu());
        await page.release('h');
        await shows(page, picture('help.jpg'));
        for (const k of ['e', 'p', 'h', 'ArrowUp', 'ArrowLeft', 'Enter', ' '])
            await page.tap(k);
        await keeps(page, picture('help.jpg'));
        await page.tap('Backspace');
        await shows(page, picture('meniu.jpg'));
        // The menu ignores Backspace.
        await page.tap('Backspace');
        await keeps(page, picture('meniu.jpg'));
        await openPlay(page);
        await shows(page, frame(shipped(2)));
    }));

// The menu needs only its own picture: on a slow line it is drawn while the others still come,
// and the help page, asked for before its picture is in, shows that picture once it has come.
test('on a slow line the menu is drawn while the other pictures still come, and H shows the help page once its picture is in', limit, t =>
    inBrowser(t, async page => {
        await page.send('Network.enable');
        await page.send('Network.emulateNetworkConditions', { offline: false, latency: 20, downloadThroughput: 40e3, uploadThroughput: 40e3 });
        await page.goto(address());
        await state(page, 'running', 60);
        await shows(page, picture('meniu.jpg'), { seconds: 60 });
        assert.equal(await page.eval(`document.getElementById('loading').hidden`), false, 'every file was in before the menu was drawn');
        await page.tap('h');
        await shows(page, picture('help.jpg'), { seconds: 60 });
    }));

// Every way out: the page says the game has ended and offers a new game, from level 1; the
// first in Firefox too, its new game by a click.
const ways = [
    { name: 'Escape on the menu', to: async () => {}, key: 'Escape', firefox: true, again: 'click' },
    { name: "'e' on the menu", to: async () => {}, key: 'e' },
    { name: 'Escape on the help page', to: async page => { await page.tap('h'); await shows(page, picture('help.jpg')); }, key: 'Escape' },
    { name: 'Escape while playing', to: async page => { await openPlay(page); await shows(page, frame(shipped(1))); }, key: 'Escape' },
    // the web's closing of the window
    { name: 'the Quit button while playing', to: async page => { await openPlay(page); await shows(page, frame(shipped(1))); },
      click: '#quit' },
    { name: 'the Quit button on the help page', to: async page => { await page.tap('h'); await shows(page, picture('help.jpg')); },
      click: '#quit' },
];
const endedAfter = way => async page => {
    await open(page);
    await way.to(page);
    if (way.key) {
        await page.tap(way.key);
    } else {
        const r = await page.eval(`document.querySelector('${way.click}').getBoundingClientRect().toJSON()`);
        await page.click(r.x + r.width / 2, r.y + r.height / 2);
    }
    await state(page, 'ended');
    const ended = await page.eval(`(() => {
        const e = document.getElementById('ended'), r = e.getBoundingClientRect();
        return { text: e.innerText, visible: !e.hidden && r.width >= 800 && r.height >= 600,
                 focus: document.activeElement.id };
    })()`);
    assert.match(ended.text, /the game has ended/i);
    assert.ok(ended.visible, 'the ended notice does not cover the game');
    assert.equal(ended.focus, 'again');
    // Keys after the end change nothing.
    await page.tap('p');
    assert.equal(await page.eval('document.body.dataset.state'), 'ended');
    // A new game by the key Enter on the button the notice focuses, or by a click on it.
    const again = async () => {
        const r = await page.eval(`document.getElementById('again').getBoundingClientRect().toJSON()`);
        await page.click(r.x + r.width / 2, r.y + r.height / 2);
    };
    await reloading(page, way.again === 'click' ? again : () => page.tap('Enter'));
    await state(page, 'running');
    await shows(page, picture('meniu.jpg'));
    await openPlay(page);
    await shows(page, frame(shipped(1)));
};
for (const way of ways)
    if (way.firefox)
        onBoth(`the ended state after ${way.name}, and a new game`, endedAfter(way));
    else
        test(`the ended state after ${way.name}, and a new game`, limit, t => inBrowser(t, endedAfter(way)));
