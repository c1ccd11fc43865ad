// The numbers the page and the editor share with the game and the checker come from one module
// the build prints from the C++ headers (constants.mjs): each against the desktop's own, the
// game's as the reference tool prints them and the file bound as the desktop levelcheck keeps it.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';
import { pathToFileURL } from 'node:url';
import { game, site, work } from './screens.mjs';

const built = file => import(pathToFileURL(path.join(site, file)).href);
const levelcheck = process.env.SLIDEBOX_LEVELCHECK || path.join(work, 'native', 'levelcheck', 'levelcheck');
const rgb = colour => (([r, g, b]) => r << 16 | g << 8 | b)(/^rgb\((\d+), (\d+), (\d+)\)$/.exec(colour).slice(1).map(Number));

test('the shared numbers are the game\'s own', async () => {
    const c = await built('constants.mjs');
    const cases = {
        'window width': [c.windowWidth, game.width],
        'window height': [c.windowHeight, game.height],
        'obstacle limit': [c.obstacleLimit, game.obstacles],
        'box colour': [rgb(c.boxColour), game.box],
        'obstacle colour': [rgb(c.obstacleColour), game.obstacle],
        'exit colour': [rgb(c.exitColour), game.exit],
        // The loss lines are where the box's far edges touch the window's.
        'right loss line': [c.lossX, game.width - c.boxSize],
        'bottom loss line': [c.lossY, game.height - c.boxSize],
        'picture tolerance': [c.pictureTolerance, game.tolerance],
        'level field ranges': [c.fieldRange, game.fieldRange],
    };
    for (const [name, [got, want]] of Object.entries(cases))
        assert.deepEqual(got, want, name);
});

test('the editor holds as many obstacles as the game reads, each field in the reader\'s range', async () => {
    const { obstacleLimit, exitPiece, range } = await built('editor/level.mjs');
    assert.deepEqual(range, game.fieldRange, 'the editor holds each field to the reader\'s range');
    assert.equal(obstacleLimit, game.obstacles);
    assert.equal(exitPiece, game.obstacles + 1, 'the checker numbers the exit after the last obstacle');
});

// A level padded with spaces to a size: the desktop levelcheck reads the one of the bound and
// refuses the one a byte over it.
test('the page and the editor take level files up to levelcheck\'s own bound', async t => {
    const { fileLimit } = await built('page/address.mjs');
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-bound-'));
    t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
    const level = '0 100 450 25 25 700 450 25 25\n';
    const cases = { 'at the bound': [fileLimit, 0], 'a byte over it': [fileLimit + 1, 2] };
    for (const [name, [size, status]] of Object.entries(cases)) {
        const file = path.join(dir, `${size}.in`);
        fs.writeFileSync(file, level + ' '.repeat(size - level.length));
        const r = spawnSync(levelcheck, [file], { timeout: 20000 });
        assert.equal(r.status, status, `${name} (${size} bytes): ${r.stderr}`);
    }
});
