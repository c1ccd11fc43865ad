// The browser's copies of the pictures (web/pictures.mjs): each decodes within the desktop tests'
// tolerance of the desktop's decoding of its JPEG and is no more bytes on the line than the JPEG;
// small pictures made here show which form wins where.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { flattened, furthest, makePictures, readPpm, tolerance as toleranceOf } from '../pictures.mjs';
import { site } from './screens.mjs';

const tolerance = await toleranceOf(path.join(site, 'constants.mjs'));

const w = 64, h = 48;
// A picture of w x h from colour(x, y) as [r, g, b].
function drawn(colour) {
    const px = Buffer.alloc(w * h * 3);
    for (let y = 0; y < h; y++)
        for (let x = 0; x < w; x++)
            px.set(colour(x, y), 3 * (y * w + x));
    return { w, h, px };
}
const ppm = p => Buffer.concat([Buffer.from(`P6\n${p.w} ${p.h}\n255\n`, 'latin1'), p.px]);
// A fixed sequence, so that a noisy picture is the same at every run.
function noise(seed) {
    let s = seed;
    return () => (s = (s * 1103515245 + 12345) % 2147483648) / 2147483648;
}
const random = noise(7);

const pictures = [
    // Three flat parts and a sharp edge, as the game's pages are: lossless WebP is the fewest bytes.
    { name: 'flat parts', colour: (x, y) => x < 20 ? [28, 33, 48] : y < 24 ? [233, 242, 48] : [224, 81, 70], form: 'lossless WebP' },
    // Noise everywhere, as a photograph: the JPEG's own coefficients are the fewest.
    { name: 'noise', colour: () => [0, 0, 0].map(() => Math.floor(random() * 256)), form: /JPEG/ },
];

test('each picture is made in the fewest bytes on the line of the forms within the tolerance of the desktop\'s decoding', () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-made-'));
    try {
        const data = path.join(dir, 'data'), out = path.join(dir, 'out');
        fs.mkdirSync(data);
        for (const [i, p] of pictures.entries())
            fs.writeFileSync(path.join(data, `p${i}.jpg`), execFileSync('cjpeg', ['-quality', '85'], { input: ppm(drawn(p.colour)) }));
        const made = makePictures(data, out, tolerance);
        const listed = JSON.parse(fs.readFileSync(path.join(out, 'pictures.json'), 'utf8'));
        for (const [i, p] of pictures.entries()) {
            const name = `p${i}.jpg`, m = made[name];
            assert.match(m.form, p.form instanceof RegExp ? p.form : new RegExp(`^${p.form}$`), `${p.name}: ${m.form}`);
            assert.ok(m.line <= m.jpegLine, `${p.name}: ${m.line} bytes on the line, the JPEG ${m.jpegLine}`);
            assert.deepEqual(listed[name], { type: m.type, w, h }, p.name);
            const bytes = fs.readFileSync(path.join(out, name));
            const back = m.type === 'image/webp'
                ? (fs.writeFileSync(path.join(dir, 'x.webp'), bytes), execFileSync('dwebp', ['-quiet', '-ppm', path.join(dir, 'x.webp'), '-o', '-']))
                : execFileSync('djpeg', ['-ppm'], { input: bytes });
            const desktop = readPpm(execFileSync('djpeg', ['-ppm'], { input: fs.readFileSync(path.join(data, name)) }));
            assert.ok(furthest(readPpm(back), desktop) <= tolerance, `${p.name}: ${furthest(readPpm(back), desktop)} off in a channel`);
        }
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
});

// Flattening: a pixel takes its left or upper neighbour's colour where that is within the tolerance.
const flattening = [
    { name: 'noise within the tolerance over one colour comes out one colour',
      colour: (x, y) => [100 + (x * 7 + y * 3) % 5, 50 + (x + y) % 3, 20], colours: 1 },
    { name: 'an edge beyond the tolerance stays',
      colour: x => x < 32 ? [0, 0, 0] : [40, 40, 40], colours: 2 },
];
for (const c of flattening)
    test(`flattening: ${c.name}`, () => {
        const p = drawn(c.colour), f = flattened(p, tolerance);
        assert.ok(furthest(f, p) <= tolerance);
        const seen = new Set();
        for (let i = 0; i < f.px.length; i += 3)
            seen.add(f.px.readUIntBE(i, 3));
        assert.equal(seen.size, c.colours);
    });
