// The game's files for the web build in one, slidebox.data, in the order the game reads them:
// the levels first (small), then the pictures in the order the game loads them, so that
// the game starts on what has come while the rest is still on its way. packed.mjs tells the page
// where each file lies in it, and for each picture its type and size, so that the game can take
// a picture in hand before its bytes are in.
//
//   node web/pack.mjs DATA_DIR OUT_DIR [PICTURES_DIR]
//     writes OUT_DIR/slidebox.data and OUT_DIR/packed.mjs; the pictures are PICTURES_DIR's where
//     it has them (web/pictures.mjs: the browser's copies), with its pictures.json; the order
//     is OUT_DIR/constants.mjs's (web/make-constants.sh), made from the game's own table
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

// A JPEG's width and height, from its first start-of-frame marker.
function jpegSize(body) {
    for (let o = 2; o + 9 < body.length;) {
        if (body[o] !== 0xFF)
            break;
        const marker = body[o + 1], length = body.readUInt16BE(o + 2);
        if (marker >= 0xC0 && marker <= 0xCF && ![0xC4, 0xC8, 0xCC].includes(marker))
            return { w: body.readUInt16BE(o + 7), h: body.readUInt16BE(o + 5) };
        o += 2 + length;
    }
    throw new Error('pack: a picture that is not a JPEG with a size');
}

export async function pack(dataDir, outDir, picturesDir = null) {
    const { pictureFiles } = await import(pathToFileURL(path.join(outDir, 'constants.mjs')).href);
    const made = picturesDir ? JSON.parse(fs.readFileSync(path.join(picturesDir, 'pictures.json'), 'utf8')) : {};
    const names = fs.readdirSync(dataDir).filter(f => fs.statSync(path.join(dataDir, f)).isFile());
    const pictures = pictureFiles.filter(n => names.includes(n));
    const rest = names.filter(n => !pictures.includes(n)).sort((a, b) =>
        Number(a.endsWith('.jpg')) - Number(b.endsWith('.jpg')) || a.localeCompare(b, 'en', { numeric: true }));
    const packed = [];
    const bodies = [];
    let at = 0;
    for (const name of [...rest, ...pictures]) {
        const body = fs.readFileSync(path.join(made[name] ? picturesDir : dataDir, name));
        const picture = made[name] ?? (pictures.includes(name) ? { type: 'image/jpeg', ...jpegSize(body) } : null);
        packed.push(picture ? [name, at, at + body.length, picture.type, picture.w, picture.h] : [name, at, at + body.length]);
        bodies.push(body);
        at += body.length;
    }
    fs.writeFileSync(path.join(outDir, 'slidebox.data'), Buffer.concat(bodies));
    fs.writeFileSync(path.join(outDir, 'packed.mjs'),
        '// Made by web/pack.mjs: each file of slidebox.data, where it starts and ends, in its order;\n' +
        '// a picture\'s type, width and height after.\n' +
        `export const packed = [\n${packed.map(p => `    ${JSON.stringify(p)},\n`).join('')}];\n`);
    return packed;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
    const [dataDir, outDir, picturesDir] = process.argv.slice(2);
    if (!dataDir || !outDir) {
        console.error('usage: node web/pack.mjs DATA_DIR OUT_DIR [PICTURES_DIR]');
        process.exit(2);
    }
    await pack(dataDir, outDir, picturesDir);
}
