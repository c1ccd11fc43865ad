// The last step of web/build.sh: the built folder made ready to be kept. The big files are
// renamed by their content, NAME.HASH.EXT, so that a host may send them as never changing;
// files.mjs tells the page those names and sizes; the page's head gets a preload for each file
// it needs before the first frame; sw.js, the service worker, gets the list of every file of
// this build with its checksum, so that it keeps one build whole or none of it. Last, each file
// that shrinks gets its brotli form beside it, FILE.br, made at brotli's best once here rather
// than by a server at every start (web/serve.mjs sends it; docs/packagers.md says how a host can).
//
//   node web/stamp.mjs DIR        run again on a stamped folder, it stamps what changed
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const here = path.dirname(fileURLToPath(import.meta.url));
// Named by content: the game's, the checker's and levelgen's script and WebAssembly, and the
// game's data.
const big = ['slidebox.js', 'slidebox.wasm', 'slidebox.data', 'levelcheck.js', 'levelcheck.wasm', 'levelgen.js', 'levelgen.wasm'];
// NAME.HASH.EXT, the hash in lowercase hex: its bytes are fixed by its name. The server and the
// service worker (given it above its code) tell such a file by this one pattern.
export const hashedName = /^(.+)\.([0-9a-f]{8,64})(\.[a-z0-9]+)$/;
const sha256 = bytes => crypto.createHash('sha256').update(bytes);
// Compressed already, or a compressed form itself.
const packed = /\.(png|jpe?g|br)$/;

// FILE.br for every file of DIR that brotli makes smaller; none left from an earlier build.
function compress(dir) {
    for (const f of walk(dir)) {
        if (f.endsWith('.br'))
            fs.rmSync(path.join(dir, f));
    }
    for (const f of walk(dir).filter(f => !packed.test(f))) {
        const body = fs.readFileSync(path.join(dir, f));
        const form = zlib.brotliCompressSync(body, { params: {
            [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
            [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length,
        } });
        if (form.length < body.length)
            fs.writeFileSync(path.join(dir, f + '.br'), form);
    }
}

function walk(dir, under = '') {
    return fs.readdirSync(path.join(dir, under), { withFileTypes: true }).flatMap(e =>
        e.isDirectory() ? walk(dir, path.posix.join(under, e.name)) : [path.posix.join(under, e.name)]).sort();
}

// The page's modules its start waits for: ENTRY and what it imports, in turn; not those it
// fetches later with import().
function imported(dir, entry) {
    const seen = new Set();
    const visit = file => {
        if (seen.has(file))
            return;
        seen.add(file);
        const code = fs.readFileSync(path.join(dir, file), 'utf8');
        for (const m of code.matchAll(/^import\s+(?:[^'";]*?\s+from\s+)?['"](\.{1,2}\/[^'"]+)['"]/gm))
            visit(path.posix.normalize(path.posix.join(path.posix.dirname(file), m[1])));
    };
    visit(entry);
    return [...seen].sort();
}

// `worker` is the service worker's code the list is written above.
export function stamp(dir, worker = path.join(here, 'sw.js')) {
    // name -> its hashed name, for files built afresh (the plain name) or stamped before.
    const named = {};
    for (const name of big) {
        const plain = path.join(dir, name);
        const { name: base, ext } = path.parse(name);
        const old = fs.readdirSync(dir).filter(f => (m => m && m[1] === base && m[3] === ext)(hashedName.exec(f)));
        if (fs.existsSync(plain)) {
            const hashed = `${base}.${sha256(fs.readFileSync(plain)).digest('hex').slice(0, 12)}${ext}`;
            for (const f of old)
                fs.rmSync(path.join(dir, f));
            fs.renameSync(plain, path.join(dir, hashed));
            named[name] = hashed;
        } else if (old.length === 1) {
            named[name] = old[0];
        } else {
            throw new Error(`stamp: ${dir} holds ${old.length ? old.join(', ') : 'no ' + name}`);
        }
    }
    const size = name => fs.statSync(path.join(dir, named[name])).size;
    fs.writeFileSync(path.join(dir, 'files.mjs'),
        '// Made by web/stamp.mjs: the files named by their content and their sizes in bytes.\n' +
        `export const files = ${JSON.stringify(Object.fromEntries(big.map(n => [n, { name: named[n], size: size(n) }])), null, 4)};\n` +
        'export const named = name => files[name]?.name ?? name;\n');

    // What the first frame waits for, asked for as soon as the page's head is read.
    const index = path.join(dir, 'index.html');
    const early = [
        `<link rel="preload" href="${named['slidebox.data']}" as="fetch" crossorigin>`,
        `<link rel="preload" href="${named['slidebox.wasm']}" as="fetch" crossorigin>`,
        `<link rel="preload" href="${named['slidebox.js']}" as="script">`,
        ...imported(dir, 'page/main.mjs').map(m => `<link rel="modulepreload" href="${m}">`),
    ];
    const html = fs.readFileSync(index, 'utf8');
    const marked = /<!-- preloads -->\n|<!-- preloaded: -->\n(?:<link [^\n]*\n)*<!-- :preloaded -->\n/;
    if (!marked.test(html))
        throw new Error(`stamp: ${index} has no <!-- preloads --> line`);
    fs.writeFileSync(index, html.replace(marked, `<!-- preloaded: -->\n${early.join('\n')}\n<!-- :preloaded -->\n`));

    // Every file, with its checksum as the browser checks one; the folder's index under its own
    // address too.
    const kept = walk(dir).filter(f => f !== 'sw.js' && !f.endsWith('.br'));
    const checksum = f => 'sha256-' + sha256(fs.readFileSync(path.join(dir, f))).digest('base64');
    const list = kept.map(f => [f, checksum(f)]);
    list.unshift(['./', checksum('index.html')]);
    // The build is named by every byte it serves, the worker's own code too, so that a worker
    // that differs never fills the cache another is serving from.
    const code = fs.readFileSync(worker, 'utf8');
    const build = sha256(JSON.stringify(list) + code).digest('hex').slice(0, 12);
    fs.writeFileSync(path.join(dir, 'sw.js'),
        `// Made by web/stamp.mjs from web/sw.js: build ${build}, its files and their checksums.\n` +
        `const build = '${build}';\nconst immutable = ${hashedName};\nconst files = ${JSON.stringify(list, null, 0).replace(/\],\[/g, '],\n    [')};\n` + code);
    compress(dir);
    return { build, named };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
    const { build } = stamp(process.argv[2]);
    console.log(`build ${build}`);
}
