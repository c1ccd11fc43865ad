// The author's work through every path in the editor: a link opened in the tab and Back, a tab
// closed and the editor opened again in a new one, a set past every bound of the tab's storage,
// and every change to the set undone. Each case waits for what it tests, within a bound.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { inBrowser, levelgen, limit } from './game.mjs';
import { sleep } from './screens.mjs';
import { answer, drag, navigated, openEditor, setText, textShown, until } from './editor.mjs';

const click = (page, id) => page.eval(`(document.getElementById(${JSON.stringify(id)}).click(), true)`);
const status = page => page.eval('document.getElementById("status").textContent');
const thumbs = page => page.eval('document.querySelectorAll("#set .thumb").length');
const thumb = (page, i) => page.eval(`(document.querySelectorAll("#set .thumb")[${i}].click(), true)`);
const ready = async page => {
    await until(page, 'document.body.dataset.state === "ready"', 'the editor is not ready');
    await answer(page);
};

const starter = '2\n100 450 25 25\n500 450 25 25\n500 200 25 25\n700 200 25 25\n';
// Laid out by hand: blank lines between the pieces, a note after the exit.
const spaced = '2\n100 450 25 25\n\n500 450 25 25\n500 200 25 25\n\n700 200 25 25\n\nnotes: Right, Up, Right\n';
const second = '1\n100 100 25 25\n400 100 25 25\n400 300 25 25\n\n# the second level\n';

// The undo steps back from the text shown, the newest first, up to one that takes the level out
// of the set; then redone to where it was.
async function undone(page) {
    const got = [], levels = await thumbs(page);
    while (!(await page.eval('document.getElementById("undo").disabled'))) {
        await click(page, 'undo');
        if (await thumbs(page) !== levels) {
            got.push('(taken out)');
            break;
        }
        got.push(await textShown(page));
    }
    for (let k = 0; k < got.length; k++)
        await click(page, 'redo');
    return got;
}

// A set of two levels with their histories: level 1 typed, then its box dragged up; level 2
// added and typed.
async function twoLevels(page) {
    await openEditor(page);
    await setText(page, spaced);
    await answer(page);
    await drag(page, 'mouse', [112, 462], [112, 412]);
    await click(page, 'add-level');
    await setText(page, second);
    await answer(page);
}
const moved = spaced.replace('100 450', '100 400');

// The set as twoLevels leaves it, each level's text and undo steps, read from the page.
async function isTwoLevels(page, what) {
    assert.equal(await thumbs(page), 2, `${what}: the two levels`);
    await thumb(page, 1);
    assert.equal(await textShown(page), second, `${what}: level 2`);
    assert.deepEqual(await undone(page), [starter, '(taken out)'], `${what}: level 2's undo`);
    await thumb(page, 0);
    assert.equal(await textShown(page), moved, `${what}: level 1`);
    assert.deepEqual(await undone(page), [spaced, starter], `${what}: level 1's undo`);
}

const link = '#level=1,100,100,25,25,400,100,25,25,400,300,25,25';

const both = [
    ['a link opened in the tab, then Back, gives back the set as it was, blank lines, notes and undo; Forward the link\'s', async page => {
        await twoLevels(page);
        await page.eval(`(setTimeout(() => location.assign('editor.html${link}')), true)`);
        await until(page, `document.getElementById('text').value === '1 100 100 25 25 400 100 25 25 400 300 25 25\\n'`, 'the link is not opened');
        assert.equal(await thumbs(page), 1);
        await page.eval('(setTimeout(() => history.back()), true)');
        await until(page, 'document.querySelectorAll("#set .thumb").length === 2', 'Back gives back no set of two');
        await ready(page);
        await isTwoLevels(page, 'after Back');
        await page.eval('(setTimeout(() => history.forward()), true)');
        await until(page, 'document.querySelectorAll("#set .thumb").length === 1', 'Forward gives back no link');
        assert.equal(await textShown(page), '1 100 100 25 25 400 100 25 25 400 300 25 25\n');
        assert.equal(await page.eval('location.hash'), link);
    }],
];

for (const [name, body] of both) {
    test(name, limit, t => inBrowser(t, body));
    test(`Firefox: ${name}`, limit, t => inBrowser(t, body, { firefox: true }));
}

test('a tab closed and the editor opened in a new one gives back the last set, its undo and its name', limit, t =>
    inBrowser(t, async page => {
        await twoLevels(page);
        await page.eval(`(() => { const n = document.getElementById('set-name'); n.value = 'My levels'; n.dispatchEvent(new Event('change')); return true; })()`);
        await until(page, `document.getElementById('named').dataset.state === 'saved' && document.getElementById('kept-sets').selectedOptions[0]?.textContent === 'My levels (this one)'`,
            'the set is not kept in the browser');
        const { targetInfo } = await page.send('Target.getTargetInfo', {});
        await page.browser.send('Target.closeTarget', { targetId: targetInfo.targetId });
        const next = await page.browser.page();
        await openEditor(next);
        assert.match(await status(next), /The set worked on last in this browser, “My levels”, is opened\./);
        assert.equal(await next.eval('document.getElementById("set-name").value'), 'My levels');
        await isTwoLevels(next, 'in a new tab');
        // A new set beside it, then the kept one opened by its name.
        await click(next, 'new-set');
        await until(next, 'document.querySelectorAll("#set .thumb").length === 1', 'no new set');
        assert.equal(await textShown(next), starter);
        await drag(next, 'mouse', [712, 212], [712, 262]);
        await until(next, `document.getElementById('kept-sets').options.length === 2 && document.getElementById('named').dataset.state === 'saved'`, 'the new set is not kept');
        await next.eval(`(() => { const s = document.getElementById('kept-sets'); s.value = [...s.options].find(o => o.textContent === 'My levels').value; return true; })()`);
        await click(next, 'open-set');
        await until(next, 'document.querySelectorAll("#set .thumb").length === 2', 'the kept set is not opened');
        await ready(next);
        await isTwoLevels(next, 'opened by its name');
    }));

// Past the 1 MiB of a level file: a text of 1,048,577 characters typed, and a link of 1.2 MB
// opened; each given back whole by a reload.
const longNote = n => { const t = spaced + 'notes:'; return t + 'n'.repeat(n - t.length - 1) + '\n'; };
const large = [
    { name: 'a level text of 1,048,577 characters', open: async page => {
        await openEditor(page);
        await setText(page, longNote(1048577));
        return longNote(1048577);
    } },
    { name: 'a link of 1.2 MB', open: async page => {
        const words = longNote(1.2e6).replace(/,/g, '').trim().split(/\s+/);
        await openEditor(page, '#level=' + words.map(encodeURIComponent).join(','));
        return words.join(' ') + '\n';
    } },
];
for (const c of large)
    test(`${c.name} is kept over a reload`, limit, t =>
        inBrowser(t, async page => {
            const want = await c.open(page);
            assert.equal(want.length >= 1048577, true);
            await answer(page);
            await until(page, 'document.getElementById("kept").dataset.state === "kept"', 'the set is not kept in the tab');
            await until(page, `document.getElementById('named').dataset.state === 'saved'`, 'the set is not kept in the browser');
            await navigated(page, 'reload');
            await ready(page);
            const got = await textShown(page);
            assert.ok(got === want, `the text given back is not the one typed: ${got.length} characters, ${JSON.stringify(got.slice(0, 80))}`);
            assert.equal(await status(page), '');
        }));

const gen = (page, id, value) => page.eval(`(document.getElementById(${JSON.stringify(id)}).value = ${JSON.stringify(String(value))}, true)`);
const idle = page => until(page, 'document.getElementById("generator").dataset.state === "idle"', 'the search has not ended', 120);

test('Generate and Remove this level are steps of the undo, each undone and redone, a removed level with its own undo', limit, t =>
    inBrowser(t, async page => {
        await openEditor(page);
        await drag(page, 'mouse', [112, 462], [112, 412]);
        const first = await textShown(page);
        await page.eval('(document.querySelector("#generator-box summary").click(), true)');
        await gen(page, 'gen-moves', 4);
        await gen(page, 'gen-tries', 300);
        await click(page, 'generate');
        await idle(page);
        assert.equal(await thumbs(page), 2);
        assert.match(await page.eval('document.getElementById("gen-progress").textContent'), /Added as level 2; Undo takes it out\.$/);
        const found = await textShown(page);
        const steps = [
            { name: 'Undo takes the level generated out', act: () => click(page, 'undo'), levels: 1, text: first, said: /^Level 2 is out of the set; Redo puts it back\.$/ },
            { name: 'Redo puts it back', act: () => click(page, 'redo'), levels: 2, text: found, said: /^Level 2 is back in the set; Undo takes it out\.$/ },
            { name: 'a drag on it', act: () => page.eval('(document.getElementById("overlay").focus(), true)').then(() => page.tap('Tab')).then(() => page.tap('ArrowRight')),
              levels: 2, text: null },
            { name: 'Remove this level', act: () => click(page, 'remove-level'), levels: 1, text: first, said: /^Level 2 is removed, with its undo history; Undo puts it back\.$/ },
            { name: 'Undo puts it back, as it was', act: () => click(page, 'undo'), levels: 2, text: 'moved', said: /^Level 2 is back in the set/ },
            { name: 'its own undo, then the Generate', act: () => click(page, 'undo'), levels: 2, text: found },
            { name: 'and the Generate undone', act: () => click(page, 'undo'), levels: 1, text: first },
        ];
        let moved = null;
        for (const s of steps) {
            await s.act();
            await until(page, `document.querySelectorAll("#set .thumb").length === ${s.levels}`, `${s.name}: not ${s.levels} levels`);
            const text = await textShown(page);
            if (s.text === null)
                moved = text;
            else
                assert.equal(text, s.text === 'moved' ? moved : s.text, s.name);
            if (s.said)
                assert.match(await status(page), s.said, s.name);
        }
        assert.notEqual(moved, found, 'the level generated was not changed');
        assert.equal(await page.eval('document.getElementById("undo").disabled'), false, 'level 1\'s own drag is still to undo');
    }));

// A press on the background that does not go as far as the box is large draws nothing: the
// snap's 25-px grid puts both corners of a short drag on one point.
const short = [
    { name: 'a click on the background', from: [305, 305], to: [305, 305], said: '' },
    { name: 'a drag of 8 px on the background, the snap on', from: [305, 305], to: [311, 310], said: 'No obstacle added: drag out one at least as large as the box (25 × 25 px).' },
    { name: 'a drag of 20 px on the background, the snap off', snapOff: true, from: [300, 300], to: [316, 312], said: 'No obstacle added: drag out one at least as large as the box (25 × 25 px).' },
];
for (const c of short)
    test(`${c.name}, adds no obstacle smaller than the box`, limit, t =>
        inBrowser(t, async page => {
            await openEditor(page);
            if (c.snapOff)
                await click(page, 'snap');
            await drag(page, 'mouse', c.from, c.to);
            assert.equal(await textShown(page), starter);
            assert.equal(await status(page), c.said);
            assert.equal(await page.eval('document.getElementById("selected").textContent'), 'Nothing selected');
            assert.equal(await page.eval('document.getElementById("undo").disabled'), true);
        }));

test('"Write the file afresh" shows every line that changes before it is done, and Undo gives the text back', limit, t =>
    inBrowser(t, async page => {
        await openEditor(page);
        // Read up to the word "x": a blank line, two spaces and a tab the game does not keep.
        const partial = '2\n100 100 25 25\n\n400  100\t25 25\nx 300 25 25\n400 500 25 25\n';
        await setText(page, partial);
        await answer(page);
        await click(page, 'unread-rewrite');
        await until(page, 'document.getElementById("afresh").open', 'no question asked');
        assert.equal(await page.eval('document.getElementById("afresh-diff").textContent'),
            ['- 3: (blank)', '- 4: 400  100⇥25 25', '- 5: x 300 25 25', '- 6: 400 500 25 25',
             '+ 3: 400 100 25 25', '+ 4: 0 0 0 0', '+ 5: 0 0 0 0'].join('\n'));
        assert.match(await page.eval('document.getElementById("afresh-ask").textContent'), /4 lines of the text go, 3 come in their place/);
        // Kept, nothing changes; written, the text is the picture's.
        await click(page, 'afresh-keep');
        await until(page, '!document.getElementById("afresh").open', 'the question stays');
        assert.equal(await textShown(page), partial);
        await click(page, 'unread-rewrite');
        await click(page, 'afresh-write');
        await until(page, `document.getElementById('text').value === '2\\n100 100 25 25\\n400 100 25 25\\n0 0 0 0\\n0 0 0 0\\n'`, 'the text is not written afresh');
        await click(page, 'undo');
        assert.equal(await textShown(page), partial);
    }));

// Twenty obstacles from a count of 21, and one stray word where obstacle 1's x stands.
const rows = k => Array.from({ length: k }, (_, i) => `${25 + 30 * (i % 20)} ${50 + 30 * Math.floor(i / 20)} 25 25`);
const twentyOne = `21\n100 500 25 25\n${rows(21).join('\n')}\n700 500 25 25\n`;
const stray = `20\n100 500 25 25\nstray ${rows(20).join('\n').slice(3)}\n700 500 25 25\n`;

test('Delete with a count over 20 says which obstacle of the text comes into play', limit, t =>
    inBrowser(t, async page => {
        await openEditor(page);
        await setText(page, twentyOne);
        await answer(page);
        await page.eval('(document.getElementById("overlay").focus(), true)');
        await page.tap('Tab');
        await page.tap('Tab');
        assert.equal(await page.eval('document.getElementById("selected").textContent'), 'Obstacle 1');
        await page.tap('Delete');
        assert.equal(await status(page), 'Obstacle 1 deleted: the count is now 20, and of the obstacles past the 20 the game keeps, the text\'s obstacle 21 comes into play as obstacle 20 (25 80 25 25).');
    }));

test('a stray word gives warnings only about the pieces the text gives, and says how many it leaves out', limit, t =>
    inBrowser(t, async page => {
        await openEditor(page);
        await setText(page, stray);
        const a = await answer(page);
        assert.deepEqual(a.warnings, []);
        assert.match(await page.eval('document.getElementById("unread-left").textContent'), /^ \d+ warnings about the pieces past it, which the text does not give, are not shown\.$/);
    }));

// Each level's link: the numbers the game reads and nothing else; of a text read in part, those
// it takes, as written, and the word it stops at.
const links = [
    { name: 'a level with notes and blank lines', text: spaced, hash: '#level=2,100,450,25,25,500,450,25,25,500,200,25,25,700,200,25,25' },
    { name: 'a level with a count of 21, twenty obstacles kept', text: twentyOne,
      hash: '#level=' + ['20', '100 500 25 25', ...rows(20), '700 500 25 25'].join(' ').split(' ').join(',') },
    { name: 'a level read in part, its numbers as written', text: '3\n100 +100 025 25\n\n400 100 25 25   # a note\nx 300 25 25\n',
      hash: '#level=3,100,%2B100,025,25,400,100,25,25,%23' },
];
for (const c of links)
    test(`the link of ${c.name} carries only the numbers the game reads`, limit, t =>
        inBrowser(t, async page => {
            await openEditor(page);
            await setText(page, c.text);
            await answer(page);
            await until(page, 'document.getElementById("kept").dataset.state === "kept"', 'the set is not kept');
            const link = new URL(await page.eval('document.getElementById("play").href'));
            assert.equal(link.hash, c.hash);
            assert.equal(await page.eval('location.hash'), c.hash);
        }));

// Files given to the page's file chooser, as the author picks them.
async function choose(page, files) {
    const { root } = await page.send('DOM.getDocument', {});
    const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#open' });
    await page.send('DOM.setFileInputFiles', { nodeId, files });
}

// What the page downloads by clicking `id`, into a folder of its own: [name, text].
async function downloaded(page, id, dir) {
    fs.mkdirSync(dir);
    await page.browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
    await click(page, id);
    for (const deadline = Date.now() + 20000; ;) {
        const done = fs.readdirSync(dir).filter(f => !f.endsWith('.crdownload'));
        if (done.length)
            return [done[0], fs.readFileSync(path.join(dir, done[0]), 'utf8')];
        assert.ok(Date.now() < deadline, `nothing downloaded to ${dir}`);
        await sleep(50);
    }
}

test('a file opened keeps its name and its CRLF line ends through a drag and typing; the set downloads as one file that opens again', limit, t =>
    inBrowser(t, async page => {
        const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-names-'));
        try {
            const crlf = spaced.replace(/\n/g, '\r\n');
            fs.writeFileSync(path.join(dir, 'my level.in'), crlf);
            await openEditor(page);
            await choose(page, [path.join(dir, 'my level.in')]);
            await until(page, 'document.getElementById("file-name").textContent === "my level.in, its lines ending in CRLF"', 'the file\'s name is not shown');
            await drag(page, 'mouse', [112, 462], [112, 412]);
            assert.deepEqual(await downloaded(page, 'download', path.join(dir, 'a')), ['my level.in', crlf.replace('100 450', '100 400')]);
            await setText(page, second);
            await answer(page);
            assert.deepEqual(await downloaded(page, 'download', path.join(dir, 'b')), ['my level.in', second.replace(/\n/g, '\r\n')]);
            await click(page, 'add-level');
            const [name, set] = await downloaded(page, 'download-set', path.join(dir, 'c'));
            assert.match(name, /^Set of [-0-9 _]+\.txt$/);
            // Opened in a new set, the same two levels, names and line ends.
            await click(page, 'new-set');
            await until(page, 'document.querySelectorAll("#set .thumb").length === 1', 'no new set');
            await choose(page, [path.join(dir, 'c', name)]);
            await until(page, 'document.querySelectorAll("#set .thumb").length === 2', 'the set\'s file is not opened');
            assert.match(await status(page), /^Opened as levels 1 to 2: my level\.in, nivel2\.in\./);
            await thumb(page, 0);
            assert.equal(await page.eval('document.getElementById("file-name").textContent'), 'my level.in, its lines ending in CRLF');
            assert.deepEqual(await downloaded(page, 'download', path.join(dir, 'd')), ['my level.in', second.replace(/\n/g, '\r\n')]);
            await thumb(page, 1);
            assert.deepEqual(await downloaded(page, 'download', path.join(dir, 'e')), ['nivel2.in', starter]);
        } finally {
            fs.rmSync(dir, { recursive: true, force: true });
        }
    }));

// A 5-move level with a trap first move, 2 dead ends and an extra place, as levelgen writes it.
const five = '10\n400 550 25 25\n400 50 25 25\n750 550 25 25\n100 550 25 25\n750 200 25 25\n700 550 25 25\n' +
    '500 200 25 25\n400 300 25 25\n250 350 25 25\n100 350 25 25\n200 550 25 25\n150 200 25 25\n';

test('Improve asks for at least what the level has of each quality ticked, and says so; its level is the desktop levelgen\'s for that', limit, t =>
    inBrowser(t, async page => {
        await openEditor(page, '#level=' + five.trim().split(/\s+/).join(','));
        await page.eval('(document.querySelector("#generator-box summary").click(), true)');
        await gen(page, 'gen-moves', 6);
        await gen(page, 'gen-tries', 300);
        await page.eval(`(document.querySelector('[data-option="--dead"]').checked = true, document.querySelector('[data-count="--dead"]').value = '1', true)`);
        await click(page, 'improve');
        await until(page, 'document.getElementById("gen-kept").textContent !== ""', 'nothing said of what is kept');
        assert.equal(await page.eval('document.getElementById("gen-kept").textContent'),
            'Asked for at least, as the level has them: 2 dead ends; untick one to let it go.');
        await idle(page);
        const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-improve-'));
        try {
            fs.writeFileSync(path.join(dir, 'editing.in'), five);
            const r = spawnSync(levelgen, ['6', '1', '300', '--from', 'editing.in', '--dead', '2'], { cwd: dir, encoding: 'utf8' });
            assert.equal(r.status, 0, r.stderr);
            assert.equal(await textShown(page), r.stdout);
        } finally {
            fs.rmSync(dir, { recursive: true, force: true });
        }
        await click(page, 'undo');
        assert.equal(await textShown(page), five.trim().split(/\s+/).join(' ') + '\n');
    }));

test('where the browser does not keep the set, the page says so, and leaving it asks first', limit, t =>
    inBrowser(t, async page => {
        await page.send('Page.addScriptToEvaluateOnNewDocument', { source: 'indexedDB.open = () => { throw new Error("no room"); };' });
        await openEditor(page);
        // A real drag: the browser asks before a page goes only once the author has used it.
        await drag(page, 'mouse', [112, 462], [112, 412]);
        await until(page, `document.getElementById('named').dataset.state === 'failed'`, 'no failure to keep the set');
        assert.match(await page.eval('document.getElementById("kept").textContent'),
            /This browser did not keep the set for the next visit \(no room\): closing the tab would lose what it holds; "Download the set" saves it\./);
        const asked = new Promise(resolve => {
            const l = msg => {
                if (msg.sessionId === page.sessionId && msg.method === 'Page.javascriptDialogOpening') {
                    page.browser.listeners.delete(l);
                    resolve(msg.params.type);
                }
            };
            page.browser.listeners.add(l);
        });
        const leaving = page.send('Page.navigate', { url: 'about:blank' }).catch(e => e);
        assert.equal(await Promise.race([asked, sleep(20000).then(() => 'nothing asked in 20 s')]), 'beforeunload');
        await page.send('Page.handleJavaScriptDialog', { accept: false });
        await leaving;
        assert.match(await page.eval('location.pathname'), /\/editor\.html$/);
        assert.equal(await textShown(page), starter.replace('100 450', '100 400'));
    }));
