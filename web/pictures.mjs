// The browser's copies of the game's pictures, made by web/build.sh: each the fewest bytes on the
// line (brotli'd, as the page gets them) of the forms whose every pixel stays within the desktop
// tests' tolerance of the desktop's own decoding of the picture. The desktop keeps its JPEGs.
//
//   node web/pictures.mjs CONSTANTS DATA_DIR OUT_DIR
//       writes OUT_DIR/NAME for each picture, under the game's own name, and OUT_DIR/pictures.json
//       (each one's type and size), within the tolerance of CONSTANTS (the build's constants.mjs)
//
// The forms: the JPEG as it is; the same JPEG progressive (jpegtran: the same coefficients, so
// the same pixels); and lossless WebP of the desktop's pixels, each one replaced by its left or
// upper neighbour's where that is within the tolerance, so that flat parts come out flat.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

// The tolerance the desktop tests compare pictures with, as the build's constants.mjs has it.
export async function tolerance(constants) {
    const { pictureTolerance } = await import(pathToFileURL(path.resolve(constants)).href);
    if (!Number.isInteger(pictureTolerance) || pictureTolerance < 0)
        throw new Error(`pictures: ${constants} gives no picture tolerance`);
    return pictureTolerance;
}

export function readPpm(bytes) {
    const m = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(bytes.subarray(0, 32).toString('latin1'));
    if (!m)
        throw new Error('pictures: not a binary PPM');
    return { w: Number(m[1]), h: Number(m[2]), px: bytes.subarray(m[0].length) };
}

const ppm = ({ w, h, px }) => Buffer.concat([Buffer.from(`P6\n${w} ${h}\n255\n`, 'latin1'), px]);

// The largest difference in any channel of any pixel, or Infinity for another size.
export function furthest(a, b) {
    if (a.w !== b.w || a.h !== b.h)
        return Infinity;
    let most = 0;
    for (let i = 0; i < a.px.length; i++)
        most = Math.max(most, Math.abs(a.px[i] - b.px[i]));
    return most;
}

// Each pixel the left one's, else the upper one's (as chosen already), where that stays within
// `within` of the pixel in every channel; else its own.
export function flattened({ w, h, px }, within) {
    const out = Buffer.from(px);
    const fits = (i, k) => Math.abs(out[k] - px[i]) <= within && Math.abs(out[k + 1] - px[i + 1]) <= within &&
        Math.abs(out[k + 2] - px[i + 2]) <= within;
    for (let y = 0; y < h; y++)
        for (let x = 0; x < w; x++) {
            const i = 3 * (y * w + x);
            const k = x > 0 && fits(i, i - 3) ? i - 3 : y > 0 && fits(i, i - 3 * w) ? i - 3 * w : -1;
            if (k >= 0)
                out.copyWithin(i, k, k + 3);
        }
    return { w, h, px: out };
}

const onLine = bytes => zlib.brotliCompressSync(bytes, { params: {
    [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
    [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
} }).length;

const run = (cmd, args, input) => execFileSync(cmd, args, { input, maxBuffer: 1 << 26 });

// The forms of one JPEG, each with its bytes and its pixels as libjpeg or libwebp decode it (the
// browser's decoders too).
function forms(jpeg, desktop, within, tmp) {
    const webpIn = path.join(tmp, 'in.ppm'), webpOut = path.join(tmp, 'out.webp'), back = path.join(tmp, 'back.ppm');
    fs.writeFileSync(webpIn, ppm(flattened(desktop, within)));
    run('cwebp', ['-quiet', '-lossless', '-z', '9', '-exact', webpIn, '-o', webpOut]);
    const webp = fs.readFileSync(webpOut);
    run('dwebp', ['-quiet', '-ppm', webpOut, '-o', back]);
    const progressive = run('jpegtran', ['-copy', 'none', '-optimize', '-progressive'], jpeg);
    return [
        { form: 'JPEG', type: 'image/jpeg', bytes: jpeg, pixels: desktop },
        { form: 'progressive JPEG', type: 'image/jpeg', bytes: progressive, pixels: readPpm(run('djpeg', ['-ppm'], progressive)) },
        { form: 'lossless WebP', type: 'image/webp', bytes: webp, pixels: readPpm(fs.readFileSync(back)) },
    ];
}

export function makePictures(dataDir, outDir, within) {
    if (!Number.isInteger(within) || within < 0)
        throw new Error('pictures: no tolerance given');
    const names = fs.readdirSync(dataDir).filter(f => f.endsWith('.jpg')).sort();
    const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-pictures-'));
    const made = {};
    try {
        fs.mkdirSync(outDir, { recursive: true });
        for (const name of names) {
            const jpeg = fs.readFileSync(path.join(dataDir, name));
            // libjpeg's decoding with its defaults, as SDL_image's.
            const desktop = readPpm(run('djpeg', ['-ppm'], jpeg));
            const fit = forms(jpeg, desktop, within, tmp).filter(f => furthest(f.pixels, desktop) <= within);
            fit.forEach(f => { f.line = onLine(f.bytes); });
            const best = fit.reduce((a, b) => b.line < a.line ? b : a);
            fs.writeFileSync(path.join(outDir, name), best.bytes);
            made[name] = { type: best.type, form: best.form, w: desktop.w, h: desktop.h, bytes: best.bytes.length, line: best.line,
                           jpegLine: fit[0].line };
        }
    } finally {
        fs.rmSync(tmp, { recursive: true, force: true });
    }
    fs.writeFileSync(path.join(outDir, 'pictures.json'), JSON.stringify(
        Object.fromEntries(Object.entries(made).map(([n, { type, w, h }]) => [n, { type, w, h }])), null, 4) + '\n');
    return made;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
    const [constants, dataDir, outDir] = process.argv.slice(2);
    if (!constants || !dataDir || !outDir) {
        console.error('usage: node web/pictures.mjs CONSTANTS DATA_DIR OUT_DIR');
        process.exit(2);
    }
    for (const [name, m] of Object.entries(makePictures(dataDir, outDir, await tolerance(constants))))
        console.log(`${name}: ${m.form}, ${m.bytes} bytes, ${m.line} on the line (the JPEG: ${m.jpegLine})`);
}
