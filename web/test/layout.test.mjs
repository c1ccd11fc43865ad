// The page's layout at the window sizes players have: the game drawn at one size whatever the
// page says below it (a generation's link, a link's report, a file's), nothing scrolled, covered
// or cut, every on-screen key's words inside its key, the ended panel whole on a small phone.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { phone } from './browser.mjs';
import { address, choose, inBrowser, limit, open, openPlay, shippedLevels, state, win } from './game.mjs';
import { until } from './editor.mjs';
import { frame, keeps, levelText, picture, shows } from './screens.mjs';

const levels = shippedLevels();
const words = l => levelText(l).trim().split(/\s+/).join(',');

const sizes = [
    { name: '800 x 600', width: 800, height: 600 },
    { name: '1000 x 760', width: 1000, height: 760 },
    { name: '1280 x 720', width: 1280, height: 720 },
    { name: '1366 x 768', width: 1366, height: 768 },
    { name: '1920 x 1080', width: 1920, height: 1080 },
    { name: 'a 320 x 568 phone', width: 320, height: 568, phone: true },
    { name: 'a 360 x 640 phone', width: 360, height: 640, phone: true },
    { name: 'a 390 x 844 phone', width: 390, height: 844, phone: true },
    // On its side the keys stand beside the game: the game no smaller than before they were
    // made to fit a low phone's band.
    { name: 'a 568 x 320 phone on its side', width: 568, height: 320, phone: true, least: { w: 209, h: 157 } },
    { name: 'a 844 x 390 phone on its side', width: 844, height: 390, phone: true, least: { w: 303, h: 227 } },
];
async function sized(page, s) {
    if (s.phone)
        await phone(page, { width: s.width, height: s.height, ratio: 2 });
    else
        await page.send('Emulation.setDeviceMetricsOverride', { width: s.width, height: s.height, deviceScaleFactor: 1, mobile: false });
}

const stage = page => page.eval(`(() => { const r = document.getElementById('stage').getBoundingClientRect(); return { w: r.width, h: r.height }; })()`);

// The page as it stands: its scroll, every box that scrolls or cuts what it holds, and every
// control shown that is not itself at five of its points (its middle and the middles of its
// edges, clear of rounded corners). A file picker holds more than it shows by design (see
// style.css), and a long level name is cut at the bar's room (its whole in its title).
const faults = page => page.eval(`(() => {
    const shown = e => e.getClientRects().length && getComputedStyle(e).visibility !== 'hidden' && !e.closest('[hidden], dialog:not([open])');
    const name = e => '#' + (e.id || e.dataset.key || e.textContent.trim().slice(0, 24) || e.tagName);
    const found = [];
    const d = document.scrollingElement;
    if (d.scrollWidth > innerWidth || d.scrollHeight > innerHeight)
        found.push('the page scrolls: ' + d.scrollWidth + ' x ' + d.scrollHeight + ' in ' + innerWidth + ' x ' + innerHeight);
    for (const e of document.querySelectorAll('body *')) {
        if (!shown(e) || e.closest('#below, .unseen') || e.tagName === 'CANVAS' || e.tagName === 'INPUT' || e.id === 'where')
            continue;
        if (e.clientWidth <= 1 && e.clientHeight <= 1)
            continue;  // words said to a screen reader only
        const o = getComputedStyle(e);
        if (o.overflowX !== 'visible' || o.overflowY !== 'visible')
            if (e.scrollHeight > e.clientHeight + 0.5 || e.scrollWidth > e.clientWidth + 0.5)
                found.push(name(e) + ' holds ' + e.scrollWidth + ' x ' + e.scrollHeight + ' in ' + e.clientWidth + ' x ' + e.clientHeight);
    }
    for (const e of document.querySelectorAll('button, select, input, a[href]')) {
        if (!shown(e) || e.closest('#below'))
            continue;
        const r = e.getBoundingClientRect();
        const mx = r.left + r.width / 2, my = r.top + r.height / 2;
        for (const [x, y] of [[mx, my], [r.left + 1, my], [r.right - 1, my], [mx, r.top + 1], [mx, r.bottom - 1]]) {
            const at = document.elementFromPoint(x, y);
            if (!at || !(at === e || e.contains(at))) {
                found.push(name(e) + ' at (' + Math.round(x) + ', ' + Math.round(y) + ') is under ' + (at ? name(at) : 'nothing: off the window'));
                break;
            }
        }
    }
    return found;
})()`);

// The report and what a generation found: below the game, reached by scrolling, covering nothing.
const below = page => page.eval(`(() => {
    const r = document.getElementById('below').getBoundingClientRect(), s = document.getElementById('stage').getBoundingClientRect();
    return { top: r.top + scrollY, stageBottom: s.bottom + scrollY, scrolls: document.scrollingElement.scrollHeight > innerHeight,
             links: [...document.querySelectorAll('#below .link')].length };
})()`);
const bottom = page => page.eval(`(() => { scrollTo(0, document.scrollingElement.scrollHeight); return scrollY; })()`);
const controlsBelow = page => page.eval(`(() => {
    const found = [];
    for (const e of document.querySelectorAll('#below button, #below a[href]')) {
        const r = e.getBoundingClientRect();
        if (!e.getClientRects().length || r.bottom < 0 || r.top > innerHeight)
            continue;
        const at = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
        if (!at || !(at === e || e.contains(at)))
            found.push('#' + (e.id || e.textContent.trim().slice(0, 24)) + ' is under ' + (at ? at.id || at.tagName : 'nothing'));
    }
    return found;
})()`);

const own = '#level=' + words(levels[3].level);
const generated = '#gen=5,7,3000,10,--traps,1,--decoys,1&level=' + words(levels[4].level);
for (const s of sizes)
    test(`on ${s.name}: nothing scrolls or is covered, and the game keeps its size after a generation, a link or a file`, limit, t =>
        inBrowser(t, async page => {
            await sized(page, s);
            await open(page);
            assert.deepEqual(await faults(page), [], 'on the shipped levels');
            const size = await stage(page);
            if (s.least)
                assert.ok(size.w >= s.least.w && size.h >= s.least.h, `the game is ${size.w} x ${size.h}, under ${s.least.w} x ${s.least.h}`);
            const ways = [
                { name: 'a generation', to: () => open(page, generated), links: 2 },
                { name: 'a link', to: () => open(page, own), links: 1 },
                { name: 'a file', to: () => choose(page, [levelText(levels[5].level)]), links: 1 },
            ];
            for (const w of ways) {
                await w.to();
                await until(page, `document.querySelectorAll('#below .link').length === ${w.links}`, `${w.name}: no link below the game`);
                assert.deepEqual(await stage(page), size, `${w.name}: the game's size`);
                const b = await below(page);
                assert.ok(b.top >= b.stageBottom && b.scrolls, `${w.name}: the report stands at ${b.top}, the game ends at ${b.stageBottom}`);
                const first = await faults(page);
                assert.deepEqual(first.filter(f => !f.startsWith('the page scrolls')), [], `${w.name}, before scrolling`);
                await bottom(page);
                assert.deepEqual(await controlsBelow(page), [], `${w.name}, scrolled to the report`);
            }
        }));

// Every word of every on-screen key shown, each line of it, within its key.
const labelsOut = page => page.eval(`(() => {
    const out = [];
    for (const b of document.querySelectorAll('.pad button')) {
        if (!b.getClientRects().length)
            continue;
        const k = b.getBoundingClientRect(), walk = document.createTreeWalker(b, NodeFilter.SHOW_TEXT);
        for (let n = walk.nextNode(); n; n = walk.nextNode()) {
            if (!n.textContent.trim())
                continue;
            const range = document.createRange();
            range.selectNodeContents(n);
            for (const r of range.getClientRects())
                if (r.left < k.left - 0.5 || r.right > k.right + 0.5 || r.top < k.top - 0.5 || r.bottom > k.bottom + 0.5)
                    out.push(b.dataset.key + ': "' + n.textContent.trim() + '" at ' + [r.left, r.top, r.right, r.bottom].map(Math.round)
                             + ' in ' + [k.left, k.top, k.right, k.bottom].map(Math.round));
        }
    }
    return out;
})()`);
const screenIs = (page, name) => until(page, `document.body.dataset.screen === '${name}'`, `the page does not follow the game to its ${name} screen`);
const phones = sizes.filter(s => s.phone);
for (const s of phones)
    test(`on ${s.name} every on-screen key's words stand inside it, on every screen`, limit, t =>
        inBrowser(t, async page => {
            await sized(page, s);
            await open(page);
            const seen = {};
            const look = async name => {
                await screenIs(page, name);
                seen[name] = await labelsOut(page);
            };
            await look('menu');
            await page.tap('h');
            await look('help');
            await page.tap('Backspace');
            await shows(page, picture('meniu.jpg'));
            await openPlay(page);
            await look('play');
            await page.tap('ArrowDown');  // level 2's box down to the edge
            await shows(page, picture('you-lost.jpg'));
            await look('lost');
            await page.tap('Backspace');
            await shows(page, picture('meniu.jpg'));
            await win(page, levels[2].name, levels[2].level, levels[2].way);
            await look('won');
            assert.deepEqual(seen, { menu: [], help: [], play: [], lost: [], won: [] });
        }));

// The panel over the game when it has ended: every line and button of it inside it and the window.
for (const s of phones)
    test(`on ${s.name} the ended panel shows whole`, limit, t =>
        inBrowser(t, async page => {
            await sized(page, s);
            await open(page);
            await page.tap('Escape');
            await state(page, 'ended');
            const p = await page.eval(`(() => {
                const e = document.getElementById('ended'), r = e.getBoundingClientRect();
                const out = [...e.querySelectorAll('p, button')].map(c => ({ c, b: c.getBoundingClientRect() }))
                    .filter(({ b }) => b.top < r.top - 0.5 || b.bottom > r.bottom + 0.5 || b.left < r.left - 0.5 || b.right > r.right + 0.5
                                       || b.top < 0 || b.bottom > innerHeight || b.left < 0 || b.right > innerWidth)
                    .map(({ c, b }) => '"' + c.textContent.trim() + '" at ' + [b.left, b.top, b.right, b.bottom].map(Math.round));
                return { content: e.scrollHeight, room: e.clientHeight, out };
            })()`);
            assert.deepEqual(p.out, [], `the panel is ${p.room} px tall for ${p.content} px`);
            assert.ok(p.content <= p.room, `the panel is ${p.room} px tall for ${p.content} px`);
        }));

// The level choice at its longest mark, level 9 won and the furthest reached: the choice as wide
// as the same choice sized by the browser to its longest option, so that none is cut.
test('the level choice shows its longest mark whole', limit, t =>
    inBrowser(t, async page => {
        await open(page);
        await page.eval(`localStorage.setItem('slidebox-progress', JSON.stringify({ furthest: 9, won: [9] })), localStorage.setItem('slidebox-level', '9')`);
        await open(page);
        const c = await page.eval(`(() => {
            const s = document.getElementById('pick'), c = s.cloneNode(true);
            c.removeAttribute('id');
            c.style.width = 'auto';
            s.after(c);
            const need = c.getBoundingClientRect().width;
            c.remove();
            return { has: s.getBoundingClientRect().width, need, text: s.selectedOptions[0].textContent };
        })()`);
        assert.equal(c.text, '9 \u2713 won (furthest)');
        assert.ok(c.has >= c.need, `the choice is ${c.has} px wide for "${c.text}", which needs ${c.need}`);
    }));

// Stepping through the closed choice with the arrows only shows a level; Enter plays it.
test('an arrow on the closed level choice starts no level; Enter starts the one shown', limit, t =>
    inBrowser(t, async page => {
        await open(page);
        await page.eval(`document.getElementById('pick').focus()`);
        await page.tap('ArrowDown');
        assert.equal(await page.eval(`document.getElementById('pick').value`), '2', 'the arrow did not step the choice');
        await keeps(page, picture('meniu.jpg'));
        assert.equal(await page.eval(`document.getElementById('where').textContent`), 'Level 1 of 9');
        await page.tap('Enter');
        await shows(page, frame(levels[2].level));
        assert.equal(await page.eval(`document.getElementById('where').textContent`), 'Level 2 of 9');
    }));

// The choice of a new level, opened by its button: Tab and Shift+Tab go round its own controls
// alone (the browser's window may hold the focus for a press), Escape closes it, and the game
// never sees that Escape.
test('the New level choice keeps Tab inside it, and Escape closes it, the game playing on', limit, t =>
    inBrowser(t, async page => {
        await open(page);
        await until(page, `document.getElementById('new-level')`, 'the choice of a new level is not in');
        const b = await page.eval(`document.getElementById('new-open').getBoundingClientRect().toJSON()`);
        await page.click(b.x + b.width / 2, b.y + b.height / 2);
        await until(page, `document.getElementById('new').open && document.getElementById('new').contains(document.activeElement)`, 'the choice did not open with the focus in it');
        await page.eval(`(() => {
            window.focusSeen = [];
            document.addEventListener('focusin', e => focusSeen.push(e.target.closest('#new') ? 'in' : e.target.id || e.target.tagName));
            window.addEventListener('blur', e => { if (e.target === window) focusSeen.push('BODY'); });
        })()`);
        for (const shift of [0, 0, 0, 0, 0, 0, 0, 8, 8, 8, 8, 8, 8, 8]) {
            const before = await page.eval('focusSeen.length');
            await page.tap('Tab', { modifiers: shift });
            await until(page, `focusSeen.length > ${before}`, 'Tab moved the focus nowhere');
        }
        const seen = await page.eval('focusSeen');
        assert.deepEqual(seen.filter(f => f !== 'in' && f !== 'BODY'), [], `Tab went out of the choice: ${seen.join(' ')}`);
        await page.tap('Escape');
        await until(page, `!document.getElementById('new').open`, 'Escape did not close the choice');
        assert.equal(await page.eval('document.body.dataset.state'), 'running');
        await keeps(page, picture('meniu.jpg'));
    }));

// A link read only in part holds the game: its keys do nothing yet, and say so, and the hold is
// said in the live region. An empty link, played as read, is won before a move: never kept as won.
test('a held link labels its keys as doing nothing and says the hold; its empty level won at once is not kept as won', limit, t =>
    inBrowser(t, async page => {
        await phone(page);
        await page.goto(address('#level='));
        await state(page, 'held');
        const held = await page.eval(`(() => ({
            keys: [...document.querySelectorAll('.pad button:not(#escape)')].map(b => [b.dataset.key, b.classList.contains('idle'), b.getAttribute('aria-label')]),
            said: document.getElementById('said').textContent, words: document.getElementById('held-words').textContent }))()`);
        for (const [key, idle, label] of held.keys)
            assert.ok(idle && label === `${key}, does nothing here`, `the ${key} key while held: ${idle ? 'dimmed' : 'lit'}, "${label}"`);
        assert.ok(held.words.length > 0);
        assert.equal(held.said, held.words);
        await page.eval(`document.getElementById('as-read').click()`);
        await state(page, 'running');
        await shows(page, picture('meniu.jpg'));
        await openPlay(page);
        await shows(page, picture('you-win.jpg'));
        await screenIs(page, 'won');
        const kept = await page.eval(`(() => ({ choice: document.getElementById('pick').options[0].textContent,
            progress: sessionStorage.getItem('slidebox-own-progress') }))()`);
        assert.doesNotMatch(kept.choice, /won/, 'the level choice marks it won');
        assert.ok(!kept.progress || !JSON.parse(kept.progress).won.includes(1), `kept: ${kept.progress}`);
    }));

// The window's title follows the level and the screen.
test("the page's title says the level and the screen", limit, t =>
    inBrowser(t, async page => {
        await open(page);
        const title = want => until(page, `document.title === ${JSON.stringify(want)}`, `the title is not "${want}"`);
        await title('Level 1 of 9, menu \u00b7 Slidebox');
        await page.tap('h');
        await title('Level 1 of 9, help \u00b7 Slidebox');
        await page.tap('Backspace');
        await title('Level 2 of 9, menu \u00b7 Slidebox');
        await openPlay(page);
        await title('Level 2 of 9, playing \u00b7 Slidebox');
        await page.tap('ArrowDown');
        await title('Level 2 of 9, lost \u00b7 Slidebox');
        await page.tap('Escape');
        await title('The game has ended \u00b7 Slidebox');
    }));
