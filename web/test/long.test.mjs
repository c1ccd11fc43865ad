// Long play: the restart cycle run 300 times in one game holds the wasm memory where it stood.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';

import { inBrowser, limit, open, openPlay } from './game.mjs';
import { frame, picture, readLevel, root, shows } from './screens.mjs';

const shipped = k => readLevel(path.join(root, 'data', `nivel${k}.in`));
// The level the menu plays after `restarts` passes of the restart cycle from the first.
const levelAfter = restarts => restarts % 9 + 1;
const memory = page => page.eval('Module.HEAP8.buffer.byteLength');

// Restarts through the help page, each moving on one level; then the level played shows that
// every one of them was made.
async function restartAndPlay(page, times, made) {
    for (let i = 0; i < times; i++) {
        await page.tap('h');
        await page.tap('Backspace');
    }
    await shows(page, picture('meniu.jpg'));
    await openPlay(page);
    await shows(page, frame(shipped(levelAfter(made + times))));
}

test('300 restarts keep the wasm memory within 1 MiB of where it stood after 10', limit, t =>
    inBrowser(t, async page => {
        await open(page);
        await restartAndPlay(page, 10, 0);
        const settled = await memory(page);
        // Backspace while playing is a restart too.
        await page.tap('Backspace');
        await restartAndPlay(page, 289, 11);
        const after = await memory(page);
        t.diagnostic(`wasm memory: ${settled} bytes after 10 restarts, ${after} after 300`);
        assert.ok(after - settled <= 1 << 20, `the wasm memory grew from ${settled} to ${after} bytes`);
    }));
