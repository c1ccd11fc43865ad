// What the canvas must show, and the checks that read it: pictures decoded as the desktop
// tests decode them, play frames painted from the levels as the game's reader leaves them,
// and comparisons made inside the page, so that only the verdict crosses the pipe.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

export const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
export const site = process.env.SLIDEBOX_WEB_SITE || path.join(root, 'build-web');
export const work = process.env.SLIDEBOX_WEB_WORK || path.join(root, 'build-webtest');
const reference = path.join(work, 'reference');

// The game's own constants, as src/ has them: the window, the most obstacles a level holds, and
// the three colours the level is filled with, as 0xRRGGBB, the pictures' tolerance and the
// range of each field of a level's rectangle.
export const game = (() => {
    const got = {};
    for (const line of execFileSync(reference, ['game', '-']).toString().trim().split('\n')) {
        const [name, ...v] = line.split(' ');
        got[name] = v.map(Number);
    }
    const rgb = ([r, g, b]) => r << 16 | g << 8 | b;
    return { width: got.window[0], height: got.window[1], obstacles: got.obstacles[0], box: rgb(got.box), obstacle: rgb(got.obstacle),
        exit: rgb(got.exit), tolerance: got.tolerance[0], fieldRange: { x: got.x, y: got.y, w: got.w, h: got.h } };
})();
export const boxColour = game.box, obstacleColour = game.obstacle, exitColour = game.exit;

export function fail(msg) {
    const e = new Error(msg);
    e.shots = true;
    return e;
}

const decoded = new Map();
// A picture of data/ as SDL_image decodes it on the desktop.
export function picture(name) {
    if (!decoded.has(name)) {
        const ppm = execFileSync(reference, ['picture', path.join(root, 'data', name)], { maxBuffer: 1 << 26 });
        const m = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(ppm.subarray(0, 32).toString('latin1'));
        const w = Number(m[1]), h = Number(m[2]), off = m[0].length;
        const px = new Uint32Array(w * h);
        for (let i = 0; i < px.length; i++)
            px[i] = ppm[off + 3 * i] << 16 | ppm[off + 3 * i + 1] << 8 | ppm[off + 3 * i + 2];
        decoded.set(name, { name, w, h, px });
    }
    const p = decoded.get(name);
    return { ...p, px: p.px.slice() };
}

export function solid(name, w, h, rgb) {
    return { name, w, h, px: new Uint32Array(w * h).fill(rgb) };
}

export function paint(image, r, rgb) {
    for (let y = Math.max(r.y, 0); y < Math.min(r.y + r.h, image.h); y++)
        for (let x = Math.max(r.x, 0); x < Math.min(r.x + r.w, image.w); x++)
            image.px[y * image.w + x] = rgb;
}

export const rect = (x, y, w = 25, h = 25) => ({ x, y, w, h });
export const str = r => `(${r.x}, ${r.y}, ${r.w}, ${r.h})`;

// A level as its file gives it: { box, obstacles, exit }, written by the editor's own writer.
const { textOf } = await import(pathToFileURL(path.join(site, 'editor', 'level.mjs')).href);
const xywh = r => [r.x, r.y, r.w, r.h];
export const levelText = l => textOf({ box: xywh(l.box), obstacles: l.obstacles.map(xywh), exit: xywh(l.exit) });

// The level the game's own reader leaves after reading the file; null when it takes only part.
export function readLevel(file) {
    const out = execFileSync(reference, ['level', file], { encoding: 'utf8' });
    const l = { box: null, obstacles: [], exit: null, whole: false };
    for (const line of out.trim().split('\n')) {
        const [kind, ...v] = line.split(' ');
        const r = v.length === 4 ? rect(...v.map(Number)) : null;
        if (kind === 'box') l.box = r;
        else if (kind === 'obstacle') l.obstacles.push(r);
        else if (kind === 'exit') l.exit = r;
        else if (kind === 'whole') l.whole = v[0] === '1';
    }
    return l.whole ? l : null;
}

// A play frame: joker.jpg, the obstacles, the box (at `box`, else its start), the exit over all.
export function frame(level, box = level.box) {
    const f = picture('joker.jpg');
    f.name = `joker.jpg with the box at ${str(box)}`;
    for (const o of level.obstacles)
        paint(f, o, obstacleColour);
    paint(f, box, boxColour);
    paint(f, level.exit, exitColour);
    return f;
}

// --- PNG, for the pictures saved when a check fails ---------------------------------------

const crcTable = new Int32Array(256).map((_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++)
        c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    return c;
});
function crc32(buf) {
    let c = -1;
    for (const b of buf)
        c = crcTable[(c ^ b) & 0xFF] ^ (c >>> 8);
    return (c ^ -1) >>> 0;
}
function chunk(type, data) {
    const len = Buffer.alloc(4);
    len.writeUInt32BE(data.length);
    const td = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(td));
    return Buffer.concat([len, td, crc]);
}
export function writePng(file, image) {
    const raw = Buffer.alloc((image.w * 3 + 1) * image.h);
    for (let y = 0; y < image.h; y++)
        for (let x = 0; x < image.w; x++) {
            const p = image.px[y * image.w + x], o = y * (image.w * 3 + 1) + 1 + 3 * x;
            raw[o] = p >> 16 & 0xFF;
            raw[o + 1] = p >> 8 & 0xFF;
            raw[o + 2] = p & 0xFF;
        }
    const ihdr = Buffer.alloc(13);
    ihdr.writeUInt32BE(image.w, 0);
    ihdr.writeUInt32BE(image.h, 4);
    ihdr[8] = 8;
    ihdr[9] = 2;
    fs.writeFileSync(file, Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr),
        chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]));
}

// An 8-bit RGB or RGBA PNG, as Chromium's screenshots are, read into { w, h, px }.
export function readPng(name, buf) {
    let w, h, channels, idat = [];
    for (let o = 8; o < buf.length;) {
        const len = buf.readUInt32BE(o), type = buf.toString('latin1', o + 4, o + 8), data = buf.subarray(o + 8, o + 8 + len);
        if (type === 'IHDR') {
            w = data.readUInt32BE(0);
            h = data.readUInt32BE(4);
            channels = { 2: 3, 6: 4 }[data[9]];
            if (data[8] !== 8 || !channels || data[12] !== 0)
                throw new Error(`${name}: not an 8-bit RGB(A) PNG without interlace`);
        } else if (type === 'IDAT') {
            idat.push(data);
        }
        o += 12 + len;
    }
    const raw = zlib.inflateSync(Buffer.concat(idat)), stride = w * channels;
    const cur = Buffer.alloc(stride), prev = Buffer.alloc(stride), px = new Uint32Array(w * h);
    for (let y = 0; y < h; y++) {
        const f = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let i = 0; i < stride; i++) {
            const a = i >= channels ? cur[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
            const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
            const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][f];
            cur[i] = line[i] + pred;
        }
        for (let x = 0; x < w; x++)
            px[y * w + x] = cur[x * channels] << 16 | cur[x * channels + 1] << 8 | cur[x * channels + 2];
        cur.copy(prev);
    }
    return { name, w, h, px };
}

// --- the checks ------------------------------------------------------------------------------

const sleep = ms => new Promise(r => setTimeout(r, ms));
export { sleep };

// Small differences are the decoders' rounding, as on the desktop; another screen differs by far more.
export const tolerance = game.tolerance;

const ids = new WeakMap();
let nextId = 1;

// Puts want into the page once, as RGB bytes, under an id of its own.
async function upload(page, want) {
    page.uploaded ??= new Set();
    if (!ids.has(want))
        ids.set(want, nextId++);
    const id = ids.get(want);
    if (page.uploaded.has(id))
        return id;
    const rgb = Buffer.alloc(want.w * want.h * 3);
    for (let i = 0; i < want.px.length; i++) {
        rgb[3 * i] = want.px[i] >> 16 & 0xFF;
        rgb[3 * i + 1] = want.px[i] >> 8 & 0xFF;
        rgb[3 * i + 2] = want.px[i] & 0xFF;
    }
    await page.eval(`(() => {
        window.__want ??= new Map();
        const s = atob(${JSON.stringify(rgb.toString('base64'))});
        const b = new Uint8Array(s.length);
        for (let i = 0; i < s.length; i++) b[i] = s.charCodeAt(i);
        window.__want.set(${id}, { w: ${want.w}, h: ${want.h}, rgb: b });
    })()`);
    page.uploaded.add(id);
    return id;
}

// How the canvas differs from want within area (the whole of want that fits by default), as
// { bad, total, x, y, want, got } for the first differing pixel; null when it does not differ.
async function difference(page, want, area) {
    const id = await upload(page, want);
    const a = area || { x: 0, y: 0, w: 800, h: 600 };
    return page.eval(`(() => {
        const c = document.getElementById('canvas');
        const want = window.__want.get(${id});
        const x0 = Math.max(${a.x}, 0), y0 = Math.max(${a.y}, 0);
        const x1 = Math.min(${a.x + a.w}, want.w, c.width), y1 = Math.min(${a.y + a.h}, want.h, c.height);
        if (x1 <= x0 || y1 <= y0) return { bad: -1 };
        const d = c.getContext('2d').getImageData(x0, y0, x1 - x0, y1 - y0).data;
        let bad = 0, first = null;
        for (let y = y0; y < y1; y++)
            for (let x = x0; x < x1; x++) {
                const i = ((y - y0) * (x1 - x0) + (x - x0)) * 4, j = (y * want.w + x) * 3;
                if (Math.abs(d[i] - want.rgb[j]) > ${tolerance} || Math.abs(d[i + 1] - want.rgb[j + 1]) > ${tolerance} ||
                    Math.abs(d[i + 2] - want.rgb[j + 2]) > ${tolerance}) {
                    if (bad++ === 0)
                        first = { x, y, want: want.rgb[j] << 16 | want.rgb[j + 1] << 8 | want.rgb[j + 2],
                                  got: d[i] << 16 | d[i + 1] << 8 | d[i + 2] };
                }
            }
        return bad ? { bad, total: (x1 - x0) * (y1 - y0), ...first } : null;
    })()`);
}

const hex = v => '#' + v.toString(16).padStart(6, '0');
function said(d) {
    if (d.bad < 0)
        return 'nothing to compare';
    return `${d.bad} of ${d.total} pixels differ, the first at (${d.x}, ${d.y}): expected ${hex(d.want)}, got ${hex(d.got)}`;
}

// Saves the canvas, the page and what was expected under work/screenshots; says where.
export async function screenshots(page, want, label) {
    const dir = path.join(work, 'screenshots');
    fs.mkdirSync(dir, { recursive: true });
    const base = path.join(dir, `${page.testName || 'page'}-${++page.shots || (page.shots = 1)}`.replace(/[^\w.-]+/g, '_'));
    const saved = [];
    try {
        writePng(`${base}-canvas.png`, await page.canvas());
        saved.push(`${base}-canvas.png`);
        await page.screenshot(`${base}-page.png`);
        saved.push(`${base}-page.png`);
    } catch (e) {
        saved.push(`(no screenshot: ${e.message})`);
    }
    if (want) {
        writePng(`${base}-expected.png`, want);
        saved.push(`expected ${base}-expected.png`);
    }
    return `${label ? label + '; ' : ''}screenshots ${saved.join(', ')}`;
}

// Waits until a JavaScript expression in the page is true. With navigating, across a change of
// document: an evaluation that fails there, between two documents, is a "not yet" (the last
// such failure told at the deadline).
export async function until(page, expression, what, seconds = 20, { navigating = false } = {}) {
    const deadline = Date.now() + seconds * 1000;
    for (let failed = null; ; await sleep(20)) {
        try {
            if (await page.eval(expression))
                return;
            failed = null;
        } catch (e) {
            if (!navigating)
                throw e;
            failed = e;
        }
        if (Date.now() > deadline)
            throw new Error(`${what} after ${seconds} s${failed ? ` (the page: ${failed.message})` : ''}`);
    }
}

// Waits until the canvas shows want; the deadline only turns a hang into a failure.
export async function shows(page, want, { seconds = 20, area } = {}) {
    const deadline = Date.now() + seconds * 1000;
    let d;
    for (;;) {
        d = await difference(page, want, area);
        if (!d)
            return;
        if (Date.now() > deadline)
            break;
        await sleep(20);
    }
    throw fail(await screenshots(page, want, `the canvas does not show ${want.name} after ${seconds} s: ${said(d)}`));
}

// The canvas still shows want on each of `times` reads spread over a while.
export async function keeps(page, want, { times = 10, area } = {}) {
    for (let i = 0; i < times; i++) {
        const d = await difference(page, want, area);
        if (d)
            throw fail(await screenshots(page, want, `the canvas stopped showing ${want.name} on read ${i + 1}: ${said(d)}`));
        await sleep(30);
    }
}

// Whether the canvas shows want now.
export async function showing(page, want, area) {
    return !(await difference(page, want, area));
}

// A cheap fingerprint of the canvas, to tell when it has stopped changing.
export function fingerprint(page) {
    return page.eval(`(() => {
        const c = document.getElementById('canvas');
        const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let h = 2166136261;
        for (let i = 0; i < d.length; i += 4) h = Math.imul(h ^ (d[i] | d[i + 1] << 8 | d[i + 2] << 16), 16777619);
        return h >>> 0;
    })()`);
}

// The smallest rectangle around every pixel of the box's colour, or null.
export async function boxSeen(page) {
    return page.eval(`(() => {
        const c = document.getElementById('canvas');
        const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let l = c.width, t = c.height, r = -1, b = -1;
        for (let y = 0; y < c.height; y++)
            for (let x = 0; x < c.width; x++) {
                const i = (y * c.width + x) * 4;
                if (Math.abs(d[i] - ${boxColour >> 16}) <= ${tolerance} && Math.abs(d[i + 1] - ${boxColour >> 8 & 255}) <= ${tolerance} &&
                    Math.abs(d[i + 2] - ${boxColour & 255}) <= ${tolerance}) {
                    if (x < l) l = x; if (x > r) r = x; if (y < t) t = y; if (y > b) b = y;
                }
            }
        return r < 0 ? null : { x: l, y: t, w: r - l + 1, h: b - t + 1 };
    })()`);
}

// Where the box's colour begins on row y, or null: one row is quick to read.
export async function boxX(page, y) {
    return page.eval(`(() => {
        const d = document.getElementById('canvas').getContext('2d').getImageData(0, ${y}, 800, 1).data;
        for (let x = 0; x < 800; x++)
            if (Math.abs(d[4 * x] - ${boxColour >> 16}) <= ${tolerance} && Math.abs(d[4 * x + 1] - ${boxColour >> 8 & 255}) <= ${tolerance} &&
                Math.abs(d[4 * x + 2] - ${boxColour & 255}) <= ${tolerance})
                return x;
        return null;
    })()`);
}
