// The browser plays the desktop's game: its 16-bit rectangles read, clipped and slid as SDL 1.2's
// are (a w or h written negative wraps round to a big one, a coordinate wraps round at 16 bits,
// a number out of its field's range stops the reader).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { inBrowser, limit, open, openPlay } from './game.mjs';
import { frame, picture, readLevel, shows } from './screens.mjs';

// The level as the desktop game's reader leaves it.
function desktopLevel(words) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-same-'));
    try {
        const file = path.join(dir, 'level.in');
        fs.writeFileSync(file, words.join(' ') + '\n');
        return readLevel(file);
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
}

const cases = [
    // The box's w and h read as 65,511: clipped, it covers the window's lower right, and Right wins.
    { name: 'a box of negative size is drawn as the desktop draws it, and wins', words: [0, 100, 450, -25, -25, 700, 450, 25, 25],
      first: true, arrow: 'ArrowRight', end: 'you-win.jpg' },
    // Right of the window the box is clipped to nothing; Right takes its x past 32,767 round to
    // -32,768, the clip moves it to the left edge, and it slides on to the right one.
    { name: 'a box whose x wraps round loses at the edge', words: [0, 32000, 300, 25, 25, 700, 100, 25, 25],
      first: true, arrow: 'ArrowRight', end: 'you-lost.jpg' },
    // 40,000 does not fit obstacle 1's x: the reader stops there, the exit is never read and
    // stays at (0, 0), so Right slides the box past where the file puts the exit, to the edge.
    { name: 'a number out of its field stops the reader', words: [1, 100, 450, 25, 25, 40000, 450, 25, 25, 700, 450, 25, 25],
      arrow: 'ArrowRight', end: 'you-lost.jpg', held: true },
];

for (const c of cases)
    test(c.name, limit, t =>
        inBrowser(t, async page => {
            await open(page, '#level=' + c.words.join(','), { held: c.held });
            await openPlay(page);
            if (c.first)
                await shows(page, frame(desktopLevel(c.words)));
            if (c.arrow)
                await page.tap(c.arrow);
            await shows(page, picture(c.end));
        }));
