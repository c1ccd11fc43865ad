// The page as a player meets it around the game's screens: Restart and the level choice straight
// into play, a win kept the moment the won page shows, the end of the nine, the marks of the
// level choice, the on-screen keys' words and Escape's question, the live region's words, and a
// 320 x 568 phone.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { phone, touchDown, touchUp } from './browser.mjs';
import { inBrowser, limit, move, onBoth, open, openPlay, reloading, shippedLevels, state, win } from './game.mjs';
import { until } from './editor.mjs';
import { frame, keeps, levelText, picture, rect, shows } from './screens.mjs';

const levels = shippedLevels();
const where = page => page.eval(`document.getElementById('where').textContent`);
const screen = page => page.eval(`document.body.dataset.screen`);
const clickOn = async (page, selector) => {
    const r = await page.eval(`document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect().toJSON()`);
    await page.click(r.x + r.width / 2, r.y + r.height / 2);
};
const choice = page => page.eval(`[...document.getElementById('pick').options].map(o => o.textContent)`);
const pick = (page, k) => page.eval(`(() => {
    const s = document.getElementById('pick');
    s.value = '${k}';
    s.dispatchEvent(new Event('change'));
})()`);
// A loss at the first move: level 3's box sent down.
async function lose(page) {
    await openPlay(page);
    await shows(page, frame(levels[3].level));
    await move(page, 'ArrowDown', frame(levels[3].level), picture('you-lost.jpg'));
}

// From every screen, Restart (the button, R, the level choice) is level 2's play screen with the
// box at its start, with no reload, and its free first move is there to make.
const from = [
    { name: 'its menu', to: async () => {} },
    { name: 'the help page', to: async page => { await page.tap('h'); await shows(page, picture('help.jpg')); } },
    { name: 'the level, the box moved', to: async page => {
        await openPlay(page);
        await move(page, levels[2].way[0], frame(levels[2].level));
    } },
    { name: 'the lost page', to: async page => {
        await openPlay(page);
        await move(page, 'ArrowDown', frame(levels[2].level), picture('you-lost.jpg'));
    } },
    { name: 'the won page', to: async page => {
        await win(page, levels[2].name, levels[2].level, levels[2].way);
    } },
];
// The key R in Firefox too.
const hows = [
    { name: 'the Restart button', how: page => clickOn(page, '#restart') },
    { name: 'the key R', how: page => page.tap('r'), firefox: true },
    { name: 'the level choice', how: page => pick(page, 2) },
];
const restarts = h => async page => {
    await open(page);
    await page.tap('Backspace');  // nothing on the menu
    await page.tap('h');
    await shows(page, picture('help.jpg'));
    await page.tap('Backspace');
    await shows(page, picture('meniu.jpg'));
    await page.eval(`window.loadedOnce = true`);
    for (const f of from) {
        await f.to(page);
        await h.how(page);
        await shows(page, frame(levels[2].level));
        assert.equal(await where(page), 'Level 2 of 9', `after ${f.name}`);
        assert.equal(await screen(page), 'play', `after ${f.name}`);
        assert.equal(await page.eval('window.loadedOnce'), true, `the page was loaded again from ${f.name}`);
        // Back to level 2's menu for the next: its Backspace on the lost page replays it.
        await move(page, 'ArrowDown', frame(levels[2].level), picture('you-lost.jpg'));
        await page.tap('Backspace');
        await shows(page, picture('meniu.jpg'));
    }
    await pick(page, 5);
    await shows(page, frame(levels[5].level));
    assert.equal(await where(page), 'Level 5 of 9');
};
for (const h of hows) {
    const name = `${h.name} puts the player in level 2's play screen, from every screen, without a reload`;
    if (h.firefox)
        onBoth(name, restarts(h));
    else
        test(name, limit, t => inBrowser(t, restarts(h)));
}

test('a win is kept the moment the won page shows: a reload there goes on to the next level; the choice marks it', limit, t =>
    inBrowser(t, async page => {
        await open(page);
        assert.deepEqual(await choice(page), ['1 (furthest)', '2', '3', '4', '5', '6', '7', '8', '9']);
        await win(page, levels[1].name, levels[1].level, levels[1].way);
        await reloading(page, () => page.send('Page.reload'));
        await state(page, 'running');
        await shows(page, picture('meniu.jpg'));
        assert.equal(await where(page), 'Level 2 of 9');
        assert.deepEqual(await choice(page), ['1 \u2713 won in 3 \u2605', '2 (furthest)', '3', '4', '5', '6', '7', '8', '9']);
        // Picking a level plays it, but is no level reached, and a loss marks nothing.
        await pick(page, 6);
        await shows(page, frame(levels[6].level));
        await move(page, 'ArrowDown', frame(levels[6].level));
        await reloading(page, () => page.send('Page.reload'));
        await state(page, 'running');
        assert.equal(await where(page), 'Level 6 of 9');
        assert.deepEqual(await choice(page), ['1 \u2713 won in 3 \u2605', '2 (furthest)', '3', '4', '5', '6', '7', '8', '9']);
        // Backspace from a level's play screen moves on: the next level reached in the game's course.
        await openPlay(page);
        await page.tap('Backspace');
        await shows(page, picture('meniu.jpg'));
        assert.deepEqual(await choice(page), ['1 \u2713 won in 3 \u2605', '2', '3', '4', '5', '6', '7 (furthest)', '8', '9']);
    }));

// The progress of the shipped levels as the page writes it, eight won but one; then that one is won.
const sets = [
    { name: 'the shipped levels', hash: '', level: 9, store: (won, at) => `localStorage.setItem('slidebox-level', '${at}');
        localStorage.setItem('slidebox-progress', JSON.stringify({ furthest: 9, won: ${JSON.stringify(won)} }))` },
    { name: 'a set of one\'s own, from a link', level: 1,
      hash: '#level=' + levelText({ box: rect(150, 200), obstacles: [rect(500, 200)], exit: rect(500, 450, 40, 20) }).trim().split(/\s+/).join(','),
      store: (won, at) => `sessionStorage.setItem('slidebox-own-level', JSON.stringify({ set: location.hash, level: ${at} }));
        sessionStorage.setItem('slidebox-own-progress', JSON.stringify({ set: location.hash, furthest: 9, won: ${JSON.stringify(won)} }))` },
];
// After the last win: Start again forgets every win; a reload keeps them all.
const endings = [
    { name: 'and starts again', then: async (page, s) => {
        await clickOn(page, '#anew');
        await shows(page, frame(s.hash ? { box: rect(150, 200), obstacles: [rect(500, 200)], exit: rect(500, 450, 40, 20) } : levels[1].level));
        assert.equal(await page.eval(`document.getElementById('finished').hidden`), true);
        assert.equal((await choice(page)).filter(o => o.includes('\u2713 won')).length, 0);
    } },
    { name: 'and a reload keeps all nine won', then: async (page, s) => {
        await reloading(page, () => page.send('Page.reload'));
        await state(page, 'running');
        await shows(page, picture('meniu.jpg'));
        assert.equal((await choice(page)).filter(o => o.includes('\u2713 won')).length, 9);
    } },
];
for (const [s, e] of sets.flatMap(s => endings.map(e => [s, e])))
    test(`the last of nine levels won, ${s.name}: the page says "All nine levels won" ${e.name}`, limit, t =>
        inBrowser(t, async page => {
            const won = [1, 2, 3, 4, 5, 6, 7, 8, 9].filter(k => k !== s.level);
            await open(page, s.hash);
            await page.eval(s.store(won, s.level));
            await reloading(page, () => page.send('Page.reload'));
            await state(page, 'running');
            await shows(page, picture('meniu.jpg'));
            assert.equal(await where(page), s.hash ? 'Level 1 of 9: level 1 of the link' : 'Level 9 of 9');
            assert.equal(await page.eval(`document.getElementById('finished').hidden`), true);
            if (s.hash) {
                const mine = { box: rect(150, 200), obstacles: [rect(500, 200)], exit: rect(500, 450, 40, 20) };
                await win(page, 'the link', mine, ['ArrowRight', 'ArrowDown']);
            } else {
                await win(page, levels[9].name, levels[9].level, levels[9].way);
            }
            const words = await page.eval(`document.getElementById('finished').hidden ? null : document.getElementById('finished-words').textContent`);
            assert.equal(words, 'All nine levels won!');
            // Then the moves against the shortest, once the checker has answered.
            const n = s.hash ? 2 : levels[9].way.length;
            const all = `Level complete. All nine levels won! Won in ${n} moves \u2014 the shortest is ${n}. No way is shorter.`;
            for (const until = Date.now() + 10000; await page.eval(`document.getElementById('said').textContent`) !== all && Date.now() < until;)
                await sleep(20);
            assert.equal(await page.eval(`document.getElementById('said').textContent`), all);
            assert.equal((await choice(page)).filter(o => o.includes('\u2713 won')).length, 9);
            await e.then(page, s);
        }));

test('level 9 won with levels left says which are not won yet; Go on is Backspace', limit, t =>
    inBrowser(t, async page => {
        await open(page);
        await page.eval(`localStorage.setItem('slidebox-level', '9');
            localStorage.setItem('slidebox-progress', JSON.stringify({ furthest: 9, won: [2, 3] }))`);
        await reloading(page, () => page.send('Page.reload'));
        await state(page, 'running');
        await shows(page, picture('meniu.jpg'));
        await win(page, levels[9].name, levels[9].level, levels[9].way);
        assert.equal(await page.eval(`document.getElementById('finished-words').textContent`),
            'Level 9 won, the last of the nine. Not won yet: levels 1, 4, 5, 6, 7, 8.');
        await clickOn(page, '#onward');
        await shows(page, picture('meniu.jpg'));
        assert.equal(await where(page), 'Level 1 of 9');
    }));

// Every change of the polite live region, in order.
const heard = page => page.eval(`window.heard`);
test("each screen's words in the polite live region: the level, Level complete, Level lost", limit, t =>
    inBrowser(t, async page => {
        await open(page);
        assert.equal(await page.eval(`document.getElementById('said').getAttribute('aria-live')`), 'polite');
        await page.eval(`(() => {
            window.heard = [];
            const said = document.getElementById('said');
            new MutationObserver(() => heard.push(said.textContent)).observe(said, { childList: true, characterData: true, subtree: true });
        })()`);
        await win(page, levels[1].name, levels[1].level, levels[1].way);
        await page.tap('Backspace');
        await shows(page, picture('meniu.jpg'));
        await page.tap('h');
        await shows(page, picture('help.jpg'));
        await page.tap('Backspace');
        await shows(page, picture('meniu.jpg'));
        await openPlay(page);
        await move(page, 'ArrowDown', frame(levels[3].level), picture('you-lost.jpg'));
        await page.tap('r');
        await shows(page, frame(levels[3].level));
        // After the restart, the screens are said again, and a win is kept.
        await page.tap('Backspace');
        await shows(page, picture('meniu.jpg'));
        await win(page, levels[4].name, levels[4].level, levels[4].way);
        // Each win said twice: at once, then with its moves against levelcheck's shortest.
        const won = k => ['Level complete', `Level complete. Won in ${levels[k].way.length} moves \u2014 the shortest is ${levels[k].way.length}. No way is shorter.`];
        const all = ['Playing level 1', ...won(1), 'Level 2 of 9, menu', 'Help', 'Level 3 of 9, menu', 'Playing level 3',
            'Level lost', 'Playing level 3', 'Level 4 of 9, menu', 'Playing level 4', ...won(4)];
        // Waited for, then compared whole, so that a failure shows what was said.
        await until(page, `window.heard.length >= ${all.length}`, 'not every screen said').catch(() => {});
        assert.deepEqual(await heard(page), all);
        assert.ok((await choice(page)).some(o => o.startsWith('4 \u2713 won')), 'the win after the restart is not kept');
    }));

// Backspace's label on each screen it leaves, against where it goes there: the menu, of the
// same level or of the next.
const leaving = [
    { name: 'the help page', to: page => page.tap('h'), at: picture('help.jpg') },
    { name: 'the play screen', to: page => openPlay(page), at: frame(levels[2].level) },
    { name: 'the lost page', to: lose, at: picture('you-lost.jpg') },
    { name: 'the won page', to: page => win(page, levels[3].name, levels[3].level, levels[3].way), at: picture('you-win.jpg') },
];
const levelShown = async page => Number(/^Level (\d+) of/.exec(await where(page))[1]);
test('Backspace says on each screen the menu it goes to, of the same level or the next', limit, t =>
    inBrowser(t, async page => {
        await open(page);
        // From level 1's menu: help, then level 2 played, level 3 lost, level 3 won.
        for (const l of leaving) {
            const before = await levelShown(page);
            await l.to(page);
            await shows(page, l.at);
            const said = await page.eval(`document.querySelector('.pad button[data-key="Backspace"]').getAttribute('aria-label')`);
            await page.tap('Backspace');
            await shows(page, picture('meniu.jpg'));
            const after = await levelShown(page);
            assert.equal(await screen(page), 'menu');
            assert.ok(after === before || after === before + 1, `Backspace on ${l.name} went from level ${before} to ${after}`);
            const want = after === before ? /same level/ : /next level/;
            assert.ok(/^Backspace: menu\b/.test(said) && want.test(said), `on ${l.name} Backspace says "${said}", and goes to the menu of level ${after} from ${before}`);
        }
    }));

// The on-screen keys by touch: each labelled with what it does where it is; Escape asks.
// The on-screen game keys as the page labels them on the screen shown: { key, label, idle }.
const keyWords = page => page.eval(`[...document.querySelectorAll('.pad button:not(#escape)')].map(b =>
    ({ key: b.dataset.key, label: b.getAttribute('aria-label'), idle: b.classList.contains('idle') }))`);
const press = async (page, key) => {
    await touchDown(page, `.pad button[data-key="${key}"]`);
    await touchUp(page);
};
// Each key shown as doing nothing on this screen is pressed, and the screen stays as it is; each
// key's label names it, then what it does there, or that it does nothing, the same words for
// every idle key. Returns the keys that act there.
async function labelledByWhatTheyDo(page, now) {
    const keys = await keyWords(page);
    const idle = keys.filter(k => k.idle), acting = keys.filter(k => !k.idle);
    assert.ok(idle.length > 0 && acting.length > 0, JSON.stringify(keys));
    for (const k of keys)
        assert.ok(k.label.startsWith(k.key), `${k.key} is labelled "${k.label}"`);
    const nothing = new Set(idle.map(k => k.label.slice(k.key.length)));
    assert.equal(nothing.size, 1, `the idle keys say different things: ${JSON.stringify(idle)}`);
    for (const k of acting)
        assert.ok(!nothing.has(k.label.slice(k.key.length)), `${k.key} acts but says it does nothing`);
    for (const k of idle) {
        await press(page, k.key);
        await keeps(page, now, { times: 3 });
    }
    return acting.map(k => k.key);
}
test('on a phone the keys say whether they act on each screen, and the on-screen Escape asks before it ends the game', limit, t =>
    inBrowser(t, async page => {
        await phone(page);
        await open(page);
        // On the menu P, H and E act (P plays, as here; H and E leave it too); no arrow does.
        const onMenu = await labelledByWhatTheyDo(page, picture('meniu.jpg'));
        assert.ok(onMenu.includes('P') && !onMenu.some(k => ['Up', 'Down', 'Left', 'Right'].includes(k)), onMenu.join(' '));
        await press(page, 'P');
        await shows(page, frame(levels[1].level));
        // In play the arrows act, and E, which quits on the menu, does not.
        const inPlay = await labelledByWhatTheyDo(page, frame(levels[1].level));
        assert.ok(inPlay.includes('Left') && !inPlay.includes('E'), inPlay.join(' '));
        // Escape stands apart from Backspace, pressed after every level.
        const gap = await page.eval(`(() => {
            const a = document.querySelector('.pad button[data-key="Escape"]').getBoundingClientRect();
            const b = document.querySelector('.pad button[data-key="Backspace"]').getBoundingClientRect();
            return Math.max(b.left - a.right, a.left - b.right, b.top - a.bottom, a.top - b.bottom);
        })()`);
        assert.ok(gap >= 48, `Escape is ${gap} px from Backspace`);
        await touchDown(page, '#escape');
        await touchUp(page);
        await state(page, 'running');
        assert.equal(await page.eval(`document.getElementById('asking').hidden`), false, 'the on-screen Escape did not ask');
        await touchDown(page, '#stay');
        await touchUp(page);
        await keeps(page, frame(levels[1].level));
        assert.equal(await page.eval(`document.getElementById('asking').hidden`), true);
        await touchDown(page, '#escape');
        await touchUp(page);
        await touchDown(page, '#end');
        await touchUp(page);
        await state(page, 'ended');
    }));

// A tap, or a swipe, anywhere in the game's band goes on from the won and lost pages as Backspace.
const band = page => page.eval(`(() => {
    const w = document.getElementById('well').getBoundingClientRect(), s = document.getElementById('stage').getBoundingClientRect();
    return { x: w.left + w.width / 2, above: (w.top + s.top) / 2, below: (s.bottom + w.bottom) / 2, h: s.top - w.top };
})()`);
test('on a phone a tap or a swipe above or below the game steers, and goes on from the won and lost pages', limit, t =>
    inBrowser(t, async page => {
        await phone(page);
        await open(page);
        const b = await band(page);
        assert.ok(b.h >= 40, `the band above the game is ${b.h} px`);
        const swipe = async (y, dx, dy) => {
            await page.finger('touchStart', b.x, y);
            for (const d of [10, 30, 60])
                await page.finger('touchMove', b.x + dx * d, y + dy * d);
            await page.finger('touchEnd', b.x + dx * 60, y + dy * 60);
        };
        const tap = async y => {
            await page.finger('touchStart', b.x, y);
            await page.finger('touchEnd', b.x, y);
        };
        await touchDown(page, '.pad button[data-key="P"]');
        await touchUp(page);
        const l = levels[1];
        await shows(page, frame(l.level));
        // Right, Up, Right in the bands: level 1 won.
        await swipe(b.below, 1, 0);
        await shows(page, frame(l.level, rect(500, 450, l.level.box.w, l.level.box.h)));
        await swipe(b.above, 0, -1);
        await shows(page, frame(l.level, rect(500, 200, l.level.box.w, l.level.box.h)));
        await swipe(b.above, 1, 0);
        await shows(page, picture('you-win.jpg'));
        await tap(b.above);
        await shows(page, picture('meniu.jpg'));
        assert.equal(await where(page), 'Level 2 of 9');
        await touchDown(page, '.pad button[data-key="P"]');
        await touchUp(page);
        await shows(page, frame(levels[2].level));
        await swipe(b.below, 0, 1);
        await shows(page, picture('you-lost.jpg'));
        await swipe(b.below, 0, 1);
        await shows(page, picture('meniu.jpg'));
        assert.equal(await where(page), 'Level 2 of 9');
    }));

const phones = [
    { name: '320 x 568', width: 320, height: 568 },
    { name: '360 x 640', width: 360, height: 640 },
    { name: '568 x 320, on its side', width: 568, height: 320 },
];
for (const p of phones)
    test(`a phone of ${p.name}: no zoom, no scroll, keys of 48 px, every control 44 px, a line on swipes, help in words`, limit, t =>
        inBrowser(t, async page => {
            await phone(page, { width: p.width, height: p.height, ratio: 2 });
            await open(page);
            const l = await page.eval(`(() => {
                const shown = e => e.getClientRects().length && getComputedStyle(e).visibility !== 'hidden';
                const box = e => { const r = e.getBoundingClientRect(); return { name: e.dataset.key || e.id || e.textContent.trim().slice(0, 20), w: r.width, h: r.height, right: r.right, bottom: r.bottom }; };
                return {
                    zoom: visualViewport.scale, w: innerWidth, h: innerHeight,
                    scrollW: document.scrollingElement.scrollWidth, scrollH: document.scrollingElement.scrollHeight,
                    keys: [...document.querySelectorAll('.pad button')].filter(shown).map(box),
                    controls: [...document.querySelectorAll('button, select, input, a[href]')].filter(shown).filter(e => !e.closest('.pad')).map(box),
                    swipe: shown(document.getElementById('swipe')) ? document.getElementById('swipe').textContent : null,
                    stage: box(document.getElementById('stage')),
                };
            })()`);
            assert.equal(l.w, p.width, 'the page is zoomed out');
            assert.equal(l.zoom, 1);
            assert.ok(l.scrollW <= l.w && l.scrollH <= l.h, `the page is ${l.scrollW} x ${l.scrollH} in ${l.w} x ${l.h}`);
            assert.equal(l.keys.length, 9);
            for (const k of l.keys)
                assert.ok(k.w >= 48 && k.h >= 48 && k.right <= l.w && k.bottom <= l.h, `the key ${k.name} is ${k.w} x ${k.h}, to ${k.right}, ${k.bottom}`);
            for (const c of l.controls)
                assert.ok(c.h >= 44 && c.w >= 44, `the control "${c.name}" is ${c.w} x ${c.h}`);
            assert.match(l.swipe, /^Swipe on the game to steer; tap to go on after a level\.$/);
            assert.ok(l.stage.w >= 120, `the game is ${l.stage.w} px wide`);
            // The help page, in words the size of the page's.
            await touchDown(page, '.pad button[data-key="H"]');
            await touchUp(page);
            await shows(page, picture('help.jpg'));
            const help = await page.eval(`(() => {
                const h = document.getElementById('help');
                return { shown: h.getClientRects().length > 0, size: parseFloat(getComputedStyle(h.querySelector('p')).fontSize), text: h.textContent };
            })()`);
            assert.ok(help.shown, 'no help in words');
            assert.ok(help.size >= 14, `the help is ${help.size} px`);
            assert.match(help.text, /Swipe/);
        }));
