// The editor draws the level in its own canvas and edits it in its own code, so it repeats the
// game's window, colours and obstacle limit: they must be the very numbers of src/, which the
// reference tool prints.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';
import { game, root } from './screens.mjs';

test('the editor draws in the game\'s window size and colours', () => {
    const view = fs.readFileSync(path.join(root, 'web', 'editor', 'view.mjs'), 'utf8');
    const number = name => Number(new RegExp(`\\b${name} = (\\d+)`).exec(view)?.[1]);
    assert.deepEqual([number('width'), number('height')], [game.width, game.height], 'view.mjs: width, height');
    for (const piece of ['box', 'obstacle', 'exit']) {
        const m = new RegExp(`${piece}Colour = 'rgb\\((\\d+), (\\d+), (\\d+)\\)'`).exec(view);
        assert.ok(m, `view.mjs names no ${piece}Colour`);
        const [r, g, b] = m.slice(1).map(Number);
        assert.equal((r << 16 | g << 8 | b).toString(16), game[piece].toString(16), `view.mjs: ${piece}Colour`);
    }
});

test('the editor holds as many obstacles as the game reads', async () => {
    const { obstacleLimit, exitPiece } = await import('../editor/level.mjs');
    assert.equal(obstacleLimit, game.obstacles);
    assert.equal(exitPiece, game.obstacles + 1, 'the checker numbers the exit after the last obstacle');
});

test('the page and the editor take level files up to levelcheck\'s own bound', async () => {
    const files = fs.readFileSync(path.join(root, 'levelcheck', 'lib', 'files.h'), 'utf8');
    const bound = Number(/\bfile_limit = (\d+)/.exec(files)?.[1]);
    assert.ok(bound > 0, 'files.h names no file_limit');
    const { fileLimit } = await import('../page/address.mjs');
    assert.equal(fileLimit, bound);
});
