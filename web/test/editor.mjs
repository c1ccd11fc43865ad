// The level editor in a real browser, as an author uses it: its page opened, pieces dragged
// by mouse or finger at the place they are drawn, keys typed, and what it shows read back.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { mouseDrag, touchDrag } from './browser.mjs';
import { address } from './game.mjs';
import { root, sleep, tolerance, until, work } from './screens.mjs';

export { until };

export const levelcheck = process.env.SLIDEBOX_LEVELCHECK || path.join(work, 'native', 'levelcheck', 'levelcheck');

// Opens the editor (with a hash, if given) and waits until it has drawn its level and the
// checker has answered for it.
export async function openEditor(page, hash = '') {
    await page.goto(address('editor.html' + hash));
    await until(page, 'document.body.dataset.state === "ready"', 'the editor is not ready');
    await answer(page);
}


// Where a point of the level, in its 800 x 600 pixels, is on the page.
export async function onPage(page, [x, y]) {
    const b = await page.eval(`(() => { const b = document.getElementById('overlay').getBoundingClientRect(); return [b.left, b.top, b.width]; })()`);
    const s = b[2] / 800;
    return [b[0] + x * s, b[1] + y * s];
}

// A drag from one point of the level to another, with the mouse or a finger; in Firefox, the
// mouse through WebDriver's actions.
export async function drag(page, how, from, to) {
    const a = await onPage(page, from), b = await onPage(page, to);
    if (page.actions) {
        const moves = [1, 2, 3, 4, 5, 6, 7, 8].map(i => ({ type: 'pointerMove', x: Math.round(a[0] + (b[0] - a[0]) * i / 8), y: Math.round(a[1] + (b[1] - a[1]) * i / 8) }));
        return page.actions([{ type: 'pointer', id: 'mouse', actions: [
            { type: 'pointerMove', x: Math.round(a[0]), y: Math.round(a[1]) }, { type: 'pointerDown', button: 0 }, ...moves, { type: 'pointerUp', button: 0 }] }]);
    }
    await (how === 'touch' ? touchDrag : mouseDrag)(page, a, b);
}

// The text pane given a whole text at once, as a paste gives it.
export function setText(page, t) {
    return page.eval(`(() => { const e = document.getElementById('text'); e.focus(); e.value = ${JSON.stringify(t)};
        e.dispatchEvent(new Event('input', { bubbles: true })); return true; })()`);
}

// The page made to load again by `how` (a reload, or history.go(n)), and waited for until the
// new page's condition holds; the old page's answers are never taken for the new one's.
export async function navigated(page, how, ready = 'document.body && document.body.dataset.state === "ready"') {
    await page.eval(`(window.stale = true, addEventListener('pageshow', e => { if (e.persisted) window.stale = false; }), true)`);
    if (how === 'reload' && page.context)
        await page.browser.send('browsingContext.reload', { context: page.context, wait: 'complete' });
    else if (how === 'reload')
        await page.send('Page.reload', {});
    else
        await page.eval(`(setTimeout(() => history.go(${how})), true)`);
    const deadline = Date.now() + 20000;
    for (;;) {
        // A page restored from the back-forward cache is the same one, as it was left.
        const ok = await page.eval(`window.stale !== true && (${ready})`).catch(() => false);
        if (ok)
            return;
        if (Date.now() > deadline)
            throw new Error(`the page did not load again by ${how} after 20 s`);
        await sleep(50);
    }
}

// Waits until the links, the address and the tab's copy are written for the set shown: the
// editor writes them in slices after a change.
export function written(page) {
    return until(page, `document.getElementById('kept').dataset.state === 'kept'`, 'the set\'s link is still being written');
}

export const textShown = page => page.eval('document.getElementById("text").value');
export const fieldsShown = page => page.eval('["x", "y", "w", "h"].map(f => document.getElementById(f).value).map(Number)');

// The checker's answer once it is the answer for the text shown: the lines under the picture.
export async function answer(page) {
    await until(page, `document.getElementById('answer').dataset.state === 'current'`, 'no answer for the level shown');
    return page.eval(`({
        out: document.getElementById('out').textContent, err: document.getElementById('err').textContent,
        warnings: [...document.querySelectorAll('#warnings li[data-piece]')].map(li => ({ kind: li.dataset.kind, piece: Number(li.dataset.piece), text: li.textContent })),
    })`);
}

// What the desktop levelcheck prints for a level text, without the file's name: { out, err }.
export function desktop(text) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-editor-'));
    const file = path.join(dir, 'level.in');
    try {
        fs.writeFileSync(file, text);
        const run = spawnSync(levelcheck, [file], { encoding: 'utf8' });
        if (run.status === null || run.status > 2)
            throw new Error(`${levelcheck} failed: ${run.error || run.stderr}`);
        const strip = s => s.split('\n').filter(l => l !== '').map(l => l.startsWith(file + ': ') ? l.slice(file.length + 2) : l).join('\n');
        return { out: strip(run.stdout), err: strip(run.stderr), status: run.status };
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
}

// What levelcheck --picture draws for a level text, over the joker.jpg of data/, as a PNG
// file in dir; null when it draws nothing (a file it cannot read).
export function desktopPicture(text, dir) {
    fs.copyFileSync(path.join(root, 'data', 'joker.jpg'), path.join(dir, 'joker.jpg'));
    const file = path.join(dir, 'level.in'), png = path.join(dir, 'picture.png');
    fs.writeFileSync(file, text);
    fs.rmSync(png, { force: true });
    spawnSync(levelcheck, ['--picture', png, file]);
    return fs.existsSync(png) ? png : null;
}

// Whether the editor's picture, the level with the checker's marks over it, is the PNG's, within
// the JPEG decoders' rounding; the first pixel that differs when it is not.
export async function pictureDiffers(page, png) {
    const data = fs.readFileSync(png).toString('base64');
    return page.eval(`(async () => {
        const img = new Image();
        img.src = 'data:image/png;base64,${data}';
        await img.decode();
        const read = (...layers) => {
            const c = document.createElement('canvas');
            c.width = 800;
            c.height = 600;
            const ctx = c.getContext('2d');
            for (const l of layers)
                ctx.drawImage(l, 0, 0);
            return ctx.getImageData(0, 0, 800, 600).data;
        };
        const want = read(img), got = read(document.getElementById('canvas'), document.getElementById('marks'));
        const hex = (d, i) => '#' + [d[i], d[i + 1], d[i + 2]].map(v => v.toString(16).padStart(2, '0')).join('');
        let bad = 0, first = null;
        for (let i = 0; i < want.length; i += 4)
            if (Math.abs(want[i] - got[i]) > ${tolerance} || Math.abs(want[i + 1] - got[i + 1]) > ${tolerance} ||
                Math.abs(want[i + 2] - got[i + 2]) > ${tolerance})
                if (bad++ === 0)
                    first = { x: i / 4 % 800, y: Math.floor(i / 4 / 800), want: hex(want, i), got: hex(got, i) };
        return bad ? \`\${bad} pixels differ, the first at (\${first.x}, \${first.y}): levelcheck --picture has \${first.want}, the editor \${first.got}\` : null;
    })()`);
}

// The editor's text pane cleared and the text typed into it, as the author types.
export async function type(page, text) {
    await page.eval(`(() => { const t = document.getElementById('text'); t.focus(); t.select(); })()`);
    await page.send('Input.insertText', { text });
}
