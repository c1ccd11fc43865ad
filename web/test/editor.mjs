// The level editor in a real browser, as an author uses it: its page opened, pieces dragged
// by mouse or finger at the place they are drawn, keys typed, and what it shows read back.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { mouseDrag, touchDrag } from './browser.mjs';
import { address } from './game.mjs';
import { sleep, work } from './screens.mjs';

export const levelcheck = process.env.SLIDEBOX_LEVELCHECK || path.join(work, 'native', 'tools', 'levelcheck', 'levelcheck');

// Opens the editor (with a hash, if given) and waits until it has drawn its level.
export async function openEditor(page, hash = '') {
    await page.goto(address('editor.html' + hash));
    await until(page, 'document.body.dataset.state === "ready"', 'the editor is not ready');
}

// Waits until a JavaScript expression in the page is true.
export async function until(page, expression, what, seconds = 20) {
    const deadline = Date.now() + seconds * 1000;
    while (!(await page.eval(expression))) {
        if (Date.now() > deadline)
            throw new Error(`${what} after ${seconds} s`);
        await sleep(20);
    }
}

// Where a point of the level, in its 800 x 600 pixels, is on the page.
export async function onPage(page, [x, y]) {
    const b = await page.eval(`(() => { const b = document.getElementById('overlay').getBoundingClientRect(); return [b.left, b.top, b.width]; })()`);
    const s = b[2] / 800;
    return [b[0] + x * s, b[1] + y * s];
}

// A drag from one point of the level to another, with the mouse or a finger.
export async function drag(page, how, from, to) {
    const a = await onPage(page, from), b = await onPage(page, to);
    await (how === 'touch' ? touchDrag : mouseDrag)(page, a, b);
}

export const textShown = page => page.eval('document.getElementById("text").value');
export const fieldsShown = page => page.eval('["x", "y", "w", "h"].map(f => document.getElementById(f).value).map(Number)');

// The checker's answer once it is the answer for the text shown: the lines under the picture.
export async function answer(page) {
    await until(page, `document.getElementById('answer').dataset.state === 'current'`, 'no answer for the level shown');
    return page.eval(`({
        out: document.getElementById('out').textContent, err: document.getElementById('err').textContent,
        warnings: [...document.querySelectorAll('#warnings li')].map(li => ({ piece: Number(li.dataset.piece), text: li.textContent })),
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
