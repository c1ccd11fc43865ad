// A new level for a player, found in the browser: a #gen= link plays the level the desktop's
// levelgen prints for its arguments, the same on every load, with the plain #level= link
// offered beside it; "New level" and "Level of the day" play a fair level of levelgen's preset
// (the day's a hard one), the one `levelgen --preset` finds, the day's `levelgen --day`'s, the
// same on two loads and seeded by the UTC date; bad arguments get levelgen's usage words.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { address, generated, inBrowser, levelcheck, levelgen, limit, open, openPlay, reloading, state } from './game.mjs';
import { frame, picture, readLevel, root, shows, until } from './screens.mjs';

const numbers = text => text.trim().split(/\s+/).join(',');
const hashOf = page => page.eval('decodeURIComponent(location.hash)');
const levelPart = hash => /(?:^#|&)level=([^&]*)/.exec(hash)?.[1];
const genPart = hash => /(?:^#|&)gen=([^&]*)/.exec(hash)?.[1];
const plainLinks = page => page.eval('[...document.querySelectorAll("#report .link a")].map(a => a.href)');

// The level the page plays from the address, played: its first frame as the game draws it.
async function plays(page, level) {
    await openPlay(page);
    await shows(page, frame(level));
}

test('a #gen= link plays the level levelgen prints for its arguments, the same on two loads, with its plain #level= link', limit, t =>
    inBrowser(t, async page => {
        const args = ['8', '5', '--tempting', '1'];
        const want = generated(args);
        for (let load = 1; load <= 2; load++) {
            await open(page, '#gen=' + args.join(','));
            const hash = await hashOf(page);
            assert.equal(genPart(hash), args.join(','), `load ${load}`);
            assert.equal(levelPart(hash), numbers(want.text), `load ${load}: another level than levelgen's`);
            const links = await plainLinks(page);
            assert.equal(links.length, 1, `load ${load}: ${links}`);
            assert.equal(new URL(links[0]).hash, '#level=' + numbers(want.text));
            const gen = await page.eval('document.querySelector("#new-link a").href');
            assert.equal(decodeURIComponent(new URL(gen).hash), '#gen=' + args.join(','));
            await plays(page, want.level);
            await page.goto('about:blank');
        }
    }));

// "New level…" clicked as soon as the menu shows (its module may still be coming): the choice
// opens, with its buttons.
async function openChoice(page) {
    await page.eval('document.getElementById("new-open").click()');
    await until(page, 'document.getElementById("new").open && document.getElementById("day-level") !== null', 'the choice did not open');
}

test('"New level" plays a fair level of the kind chosen, the one levelgen finds for the arguments in its link', limit, t =>
    inBrowser(t, async page => {
        await open(page);
        await openChoice(page);
        await page.eval('document.getElementById("new-kind").value = "easy"');
        await reloading(page, () => page.eval('document.getElementById("new-level").click()'));
        await state(page, 'running');
        await shows(page, picture('meniu.jpg'));
        const hash = await hashOf(page);
        const args = genPart(hash).split(',');
        assert.equal(args[0], '5', hash);
        const want = generated(args);
        assert.equal(levelPart(hash), numbers(want.text));
        assert.equal(generated(['--preset', 'easy', args[1]]).text, want.text, 'not the level of levelgen --preset easy');
        assert.match(want.check.stdout, /winnable in 5 moves/);
        assert.doesNotMatch(want.check.stdout, /^  unfair: /m, 'the level found breaks a fairness rule');
        assert.equal(want.check.stderr, '', 'levelcheck warns of the level found');
        await plays(page, want.level);
    }));

// Stop pressed the moment the search has a level with all asked (in the very task that says so,
// before the search can end by itself): that level is played, fair, by its numbers alone, as
// the preset's arguments would give another.
test('Stop, once a level with all asked is found, plays the best found, fair, by its plain #level= link', limit, t =>
    inBrowser(t, async page => {
        await open(page);
        await openChoice(page);
        await page.eval(`(() => {
            const box = document.getElementById('new');
            document.getElementById('new-kind').value = 'hard';
            new MutationObserver(() => {
                if (box.dataset.found === 'yes')
                    document.getElementById('new-stop').click();
            }).observe(box, { attributes: true, attributeFilter: ['data-found'] });
        })()`);
        await reloading(page, () => page.eval('document.getElementById("new-level").click()'));
        await state(page, 'running');
        const hash = await hashOf(page);
        assert.equal(genPart(hash), undefined, `a stopped search's level under its arguments: ${hash}`);
        const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-stopped-'));
        try {
            const file = path.join(dir, 'stopped.in');
            fs.writeFileSync(file, levelPart(hash).split(',').join(' ') + '\n');
            const check = spawnSync(levelcheck, [file], { encoding: 'utf8' });
            assert.match(check.stdout, /winnable in 13 moves/);
            assert.doesNotMatch(check.stdout, /^  unfair: /m, 'the level kept breaks a fairness rule');
            await plays(page, readLevel(file));
        } finally {
            fs.rmSync(dir, { recursive: true, force: true });
        }
    }));

// A time zone whose date today is not the UTC date: twelve hours behind it before 11:00 UTC,
// fourteen ahead after.
const farFromUtc = (now = new Date()) => now.getUTCHours() < 11 ? 'Etc/GMT+12' : 'Etc/GMT-14';

test('the level of the day is the same on two loads, levelgen --day with the UTC date wherever the player is, and #day opens it', limit, t =>
    inBrowser(t, async page => {
        await page.send('Emulation.setTimezoneOverride', { timezoneId: farFromUtc() });
        await page.goto('about:blank');
        assert.notEqual(await page.eval('new Date().toDateString()'), await page.eval('new Date(Date.now() + new Date().getTimezoneOffset() * 60000).toDateString()'),
            'the page\'s date is the UTC date');
        const seen = [];
        for (let load = 1; load <= 2; load++) {
            await open(page);
            const today = new Date().toISOString().slice(0, 10);
            await openChoice(page);
            await reloading(page, () => page.eval('document.getElementById("day-level").click()'));
            await state(page, 'running');
            seen.push(await hashOf(page));
            assert.ok(seen.at(-1).startsWith(`#day=${today}&`), seen.at(-1));
            const want = generated(['--day', today]);
            assert.equal(levelPart(seen.at(-1)), numbers(want.text));
            // The date as the seed, or one after it when the date's finds nothing.
            const seeds = [0, 1, 2, 3, 4].map(k => String(Number(today.replaceAll('-', '')) + k));
            assert.ok(seeds.some(s => spawnSync(levelgen, ['--preset', 'hard', s], { encoding: 'utf8' }).stdout === want.text),
                'not the level of levelgen --preset hard with the date as the seed');
            assert.match(want.check.stdout, /winnable in 13 moves/);
            assert.doesNotMatch(want.check.stdout, /^  unfair: /m, 'the level of the day breaks a fairness rule');
            assert.equal(want.check.stderr, '', 'levelcheck warns of the level of the day');
            if (load === 2)
                await plays(page, want.level);
            await page.goto('about:blank');
        }
        assert.equal(seen[1], seen[0]);
        // The day's own link finds it too.
        await open(page, '#day');
        assert.equal(await hashOf(page), seen[0]);
    }));

test('a #gen= link with bad arguments shows levelgen\'s usage words, and the shipped levels are played', limit, t =>
    inBrowser(t, async page => {
        await open(page, '#gen=5,--traps');
        const said = await page.eval('document.querySelector("#new-notes .said").textContent');
        const r = spawnSync(levelgen, ['5', '--traps'], { encoding: 'utf8' });
        assert.equal(said, r.stderr);
        assert.match(said, /^levelgen: --traps needs a number from 0 to 4\nusage: levelgen /);
        await plays(page, readLevel(path.join(root, 'data', 'nivel1.in')));
    }));

// Help and the version end levelgen with status 0 as a level does: neither is taken for one.
for (const [args, what] of [['--help', 'help'], ['--version', 'version'], ['5,--help', 'help'], ['--version,5,1', 'version']])
    test(`a #gen=${args} link is no level: the page says what it prints, and the shipped levels are played`, limit, t =>
        inBrowser(t, async page => {
            await open(page, '#gen=' + args);
            const said = await page.eval('[...document.querySelectorAll("#new-notes .said")].map(p => p.textContent)');
            assert.deepEqual(said, [`levelgen ${args.split(',').join(' ')} prints its ${what}, not a level; the shipped levels are played.`]);
            assert.equal(levelPart(await hashOf(page)), undefined, 'its words were put into the address as a level');
            assert.equal(await page.eval('!!document.getElementById("new-link")'), false, 'it is offered as a level for everyone');
            await plays(page, readLevel(path.join(root, 'data', 'nivel1.in')));
        }));

// A search that can lay out nothing at all still says how far it has got, as the desktop's does.
test('a search that lays out nothing shows its count going up, and Stop ends it', limit, t =>
    inBrowser(t, async page => {
        await page.goto(address('#gen=60,1,10000000,20,--traps,4,--dead,50'));
        const count = `Number(/^Searching: (\\d+) of 10000000 tried, [\\d.]+ s$/.exec(document.getElementById("new-status")?.textContent)?.[1] ?? -1)`;
        await until(page, `${count} >= 0`, 'no count of the search shown', 30);
        const first = await page.eval(count);
        await until(page, `${count} > ${first}`, `the count did not go up from ${first}`, 30);
        await page.eval('document.getElementById("new-stop").click()');
        await state(page, 'running');
        assert.equal(await page.eval('document.getElementById("new-status").textContent'), 'Stopped: the shipped levels are played.');
    }));
