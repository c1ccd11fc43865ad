// A step of web/build.sh: levelgen's presets (levelcheck/presets.h) made into the page's
// presets.mjs, so that the page offers the very presets the desktop's `levelgen --preset` knows.
//
//   node web/make-presets.mjs OUT_DIR     writes OUT_DIR/presets.mjs
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const header = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'levelcheck', 'presets.h');
const row = /^\s*\{"([a-z]+)", "([^"]*)", "([^"]*)"\},$/;
const source = fs.readFileSync(header, 'utf8');
const presets = source.split('\n').map(l => row.exec(l)).filter(Boolean)
    .map(([, name, args, asks]) => ({ name, args: args.split(' '), asks }));
const dayPreset = /^const char day_preset\[\] = "([a-z]+)";$/m.exec(source)?.[1];
if (presets.length === 0 || presets.some(p => !p.args.includes('SEED')) || !presets.some(p => p.name === dayPreset)) {
    console.error(`make-presets: ${header} holds no preset in the form it is read in`);
    process.exit(1);
}
fs.writeFileSync(path.join(process.argv[2], 'presets.mjs'),
    '// Made by web/make-presets.mjs from levelcheck/presets.h: levelgen\'s presets, SEED where the seed goes.\n' +
    `export const presets = ${JSON.stringify(presets, null, 4)};\n` +
    '// The level of the day\'s, as `levelgen --day` searches it.\n' +
    `export const dayPreset = ${JSON.stringify(dayPreset)};\n`);
