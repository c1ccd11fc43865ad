// The level of the day as a player comes back to it, on dates the page is given (its clock set
// before each load): the date in words and in the link, the level `levelgen --day DATE` prints,
// the streak of days won, the calendar's marks and a day played from it, the words to share
// after a win (no number of the level in them); and for every generated level, Another like
// this, the kind kept across loads, and after a win the next choice rather than shipped level 2.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { generated, inBrowser, limit, open, reloading, state, win } from './game.mjs';
import { picture, shows, until } from './screens.mjs';

const hashOf = page => page.eval('decodeURIComponent(location.hash)');
const levelPart = hash => /(?:^#|&)level=([^&]*)/.exec(hash)?.[1];
const genPart = hash => /(?:^#|&)gen=([^&]*)/.exec(hash)?.[1];
const numbers = text => text.trim().split(/\s+/).join(',');

// levelgen's level for these arguments on the desktop, which must have a way to win.
function desktop(args) {
    const g = generated(args);
    assert.ok(g.way, `levelcheck finds no win for levelgen ${args.join(' ')}: ${g.check.stdout}`);
    return g;
}

// The page's clock from its next load on: noon UTC of `day`, running.
async function setToday(page, day) {
    if (page.clock)
        await page.send('Page.removeScriptToEvaluateOnNewDocument', { identifier: page.clock });
    const shift = Date.parse(`${day}T12:00:00Z`);
    const source = `(() => {
        const Real = Date, shift = ${shift} - Real.now();
        globalThis.Date = class extends Real {
            constructor(...a) { if (a.length) super(...a); else super(Real.now() + shift); }
            static now() { return Real.now() + shift; }
        };
    })();`;
    page.clock = (await page.send('Page.addScriptToEvaluateOnNewDocument', { source })).identifier;
}

async function openChoice(page) {
    await page.eval('document.getElementById("new").open || document.getElementById("new-open").click()');
    await until(page, 'document.getElementById("new").open && document.getElementById("day-level") !== null', 'the choice did not open');
}

// The date as the page's own locale words it, say "Sunday, January 3, 2027".
async function inWords(page, day) {
    const lang = await page.eval('navigator.language');
    return new Date(`${day}T00:00:00Z`).toLocaleDateString(lang, { weekday: 'long', year: 'numeric', month: 'long', day: 'numeric', timeZone: 'UTC' });
}

const streakOf = page => page.eval('document.getElementById("day-streak").textContent');
const streakWords = n => n === 0 ? /^No streak yet/ : new RegExp(`^Streak: ${n} days? won in a row\\.$`);

// Won on the day, one after another, then a day missed: the streak before and after each win.
const days = [
    { day: '2027-01-01', before: 0, after: 1 },
    { day: '2027-01-02', before: 1, after: 2 },
    { day: '2027-01-04', before: 0, after: 1, missed: '2027-01-03' },
];

test('the level of the day over days: its date in words and in the link, the streak, the words to share, the calendar\'s marks', limit, t =>
    inBrowser(t, async page => {
        for (const c of days) {
            await setToday(page, c.day);
            await page.goto('about:blank');
            await open(page, '#day');
            const hash = await hashOf(page);
            const want = desktop(['--day', c.day]);
            assert.ok(hash.startsWith(`#day=${c.day}&`), `${c.day}: the link ${hash}`);
            assert.equal(levelPart(hash), numbers(want.text), `${c.day}: not the level of levelgen --day ${c.day}`);
            const words = await inWords(page, c.day);
            assert.equal(await page.eval('document.getElementById("where").textContent'), `Level 1 of 9: the level of the day, ${words}`);
            await openChoice(page);
            assert.match(await streakOf(page), streakWords(c.before), `${c.day}, before the win`);
            await page.eval('document.getElementById("new-close").click()');
            await page.eval('document.getElementById("canvas").focus()');

            await win(page, c.day, want.level, want.way);
            await until(page, 'document.getElementById("share-words") !== null', `${c.day}: no words to share`);
            assert.match(await streakOf(page), streakWords(c.after), `${c.day}, after the win`);
            assert.equal(await page.eval('document.getElementById("new").open'), true, `${c.day}: the next choice is not offered`);
            assert.equal(await page.eval('document.activeElement.id'), 'another');

            const shared = await page.eval('document.getElementById("share-words").textContent');
            const origin = await page.eval('location.origin');
            const moves = want.way.length;
            assert.equal(shared, `Slidebox, the level of the day, ${words}: won in ${moves} moves (the shortest: ${moves}), no hint, no move taken back. ${origin}/#day=${c.day}`);
            // Every number in it is the date's or the moves': none of the level's file.
            const allowed = new Set([...c.day.split('-').map(Number), moves].map(String));
            const said = shared.replace(origin, '').match(/\d+/g);
            assert.deepEqual(said.filter(n => !allowed.has(String(Number(n)))), [], shared);
            const level = new Set(want.text.trim().split(/\s+/));
            assert.deepEqual(said.filter(n => level.has(n) && !allowed.has(n)), []);
        }

        // The last four weeks, today last: the three won marked, the day missed not.
        const marks = await page.eval('[...document.querySelectorAll("#calendar a")].map(a => [a.dataset.day, a.dataset.won])');
        assert.equal(marks.length, 28);
        assert.deepEqual(marks.at(-1), ['2027-01-04', 'on the day']);
        assert.deepEqual(marks[0], ['2026-12-08', '']);
        assert.deepEqual(marks.filter(([, won]) => won).map(([day]) => day), ['2027-01-01', '2027-01-02', '2027-01-04']);

        // A day missed, played from the calendar: its own level, its date in words.
        await reloading(page, () => page.eval('document.querySelector(\'#calendar a[data-day="2027-01-03"]\').click()'));
        await state(page, 'running');
        await shows(page, picture('meniu.jpg'));
        const hash = await hashOf(page);
        assert.ok(hash.startsWith('#day=2027-01-03&'), hash);
        assert.equal(levelPart(hash), numbers(desktop(['--day', '2027-01-03']).text));
        assert.match(await page.eval('document.getElementById("where").textContent'), new RegExp(await inWords(page, '2027-01-03')));
    }));

// Another like this: the same arguments with another seed; for the day's, the day's preset.
const likes = [
    { name: 'a link of one\'s own', hash: '#gen=8,5,--tempting,1', args: ['8', 'SEED', '--tempting', '1'] },
    { name: 'the level of the day', hash: '#day', args: ['13', 'SEED', '5000', '20', '--traps', '1', '--decoys', '2', '--blockers', '1', '--tempting', '1'] },
];

test('Another like this after a generated level plays one of the same arguments, another seed', limit, t =>
    inBrowser(t, async page => {
        for (const c of likes) {
            await open(page, c.hash);
            const was = await hashOf(page);
            await openChoice(page);
            assert.equal(await page.eval('document.getElementById("another").hidden'), false, c.name);
            await reloading(page, () => page.eval('document.getElementById("another").click()'));
            await state(page, 'running');
            const hash = await hashOf(page);
            const args = genPart(hash).split(',');
            assert.deepEqual(args.map((a, i) => i === 1 ? 'SEED' : a), c.args, `${c.name}: ${hash}`);
            assert.notEqual(levelPart(hash), levelPart(was), c.name);
            assert.equal(levelPart(hash), numbers(desktop(args).text), `${c.name}: not levelgen's level`);
            await page.goto('about:blank');
        }
        // Not after a shipped level.
        await open(page);
        await openChoice(page);
        assert.equal(await page.eval('document.getElementById("another").hidden'), true, 'offered on a shipped level');
    }));

// The kind chosen in the choice, as its select tells the page.
const pickKind = (page, name) => page.eval(`(() => {
    const pick = document.getElementById('new-kind');
    pick.value = ${JSON.stringify(name)};
    pick.dispatchEvent(new Event('change'));
})()`);

test('the kind of new level chosen is kept across loads, and after a generated level\'s win Backspace plays another like it', limit, t =>
    inBrowser(t, async page => {
        await open(page);
        await openChoice(page);
        assert.equal(await page.eval('document.getElementById("new-kind").value'), 'easy');
        await pickKind(page, 'medium');
        await reloading(page, () => page.eval('document.getElementById("new-level").click()'));
        await state(page, 'running');
        assert.equal(genPart(await hashOf(page)).split(',')[0], '9');
        await openChoice(page);
        assert.equal(await page.eval('document.getElementById("new-kind").value'), 'medium', 'the kind chosen was forgotten');
        await pickKind(page, 'easy');
        await reloading(page, () => page.eval('document.getElementById("new-level").click()'));
        await state(page, 'running');
        await shows(page, picture('meniu.jpg'));
        const was = await hashOf(page);
        const args = genPart(was).split(',');
        assert.equal(args[0], '5');
        const want = desktop(args);
        await win(page, 'easy', want.level, want.way);
        await until(page, 'document.getElementById("new").open', 'the next choice not offered');
        assert.equal(await page.eval('document.activeElement.id'), 'another');
        await reloading(page, async () => {
            await page.press('Backspace');
            await page.release('Backspace');
        });
        await state(page, 'running');
        const hash = await hashOf(page);
        assert.equal(genPart(hash)?.split(',')[0], '5', `Backspace after the win led to ${hash}`);
        assert.notEqual(levelPart(hash), levelPart(was));
        await openChoice(page);
        assert.equal(await page.eval('document.getElementById("new-kind").value'), 'easy');
    }));
