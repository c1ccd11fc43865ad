// Levels the page is given, read by the checker before play: the page shows the lines the
// desktop levelcheck prints on standard error for the same file, says what the game leaves out,
// links a level read whole by just the numbers the game reads, and plays each as the game reads it.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { phone } from './browser.mjs';
import { address, choose, inBrowser, limit, levelcheck, onBoth, open, openPlay, playHeld, state } from './game.mjs';
import { frame, levelText, picture, readLevel, rect, shows, until } from './screens.mjs';

// What levelcheck prints on standard error for `bytes` in a file called `name`.
function desktopSays(name, bytes) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-said-'));
    try {
        fs.writeFileSync(path.join(dir, name), bytes);
        const { stderr } = spawnSync(levelcheck, ['--', name], { cwd: dir, stdio: ['ignore', 'ignore', 'pipe'] });
        return { lines: stderr.toString('utf8').split('\n').filter(l => l !== ''), level: readLevel(path.join(dir, name)) };
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
}

// What the page's report shows for each level.
const shown = page => page.eval(`(() => ({
    left: [...document.querySelectorAll('#report > .said')].map(e => e.textContent),
    levels: [...document.querySelectorAll('#report .level')].map(b => ({
        name: b.querySelector('.name').textContent,
        said: [...b.querySelectorAll('.said')].map(e => e.textContent),
        link: b.querySelector('.link a')?.href ?? null })),
    all: [...document.querySelectorAll('#report > .link a')].map(a => a.href),
    playing: document.querySelector('#report .playing').textContent,
    fair: [...document.querySelectorAll('#report .fair')].map(e => e.textContent),
    held: document.getElementById('held').hidden ? null : document.getElementById('held-words').textContent,
    editor: document.getElementById('to-editor').getAttribute('href'),
    // Below the game, never over it nor wider than the window: the page scrolls down to it.
    fits: document.getElementById('below').getBoundingClientRect().top >= document.getElementById('stage').getBoundingClientRect().bottom
        && document.scrollingElement.scrollWidth <= innerWidth,
}))()`);

// A level of one obstacle, won by Right then Down.
const mine = { box: rect(150, 200), obstacles: [rect(500, 200)], exit: rect(500, 450, 40, 20) };
const words = levelText(mine).trim().split(/\s+/);
const crowded = { box: rect(100, 500), obstacles: Array.from({ length: 25 }, (_, i) => rect(30 + 25 * i, 100)), exit: rect(700, 500) };
// 4 KiB of bytes as a binary file holds them, the same every run.
const binary = Buffer.alloc(4096);
for (let i = 0, x = 12345; i < binary.length; i++)
    binary[i] = (x = (x * 1103515245 + 12345) >>> 0) >>> 24;

const cases = [
    { name: 'letters in the address', hash: '#level=abc', plays: 'you-win.jpg' },
    { name: 'an empty #level=', hash: '#level=', plays: 'you-win.jpg' },
    { name: 'numbers after the exit in the address', hash: '#level=' + [...words, 7, 7].join(','), reads: words.length, link: true },
    { name: 'a script tag in the address', hash: '#level=' + encodeURIComponent('<script>window.ran=1</script><img src=x onerror="window.ran=1">') },
    { name: 'a 4 KiB binary file', file: binary },
    { name: 'a file holding "# box"', file: '# box\n' },
    { name: '25 obstacles', file: levelText(crowded), link: true },
    { name: 'a level followed by 100,000 numbers', file: levelText(mine) + '7 '.repeat(100000) + '\n', link: true },
];
// The desktop's line of a file made a link's: the link for the file; where reading stops, the
// number after the last it took ("reading stops after N of"); what follows the exit, after the
// `reads` numbers it takes.
const ofLink = (line, reads) => line.replaceAll('this file', 'this link').replace('the file ends', 'the link ends')
    .replace(/ on line \d+,(.*reading stops after (\d+) of)/, (_, rest, taken) => ` as number ${Number(taken) + 1},${rest}`)
    .replace(/\(from line \d+ on\)/, () => `(from number ${reads + 1} on)`);

// A level read only in part is held: the game not started, the report and the choice shown.
// A level in the address, in Firefox too.
const reports = c => async page => {
    let bytes, name;
    if (c.hash !== undefined) {
        await page.goto(address(c.hash));
        await state(page, c.link ? 'running' : 'held');
        bytes = Buffer.from(decodeURIComponent(c.hash.slice('#level='.length)).replace(/,/g, ' ') + '\n');
        name = 'level 1 of the link';
    } else {
        await choose(page, [c.file], 'picker', { menu: false });
        await state(page, c.link ? 'running' : 'held');
        bytes = Buffer.from(c.file);
        name = 'mine-1.in';
    }
    const desktop = desktopSays(name, bytes);
    const s = await shown(page);
    assert.equal(s.levels.length, 1);
    assert.equal(s.levels[0].name, name);
    assert.ok(desktop.lines.length > 0, 'levelcheck says nothing of it');
    // levelcheck's words, of a link where the level came in one: its numbers counted, not lines.
    assert.deepEqual(s.levels[0].said, desktop.lines.map(l => (c.hash !== undefined ? ofLink(l, c.reads) : l)));
    if (c.hash !== undefined)
        assert.ok(s.levels[0].said.every(l => !/\bline\b/.test(l)), `a link's words speak of lines: ${s.levels[0].said.join(' / ')}`);
    assert.equal(s.playing, c.hash !== undefined ? "Playing the link's level as level 1; then shipped levels 2 to 9."
        : 'Playing your level as level 1; then shipped levels 2 to 9.');
    assert.ok(s.fits, 'the report stands over the game or widens the page');
    if (!c.link) {
        assert.equal(s.held, `${name}: the game would read only part of it (see below). Not started.`);
        assert.equal(s.editor, c.hash !== undefined ? 'editor.html' + c.hash : 'editor.html');
        assert.equal(await page.eval(`typeof Module.asm === 'undefined' || !document.body.dataset.screen`), true, 'the game started');
        await playHeld(page);
    } else {
        assert.equal(s.held, null, 'a level read whole is held');
    }
    await state(page, 'running');
    await shows(page, picture('meniu.jpg'));
    assert.equal(await page.eval('window.ran'), undefined, 'the level ran as a script');
    if (c.link) {
        // Just the numbers the game reads, up to the exit, the obstacles beyond 20 left out.
        const l = desktop.level;
        const want = [l.obstacles.length, ...[l.box, ...l.obstacles, l.exit].flatMap(r => [r.x, r.y, r.w, r.h])].join(',');
        assert.equal(new URL(s.levels[0].link).hash, '#level=' + want);
        await openPlay(page);
        await shows(page, frame(l));
    } else {
        assert.equal(s.levels[0].link, null, 'a level read in part has a link');
        if (c.plays) {
            await openPlay(page);
            await shows(page, picture(c.plays));
        }
    }
};
for (const c of cases) {
    const name = `the page reports ${c.name} in levelcheck's words, ${c.link ? 'and plays it' : 'holds it until chosen, then plays it'} as the game reads it`;
    if (c.hash !== undefined)
        onBoth(name, reports(c));
    else
        test(name, limit, t => inBrowser(t, reports(c)));
}

// A link whose count is above 20: the game keeps the first 20 obstacles and reads past the
// others, so the report counts every number of the link, those read past too: the 25 obstacles
// of `crowded` make 1 + 4 + 100 + 4 = 109 numbers.
const past = levelText(crowded).trim().split(/\s+/);
const beyond = [
    { name: "a word in obstacle 23's x", words: [...past.slice(0, 93), 'x', ...past.slice(94)],
      says: `level 1 of the link: the game would read only part of this link: obstacle 23's x is "x" as number 94, not a number or out of range for its field; reading stops after 93 of 109 numbers; the game keeps the previous level's values from there on` },
    { name: "its end in obstacle 24's h", words: past.slice(0, 100),
      says: `level 1 of the link: the game would read only part of this link: obstacle 24's h is missing: the link ends after 100 of 109 numbers; the game keeps the previous level's values from there on` },
    { name: 'numbers after the exit', words: [...past, 7, 7],
      says: 'level 1 of the link: warning: the game never reads what follows the exit (from number 110 on); is the obstacle count right?' },
];
for (const c of beyond)
    test(`a link of 25 obstacles with ${c.name} is reported by the numbers of the link, those past the 20th counted`, limit, t =>
        inBrowser(t, async page => {
            await page.goto(address('#level=' + c.words.join(',')));
            await until(page, `document.querySelector('#report .level')`, 'no report on the link');
            const s = await shown(page);
            assert.ok(s.levels[0].said.includes(c.says), `the report says: ${s.levels[0].said.join(' / ')}`);
        }));

test('of twelve levels in the address the game plays nine; the page names the three left out and links all nine', limit, t =>
    inBrowser(t, async page => {
        await open(page, '#' + Array(12).fill('level=' + words.join(',')).join('&'));
        const s = await shown(page);
        assert.deepEqual(s.left, ['The game plays nine levels: level 10 of the link, level 11 of the link, level 12 of the link were left out.']);
        assert.equal(s.playing, "Playing the link's 9 levels as levels 1 to 9; no shipped level follows.");
        assert.equal(s.levels.length, 9);
        for (const l of s.levels)
            assert.deepEqual(l.said, []);
        assert.equal(new URL(s.all[0]).hash, '#' + Array(9).fill('level=' + words.join(',')).join('&'));
    }));

test('of two levels read whole and one read in part, each whole one is linked alone and none links all three', limit, t =>
    inBrowser(t, async page => {
        const other = { box: rect(150, 100), obstacles: [rect(500, 100)], exit: rect(500, 350) };
        await choose(page, [levelText(mine), '1 100 100 25 25 400\n', levelText(other)], 'picker', { menu: false });
        await state(page, 'held');
        const s = await shown(page);
        assert.deepEqual(s.levels.map(l => l.name), ['mine-1.in', 'mine-2.in', 'mine-3.in']);
        const hash = l => '#level=' + levelText(l).trim().split(/\s+/).join(',');
        assert.deepEqual(s.levels.map(l => l.link && new URL(l.link).hash), [hash(mine), null, hash(other)]);
        assert.deepEqual(s.all, [], 'a link to all three that holds two of them');
        await playHeld(page);
        await state(page, 'running');
        await shows(page, picture('meniu.jpg'));
        await openPlay(page);
        await shows(page, frame(mine));
    }));

test("a box of negative size gets levelcheck's fairness words, and is played as read", limit, t =>
    inBrowser(t, async page => {
        await open(page, '#level=' + [0, 100, 450, -25, 25, 700, 450, 25, 25].join(','));
        const s = await shown(page);
        assert.deepEqual(s.levels[0].said, []);
        assert.deepEqual(s.fair, ['the box (100, 450, 65511 x 25) is not whole in the window',
            'the exit (700, 450, 25 x 25) overlaps the box (100, 450, 65511 x 25)']);
    }));

test('on a phone a long report is read whole: the page scrolls to it, no box inside it scrolls', limit, t =>
    inBrowser(t, async page => {
        await phone(page);
        await page.goto(address('#level=abc&level=' + 'x'.repeat(300) + '&level=1,2'));
        await state(page, 'held');
        const boxes = await page.eval(`[document.getElementById('own'), ...document.querySelectorAll('#report div')]
            .map(e => ({ cls: e.className, inner: e.scrollHeight, shown: e.clientHeight }))`);
        for (const b of boxes)
            assert.ok(b.inner <= b.shown + 1, `the ${b.cls || 'report'} box shows ${b.shown} px of ${b.inner}`);
        const end = await page.eval(`(() => { const r = document.getElementById('report').getBoundingClientRect(); return r.bottom + scrollY; })()`);
        assert.ok(end <= await page.eval('document.scrollingElement.scrollHeight') + 1, 'the report is out of reach');
    }));

test('a level file over 1 MiB is refused with the reason, and the levels played stay as they were', limit, t =>
    inBrowser(t, async page => {
        await open(page);
        const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-big-'));
        try {
            const f = path.join(dir, 'big.in');
            fs.writeFileSync(f, Buffer.alloc((1 << 20) + 1, 0x31));
            const { root } = await page.send('DOM.getDocument', {});
            const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#files' });
            await page.send('DOM.setFileInputFiles', { nodeId, files: [f] });
        } finally {
            fs.rmSync(dir, { recursive: true, force: true });
        }
        await until(page, `document.getElementById('status').textContent !== ''`, 'nothing said of the file');
        assert.equal(await page.eval(`document.getElementById('status').textContent`), 'big.in is 1,048,577 bytes, more than the 1,048,576 (1 MiB) a level file may hold: no file was taken.');
        assert.equal(await page.eval(`sessionStorage.getItem('slidebox-levels')`), null);
        assert.equal(await page.eval(`document.body.dataset.state`), 'running');
    }));

// Nine files at most, each of 1 MiB at most, and no more bytes than the tab's storage holds
// (Chromium's: three files of 1 MiB, not four); a choice it cannot hold is refused in one line.
const keptFiles = [
    { name: 'nine files of 100 KiB are kept', count: 9, size: 100 << 10, kept: true },
    { name: 'three files of 1 MiB are kept', count: 3, size: 1 << 20, kept: true },
    { name: 'four files of 1 MiB are more than the tab holds', count: 4, size: 1 << 20, kept: false },
];
for (const c of keptFiles)
    test(`files chosen: ${c.name}`, limit, t =>
        inBrowser(t, async page => {
            await open(page);
            const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-kept-'));
            try {
                const level = '0\n100 100 25 25\n100 100 25 25\n';
                const files = Array.from({ length: c.count }, (_, k) => {
                    const f = path.join(dir, `f${k + 1}.in`);
                    fs.writeFileSync(f, level + ' '.repeat(c.size - level.length));
                    return f;
                });
                const { root } = await page.send('DOM.getDocument', {});
                const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#files' });
                const loaded = page.nextLoad();
                await page.send('DOM.setFileInputFiles', { nodeId, files });
                if (c.kept) {
                    await loaded;
                    await state(page, 'running');
                    assert.equal(await page.eval(`JSON.parse(sessionStorage.getItem('slidebox-levels')).levels.length`), c.count);
                } else {
                    let said = '';
                    for (const until = Date.now() + 20000; !said; await new Promise(r => setTimeout(r, 50))) {
                        assert.ok(Date.now() < until, 'nothing said within 20 s');
                        said = await page.eval(`document.getElementById('status').textContent`);
                    }
                    assert.equal(said, 'Those files are too large to keep in this tab: no file was taken.');
                    assert.equal(await page.eval(`sessionStorage.getItem('slidebox-levels')`), null);
                }
            } finally {
                fs.rmSync(dir, { recursive: true, force: true });
            }
        }));
