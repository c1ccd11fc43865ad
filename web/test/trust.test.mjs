// Nothing an author typed is lost in the editor: a change on the picture rewrites only the numbers
// it moves, where they stand; a text the game reads only in part is left alone until mended; a
// reload, Back and Forward give back the exact text, its undo and the settings; files opened and
// levels added go after the set's; what a link or a file cannot bring is said. The cases that
// touch no Chromium-only input run in Firefox too.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { inBrowser, limit, onBoth } from './game.mjs';
import { answer, drag, navigated, openEditor, setText, textShown, until } from './editor.mjs';

const click = (page, id) => page.eval(`(document.getElementById(${JSON.stringify(id)}).click(), true)`);
const status = page => page.eval('document.getElementById("status").textContent');
const thumbs = page => page.eval('document.querySelectorAll("#set .thumb").length');
const shown = (page, expr) => page.eval(expr);
const ready = async page => {
    await until(page, 'document.body.dataset.state === "ready"', 'the editor is not ready');
    await answer(page);
};

// A level laid out by hand: the numbers aligned in columns, a note after the exit; and one with
// a count of 25, the five obstacles the game reads past kept after the twenty it keeps.
const laidOut = '2\n  100  450   25   25\n  500  450   25   25\n  500  200   25   25\n  700  200   25   25\n\nnotes: Right, Up, Right\n';
const rows = Array.from({ length: 25 }, (_, i) => `${25 + 25 * (i % 20)} ${50 + 25 * Math.floor(i / 20)} 10 10`);
const twentyFive = `25\n100 500 25 25\n${rows.join('\n')}\n700 500 25 25\n`;
// Numbers the game reads as 100 and 25, written otherwise.
const signed = '2\n0100 450 +25 025\n500 450 25 25\n500 200 25 25\n700 200 25 25\n';
// Read only in part: the word "x" where obstacle 2's x should be.
const partial = '3\n100 100 25 25\n400 100 25 25\nx 300 25 25\n600 300 25 25\n400 500 25 25\n';

// Each change on the picture and the text it must leave: only the numbers it moves differ.
const inPlace = [
    { name: 'the box dragged: its y alone rewritten, the columns and the notes kept', text: laidOut,
      act: page => drag(page, 'mouse', [112, 462], [112, 412]),
      want: laidOut.replace('  100  450   25', '  100  400   25') },
    { name: 'the box dragged: its numbers written 0100, +25 and 025 kept as they are', text: signed,
      act: page => drag(page, 'mouse', [112, 462], [112, 412]),
      want: signed.replace('0100 450 +25 025', '0100 400 +25 025') },
    { name: 'obstacle 1 of a count of 25 dragged: the obstacles past the twentieth kept', text: twentyFive,
      act: page => drag(page, 'mouse', [30, 55], [130, 55]),
      want: twentyFive.replace('\n25 50 10 10\n', '\n125 50 10 10\n') },
    { name: 'an obstacle added by the button: its line above the exit, the count one more, the notes kept', text: laidOut,
      act: page => click(page, 'add'),
      want: laidOut.replace(/^2/, '3').replace('  700  200', '  375 275 25 25\n  700  200') },
    { name: 'an obstacle deleted: its line gone, the count one less, the notes kept', text: laidOut,
      act: async page => {
          await drag(page, 'mouse', [512, 212], [512, 212]);
          await page.tap('Delete');
      },
      want: laidOut.replace(/^2/, '1').replace('  500  200   25   25\n', '') },
];

for (const c of inPlace)
    test(`in place: ${c.name}`, limit, t =>
        inBrowser(t, async page => {
            await openEditor(page);
            await setText(page, c.text);
            await answer(page);
            await c.act(page);
            assert.equal(await textShown(page), c.want);
            // And the undo step gives the text back exactly.
            await click(page, 'undo');
            assert.equal(await textShown(page), c.text);
        }));

// The editor's first text, level 1; and its layout with a long note after the exit, longer
// than an address takes.
const starter = '2\n100 450 25 25\n500 450 25 25\n500 200 25 25\n700 200 25 25\n';
const noted = k => laidOut + `notes ${k}: ` + 'n'.repeat(70 * 1024) + '\n';
// The characters the tab's storage holds, keys and values.
const held = 'Object.keys(sessionStorage).reduce((n, k) => n + k.length + sessionStorage.getItem(k).length, 0)';
// The page's clock moved on by ms, in place of waiting: what the page reads from Date.now().
const clockOn = (page, ms) => page.eval(`(() => {
    if (window.clockAhead === undefined) {
        const now = Date.now.bind(Date);
        window.clockAhead = 0;
        Date.now = () => now() + window.clockAhead;
    }
    window.clockAhead += ${ms};
    return true;
})()`);
// Each text a step of its own: the next one typed more than a second later, by the page's clock.
async function steps(page, texts) {
    for (const t of texts) {
        await setText(page, t);
        await answer(page);
        await clockOn(page, 1001);
    }
}
// The undo steps back from the text shown, the newest first.
async function undone(page) {
    const got = [];
    while (!(await shown(page, 'document.getElementById("undo").disabled'))) {
        await click(page, 'undo');
        got.push(await textShown(page));
    }
    return got;
}

// Engine-neutral cases, run in Chromium and in Firefox.
const both = [
    ['a text read only in part is not changed by a drag; the picture says where reading stops', async page => {
        await openEditor(page);
        await setText(page, partial);
        await answer(page);
        assert.equal(await shown(page, 'document.getElementById("unread").hidden'), false);
        assert.match(await shown(page, 'document.getElementById("unread-why").textContent'), /only up to “x” on line 4/);
        await drag(page, 'mouse', [112, 112], [112, 212]);
        assert.equal(await textShown(page), partial);
        assert.match(await shown(page, 'document.getElementById("unread-why").textContent'), /^Nothing changed: /);
        // Obstacle 1, read whole, selected and deleted: nothing changed either.
        await setText(page, partial);
        await answer(page);
        assert.doesNotMatch(await shown(page, 'document.getElementById("unread-why").textContent'), /^Nothing changed: /);
        await drag(page, 'mouse', [412, 112], [412, 112]);
        await page.tap('Delete');
        assert.equal(await textShown(page), partial);
        assert.match(await shown(page, 'document.getElementById("unread-why").textContent'), /^Nothing changed: /);
        await click(page, 'unread-show');
        const sel = await shown(page, '(() => { const t = document.getElementById("text"); return t.value.slice(t.selectionStart, t.selectionEnd); })()');
        assert.equal(sel, 'x');
        // Mended, it can be changed on the picture again.
        await setText(page, partial.replace('x 300', '500 300'));
        await answer(page);
        assert.equal(await shown(page, 'document.getElementById("unread").hidden'), true);
    }],
    ['a reload gives back the exact texts, every undo step and the settings', async page => {
        await openEditor(page);
        await setText(page, twentyFive);
        await answer(page);
        await click(page, 'add-level');
        await setText(page, partial);
        await answer(page);
        await page.eval('(document.getElementById("snap").click(), document.getElementById("numbers").click(), true)');
        await navigated(page, 'reload');
        await ready(page);
        assert.equal(await thumbs(page), 2);
        assert.equal(await textShown(page), partial);
        assert.deepEqual(await shown(page, '[document.getElementById("snap").checked, document.getElementById("numbers").checked]'), [false, false]);
        await click(page, 'undo');
        assert.equal(await textShown(page), '2\n100 450 25 25\n500 450 25 25\n500 200 25 25\n700 200 25 25\n');
        await page.eval('(document.querySelectorAll("#set .thumb")[0].click(), true)');
        assert.equal(await textShown(page), twentyFive);
        await click(page, 'undo');
        assert.equal(await textShown(page), '2\n100 450 25 25\n500 450 25 25\n500 200 25 25\n700 200 25 25\n');
        await click(page, 'redo');
        assert.equal(await textShown(page), twentyFive);
    }],
    ['Back to the editor and Forward to it give the exact text back', async page => {
        await page.goto('about:blank');
        await openEditor(page);
        await setText(page, laidOut);
        await answer(page);
        await navigated(page, -1, 'location.href === "about:blank"');
        await navigated(page, 1);
        await ready(page);
        assert.equal(await textShown(page), laidOut);
        await page.goto('about:blank');
        await navigated(page, -1);
        await ready(page);
        assert.equal(await textShown(page), laidOut);
        await click(page, 'undo');
        assert.equal(await textShown(page), '2\n100 450 25 25\n500 450 25 25\n500 200 25 25\n700 200 25 25\n');
    }],
    ['a link of 12 levels opens 9 and says the other 3 are left out; a link without levels says so', async page => {
        const level = k => `level=1,100,${100 + 10 * k},25,25,400,100,25,25,400,300,25,25`;
        await openEditor(page, '#' + Array.from({ length: 12 }, (_, k) => level(k)).join('&'));
        assert.equal(await thumbs(page), 9);
        assert.match(await status(page), /The link holds 12 levels; a set holds 9: levels 10 to 12 are left out\./);
        await page.goto('about:blank');
        await openEditor(page, '#foo=bar');
        assert.match(await status(page), /The address holds no level \(#foo=bar\): the editor starts from level 1's layout\./);
    }],
    ['a link with a count of 25 keeps all its 25 obstacles in the text', async page => {
        await openEditor(page, '#level=' + twentyFive.trim().split(/\s+/).join(','));
        assert.equal(await textShown(page), twentyFive.trim().split(/\s+/).join(' ') + '\n');
        assert.match((await answer(page)).err, /the count is 25, but the game keeps only the first 20 obstacles/);
    }],
    ['a set too long for an address is kept in the tab, said, and given back on a reload', async page => {
        await openEditor(page);
        // A word the reader stops at, which the link carries, long enough that the set's link
        // passes what an address takes.
        const long = '2\n100 450 25 25\n' + 'w'.repeat(70 * 1024) + ' 500 450 25 25\n';
        await setText(page, long);
        await answer(page);
        await until(page, 'document.getElementById("kept").textContent !== ""', 'nothing said of the address');
        assert.match(await shown(page, 'document.getElementById("kept").textContent'), /longer than an address takes \(64 KiB\): .* kept in this tab only/);
        assert.equal(await shown(page, 'location.hash'), '');
        await navigated(page, 'reload');
        await ready(page);
        assert.equal(await textShown(page), long);
    }],
    ['long texts step after step: the tab holds each once, none that no step has any longer, and a reload gives back every step', async page => {
        await openEditor(page);
        await steps(page, [noted(1), noted(2), noted(3)]);
        const size = noted(1).length;
        await until(page, `${held} >= ${3 * size}`, 'the three long texts are not kept');
        assert.ok(await shown(page, held) < 3 * size + 4096, 'each long text is kept once');
        await click(page, 'undo');
        await click(page, 'undo');
        await setText(page, noted(4));
        await answer(page);
        await until(page, `${held} < ${2 * size + 4096}`, 'the texts undone and typed over are still kept');
        await navigated(page, 'reload');
        await ready(page);
        assert.equal(await textShown(page), noted(4));
        assert.deepEqual(await undone(page), [noted(1), starter]);
        assert.ok(await shown(page, held) >= 2 * size, 'the texts of the steps are kept');
    }],
    ['what the tab kept beside the set\'s own entry, lost, is said, and the set comes back from the browser\'s copy', async page => {
        await openEditor(page);
        await setText(page, noted(1));
        await answer(page);
        await until(page, 'document.getElementById("kept").dataset.state === "kept" && document.getElementById("named").dataset.state === "saved"',
            'the set is not kept in the tab and the browser');
        await page.eval(`(Object.keys(sessionStorage).filter(k => k !== 'slidebox-editor:' + history.state.editor)
            .forEach(k => sessionStorage.removeItem(k)), true)`);
        await navigated(page, 'reload');
        await ready(page);
        assert.match(await status(page), /What this tab kept of the editor was left out: a part of it is missing\./);
        // The browser's own copy of the set, kept for the next visit, gives it back.
        assert.match(await status(page), /The browser's copy of “Set of [-0-9 :]+” is opened\./);
        assert.equal(await textShown(page), noted(1));
        await drag(page, 'mouse', [112, 462], [112, 412]);
        assert.equal(await textShown(page), noted(1).replace('  100  450', '  100  400'));
    }],
    ['what the tab kept, poisoned, is left out with a line, and the editor works', async page => {
        await openEditor(page);
        await page.eval(`(sessionStorage.setItem('slidebox-editor:' + history.state.editor, JSON.stringify({ set: 'no', cur: 'x' })), true)`);
        await navigated(page, 'reload');
        await ready(page);
        assert.match(await status(page), /What this tab kept of the editor was left out: it is not a set the editor keeps\./);
        // The level comes from the address instead, as its link carries it.
        assert.equal(await textShown(page), '2 100 450 25 25 500 450 25 25 500 200 25 25 700 200 25 25\n');
        await drag(page, 'mouse', [112, 462], [112, 412]);
        assert.equal(await textShown(page), '2 100 400 25 25 500 450 25 25 500 200 25 25 700 200 25 25\n');
    }],
];

for (const [name, body] of both)
    onBoth(name, body);

test('a tab whose storage is full keeps the newest steps, says how many it leaves out, and a reload gives those back', limit, t =>
    inBrowser(t, async page => {
        await openEditor(page);
        // Another page of the site's values fill the tab's storage but for room for some two
        // and a half of the long texts.
        const size = noted(1).length;
        await page.eval(`(() => {
            let n = 0;
            for (const chunk of [256 * 1024, 1024])
                try {
                    for (;;)
                        sessionStorage.setItem('filler ' + chunk + ' ' + n++, 'f'.repeat(chunk));
                } catch {}
            sessionStorage.removeItem(Object.keys(sessionStorage).find(k => k.startsWith('filler 262144 ')));
            sessionStorage.setItem('filler more', 'f'.repeat(${256 * 1024 - Math.round(2.5 * size)}));
            return true;
        })()`);
        await steps(page, [noted(1), noted(2), noted(3)]);
        await until(page, 'document.getElementById("kept").textContent.includes("full")', 'nothing said of the full storage');
        const [, n] = /The tab's storage is full: the (\d+) oldest undo steps are not kept over a reload\./.exec(await shown(page, 'document.getElementById("kept").textContent'));
        assert.ok(n >= 1 && n <= 2, `${n} steps left out of 3`);
        await navigated(page, 'reload');
        await ready(page);
        assert.equal(await textShown(page), noted(3));
        assert.deepEqual(await undone(page), [noted(2), noted(1), starter].slice(0, 3 - n));
    }));

// Nine level files and one too large, opened on a fresh editor (whose untouched level they take
// the place of) and on one whose level was typed (after which they go).
const opening = [
    { name: 'on a fresh editor, the nine take the set', typed: null, first: 1, left: null },
    { name: 'after a level typed, eight follow it and the ninth is named', typed: laidOut, first: 2, left: 'f9.in' },
];
for (const o of opening)
    test(`level files opened ${o.name}; a file over 1 MiB is refused with the reason`, limit, t =>
        inBrowser(t, async page => {
            const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-open-'));
            try {
                await openEditor(page);
                if (o.typed) {
                    await setText(page, o.typed);
                    await answer(page);
                }
                const names = Array.from({ length: 9 }, (_, k) => `f${k + 1}.in`);
                const level = k => `1\n100 ${100 + k} 25 25\n400 100 25 25\n400 300 25 25\n`;
                names.forEach((n, k) => fs.writeFileSync(path.join(dir, n), level(k)));
                fs.writeFileSync(path.join(dir, 'big.in'), Buffer.alloc(1024 * 1024 + 1, 0x31));
                const { root } = await page.send('DOM.getDocument', {});
                const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#open' });
                await page.send('DOM.setFileInputFiles', { nodeId, files: ['big.in', ...names].map(f => path.join(dir, f)) });
                await until(page, 'document.getElementById("status").textContent.includes("big.in")', 'the files were not opened');
                assert.equal(await thumbs(page), 9);
                const said = await status(page);
                const opened = names.slice(0, 10 - o.first);
                assert.ok(said.startsWith(`Opened as levels ${o.first} to 9: ${opened.join(', ')}.`), said);
                assert.match(said, /big\.in is larger than 1\.0 MiB, more than any level file holds: not opened\./);
                if (o.left)
                    assert.match(said, new RegExp(`A set holds at most 9 levels: ${o.left.replace('.', '\\.')} was left out\\.`));
                else
                    assert.doesNotMatch(said, /left out/);
                // Each level of the set, in order: the one typed, then the files.
                const texts = [];
                for (let k = 0; k < 9; k++) {
                    await page.eval(`(document.querySelectorAll("#set .thumb")[${k}].click(), true)`);
                    texts.push(await textShown(page));
                }
                assert.deepEqual(texts, [...(o.typed ? [o.typed] : []), ...opened.map((_, k) => level(k))]);
            } finally {
                fs.rmSync(dir, { recursive: true, force: true });
            }
        }));

test('arrow nudges in a row are one undo step; typing clears what the status said', limit, t =>
    inBrowser(t, async page => {
        await openEditor(page);
        await drag(page, 'mouse', [512, 212], [512, 212]);
        for (let i = 0; i < 5; i++)
            await page.tap('ArrowRight');
        assert.match(await textShown(page), /\n505 200 25 25\n/);
        await click(page, 'undo');
        assert.equal(await textShown(page), '2\n100 450 25 25\n500 450 25 25\n500 200 25 25\n700 200 25 25\n');
        await page.tap('Escape');
        await page.tap('Delete');
        assert.equal(await status(page), 'Select an obstacle to delete it.');
        await setText(page, '1 100 100 25 25 400 100 25 25 400 300 25 25\n');
        assert.equal(await status(page), '');
    }));
