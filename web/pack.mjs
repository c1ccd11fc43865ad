// The game's files for the web build in one, slidebox.data, in the order the game reads them:
// the levels first (small), then the pictures in the order its load_pictures loads them, so that
// the game starts on what has come while the rest is still on its way. packed.mjs tells the page
// where each file lies in it.
//
//   node web/pack.mjs DATA_DIR OUT_DIR     writes OUT_DIR/slidebox.data and OUT_DIR/packed.mjs
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

// The pictures as the game loads them, read from the game itself.
function pictureOrder() {
    const code = fs.readFileSync(path.join(here, '..', 'src', 'display.cpp'), 'utf8');
    const body = /void load_pictures\(\)\s*\{([^}]*)\}/.exec(code);
    const names = body ? [...body[1].matchAll(/"([^"]+\.jpg)"/g)].map(m => m[1]) : [];
    if (names.length === 0)
        throw new Error('pack: src/display.cpp loads no pictures in load_pictures()');
    return names;
}

export function pack(dataDir, outDir) {
    const names = fs.readdirSync(dataDir).filter(f => fs.statSync(path.join(dataDir, f)).isFile());
    const pictures = pictureOrder().filter(n => names.includes(n));
    const rest = names.filter(n => !pictures.includes(n)).sort((a, b) =>
        Number(a.endsWith('.jpg')) - Number(b.endsWith('.jpg')) || a.localeCompare(b, 'en', { numeric: true }));
    const packed = [];
    const bodies = [];
    let at = 0;
    for (const name of [...rest, ...pictures]) {
        const body = fs.readFileSync(path.join(dataDir, name));
        packed.push([name, at, at + body.length]);
        bodies.push(body);
        at += body.length;
    }
    fs.writeFileSync(path.join(outDir, 'slidebox.data'), Buffer.concat(bodies));
    fs.writeFileSync(path.join(outDir, 'packed.mjs'),
        '// Made by web/pack.mjs: each file of slidebox.data, where it starts and ends, in its order.\n' +
        `export const packed = [\n${packed.map(p => `    ${JSON.stringify(p)},\n`).join('')}];\n`);
    return packed;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
    const [dataDir, outDir] = process.argv.slice(2);
    if (!dataDir || !outDir) {
        console.error('usage: node web/pack.mjs DATA_DIR OUT_DIR');
        process.exit(2);
    }
    pack(dataDir, outDir);
}
