// Levels in and out of the editor: a set of levels side by side and its one link, which opens
// the set in the editor again and plays it in the game; the Copy-link button; a level file
// downloaded, and level files opened.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { inBrowser, limit, open, openPlay } from './game.mjs';
import { answer, drag, openEditor, setText, textShown, until, written } from './editor.mjs';
import { frame, picture, rect, shows, sleep } from './screens.mjs';

const click = (page, id) => page.eval(`document.getElementById(${JSON.stringify(id)}).click()`);
const thumbs = page => page.eval('document.querySelectorAll("#set .thumb").length');
const status = page => page.eval('document.getElementById("status").textContent');

// Level 1's layout with the box moved: box at (100, y).
const startingAt = y => `2\n100 ${y} 25 25\n500 450 25 25\n500 200 25 25\n700 200 25 25\n`;

test('a set of levels side by side: one link opens it in the editor again and plays it in the game, level by level', limit, t =>
    inBrowser(t, async page => {
        await openEditor(page);
        await drag(page, 'mouse', [112, 462], [112, 412]);
        await click(page, 'add-level');
        assert.equal(await thumbs(page), 2);
        await drag(page, 'mouse', [112, 462], [112, 362]);
        const texts = [startingAt(400), startingAt(350)];
        assert.equal(await textShown(page), texts[1]);
        // Each level keeps its own text and its own undo.
        await page.eval('document.querySelectorAll("#set .thumb")[0].click()');
        assert.equal(await textShown(page), texts[0]);
        await click(page, 'undo');
        assert.equal(await textShown(page), startingAt(450));
        await click(page, 'redo');
        await written(page);
        const link = new URL(await page.eval('document.getElementById("link").value'));
        assert.equal(link.pathname, '/index.html');
        assert.equal(link.hash, '#' + texts.map(x => 'level=' + x.trim().split(/\s+/).join(',')).join('&'));
        assert.equal(await page.eval('document.getElementById("play-set").href'), link.href);
        // Up to nine levels, as many as the game plays before it starts again; each added at the
        // end, so that no level changes its number, and the one being edited removed.
        for (let k = 3; k <= 9; k++) {
            await click(page, 'add-level');
            assert.equal(await page.eval('[...document.querySelectorAll("#set .thumb")].findIndex(t => t.getAttribute("aria-current") === "true")'), k - 1);
        }
        assert.equal(await thumbs(page), 9);
        await page.eval('document.querySelectorAll("#set .thumb")[1].click()');
        assert.equal(await textShown(page), texts[1]);
        await page.eval('document.querySelectorAll("#set .thumb")[8].click()');
        await click(page, 'add-level');
        assert.equal(await thumbs(page), 9);
        assert.match(await status(page), /at most 9 levels/);
        for (let k = 3; k <= 9; k++)
            await click(page, 'remove-level');
        assert.equal(await thumbs(page), 2);
        // The editor's own address holds the set: opened afresh, it is the same two levels, each
        // the numbers the link carries.
        await written(page);
        const editing = await page.eval('location.href');
        await page.goto('about:blank');
        await openEditor(page, new URL(editing).hash);
        assert.equal(await thumbs(page), 2);
        const oneLine = x => x.trim().split(/\s+/).join(' ') + '\n';
        assert.equal(await textShown(page), oneLine(texts[0]));
        await page.eval('document.querySelectorAll("#set .thumb")[1].click()');
        assert.equal(await textShown(page), oneLine(texts[1]));
        // The game plays them as levels 1 and 2.
        await open(page, link.hash);
        const level = y => ({ box: rect(100, y), obstacles: [rect(500, 450), rect(500, 200)], exit: rect(700, 200) });
        await openPlay(page);
        await shows(page, frame(level(400)));
        await page.tap('Backspace');
        await shows(page, picture('meniu.jpg'));
        await openPlay(page);
        await shows(page, frame(level(350)));
    }));

test('Copy link puts the link that plays the set on the clipboard', limit, t =>
    inBrowser(t, async page => {
        await openEditor(page);
        const origin = new URL(await page.eval('location.href')).origin;
        await page.browser.send('Browser.grantPermissions', { origin, permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'] });
        await drag(page, 'mouse', [712, 212], [712, 262]);
        await click(page, 'copy');
        await until(page, 'document.getElementById("status").textContent === "The link is copied."', 'the link is not copied');
        const copied = await page.eval('navigator.clipboard.readText()');
        assert.equal(copied, await page.eval('document.getElementById("link").value'));
        assert.match(copied, /\/index\.html#level=2,100,450,25,25,500,450,25,25,500,200,25,25,700,250,25,25$/);
    }));

test('a text of some hundreds of KiB gives the link of the numbers the game reads, as a short one does', limit, t =>
    inBrowser(t, async page => {
        await openEditor(page);
        // Notes of every length after the exit, one word of 150 KiB, between tabs, returns and
        // runs of spaces, some with letters a link encodes: none of them is in the link.
        const gaps = ['\t', '  ', '\r\n', ' ', '\n\n'];
        const notes = Array.from({ length: 6000 }, (_, k) => `n${k}${k % 7 ? '' : 'é&,'}${'x'.repeat(k % 97)}${gaps[k % 5]}`).join('');
        const long = startingAt(450) + notes + 'w'.repeat(150 * 1024) + ' end\n';
        const origin = new URL(await page.eval('location.href')).origin;
        await page.browser.send('Browser.grantPermissions', { origin, permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'] });
        await setText(page, long);
        await until(page, 'document.getElementById("kept").dataset.state === "kept"', 'the set is not kept');
        const link = new URL(await page.eval('document.getElementById("play").href'));
        assert.equal(link.hash, '#level=' + startingAt(450).trim().split(/\s+/).join(','));
        assert.equal(await page.eval('document.getElementById("link").value'), link.href);
        await click(page, 'copy');
        await until(page, 'document.getElementById("status").textContent === "The link is copied."', 'the link is not copied');
        assert.ok(await page.eval('navigator.clipboard.readText()') === link.href, 'the link copied is the one that plays the set');
    }));

test('Download saves the level as its file; level files opened follow the set\'s levels, as written', limit, t =>
    inBrowser(t, async page => {
        const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-files-'));
        try {
            await page.browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
            await openEditor(page);
            await drag(page, 'mouse', [512, 462], [462, 462]);
            await click(page, 'download');
            const saved = path.join(dir, 'nivel1.in');
            for (const deadline = Date.now() + 20000; !fs.existsSync(saved);) {
                assert.ok(Date.now() < deadline, `nothing downloaded to ${dir}: ${fs.readdirSync(dir)}`);
                await sleep(50);
            }
            assert.equal(fs.readFileSync(saved, 'utf8'), await textShown(page));
            assert.equal(fs.readFileSync(saved, 'utf8'), '2\n100 450 25 25\n450 450 25 25\n500 200 25 25\n700 200 25 25\n');
            // Two files, in name order after the level being edited: b.in on one line, then a
            // short one, each kept as it is written.
            const files = [['b.in', '1 100 100 25 25 400 100 25 25 400 300 25 25\n'], ['c.in', '2\n100 450 25 25\n']];
            for (const [name, text] of files)
                fs.writeFileSync(path.join(dir, name), text);
            const { root } = await page.send('DOM.getDocument', {});
            const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#open' });
            await page.send('DOM.setFileInputFiles', { nodeId, files: ['c.in', 'b.in'].map(f => path.join(dir, f)) });
            await until(page, 'document.querySelectorAll("#set .thumb").length === 3', 'the files were not opened');
            assert.match(await status(page), /^Opened as levels 2 to 3: b\.in, c\.in\./);
            assert.equal(await textShown(page), files[0][1]);
            assert.match((await answer(page)).out, /^winnable in 2 moves: Right Down;/);
            await page.eval('document.querySelectorAll("#set .thumb")[2].click()');
            assert.equal(await textShown(page), files[1][1]);
            assert.match((await answer(page)).err, /the game would read only part of this file/);
            // The level being edited is as it was.
            await page.eval('document.querySelectorAll("#set .thumb")[0].click()');
            assert.equal(await textShown(page), fs.readFileSync(saved, 'utf8'));
        } finally {
            fs.rmSync(dir, { recursive: true, force: true });
        }
    }));

test('the game page\'s "Level editor" link opens the set being played in the editor', limit, t =>
    inBrowser(t, async page => {
        const texts = [startingAt(400), startingAt(350)];
        await open(page, '#' + texts.map(x => 'level=' + x.trim().split(/\s+/).join(',')).join('&'));
        const href = await page.eval('document.getElementById("editor").href');
        await page.goto('about:blank');
        await openEditor(page, new URL(href).hash);
        assert.equal(new URL(href).pathname, '/editor.html');
        assert.equal(await thumbs(page), 2);
        assert.equal(await textShown(page), texts[0].trim().split(/\s+/).join(' ') + '\n');
        await page.eval('document.querySelectorAll("#set .thumb")[1].click()');
        assert.equal(await textShown(page), texts[1].trim().split(/\s+/).join(' ') + '\n');
    }));
