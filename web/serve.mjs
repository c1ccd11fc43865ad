// A static server for the built web folder, on 127.0.0.1 only: the page, its script, the wasm
// and the preloaded data, nothing else. Used by ./web.sh, the browser tests and the benchmark.
// It compresses (brotli or gzip, as the browser accepts) and answers a browser that asks
// whether its copy is still good (ETag and Last-Modified) with 304, so that a second visit
// fetches nothing again.
//
//   node web/serve.mjs DIR [PORT]      prints the address, serves until interrupted
import crypto from 'node:crypto';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.png': 'image/png',
    '.webmanifest': 'application/manifest+json',
    '.ico': 'image/x-icon',
};

// The pictures inside slidebox.data are JPEGs already; the rest shrinks to a third or less.
const compressible = new Set(['.html', '.js', '.mjs', '.css', '.wasm', '.ico', '.data', '.json', '.webmanifest', '.svg']);
const encoders = [
    ['br', body => zlib.brotliCompressSync(body, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 9 } })],
    ['gzip', body => zlib.gzipSync(body, { level: 9 })],
];

// A file as served: its bytes, its tag and time, and its compressed forms, made once for each
// version of the file.
const served = new Map();
const version = (file, stat) => `${file}:${stat.size}:${stat.mtimeMs}`;
function remember(file, stat, body) {
    const f = {
        version: version(file, stat), body, forms: new Map(),
        tag: '"' + crypto.createHash('sha256').update(body).digest('base64url').slice(0, 27) + '"',
        modified: new Date(Math.floor(stat.mtimeMs / 1000) * 1000),
    };
    served.set(file, f);
    return f;
}

// Whether the browser's copy is the one it names.
function fresh(req, f) {
    const match = req.headers['if-none-match'];
    if (match !== undefined)
        return match.split(',').some(t => t.trim().replace(/^W\//, '') === f.tag || t.trim() === '*');
    const since = Date.parse(req.headers['if-modified-since'] || '');
    return !Number.isNaN(since) && f.modified.getTime() <= since;
}

// The body in the first encoding the browser accepts, or as it is.
function encoded(req, file, f) {
    if (!compressible.has(path.extname(file)))
        return [null, f.body];
    const accepted = new Set((req.headers['accept-encoding'] || '').split(',')
        .map(e => e.trim().split(';')).filter(([, q]) => q === undefined || !/^q=0(\.0*)?$/.test(q.trim())).map(([e]) => e));
    for (const [name, encode] of encoders)
        if (accepted.has(name)) {
            if (!f.forms.has(name))
                f.forms.set(name, encode(f.body));
            return [name, f.forms.get(name)];
        }
    return [null, f.body];
}

function reply(req, res, file, f) {
    // Every visit asks; an unchanged file costs a 304 and no body.
    const headers = {
        'Cache-Control': /\.[0-9a-f]{8,64}\.[a-z]+$/.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache', 'ETag': f.tag, 'Last-Modified': f.modified.toUTCString(), 'Vary': 'Accept-Encoding',
    };
    if (fresh(req, f))
        return res.writeHead(304, headers).end();
    const [encoding, bytes] = encoded(req, file, f);
    if (encoding)
        headers['Content-Encoding'] = encoding;
    headers['Content-Type'] = types[path.extname(file)] || 'application/octet-stream';
    headers['Content-Length'] = bytes.length;
    res.writeHead(200, headers).end(req.method === 'HEAD' ? undefined : bytes);
}

// Resolves to { url, close() } once the server listens; port 0 takes any free port.
export function serve(dir, port = 0) {
    const root = path.resolve(dir);
    const server = http.createServer((req, res) => {
        let name;
        try {
            name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
        } catch {
            res.writeHead(400).end();
            return;
        }
        if (name.endsWith('/'))
            name += 'index.html';
        const file = path.join(root, path.normalize(name));
        if (!file.startsWith(root + path.sep)) {
            res.writeHead(403).end();
            return;
        }
        const missing = () => res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        fs.stat(file, (err, stat) => {
            if (err || !stat.isFile())
                return missing();
            const f = served.get(file);
            if (f && f.version === version(file, stat))
                return reply(req, res, file, f);
            fs.readFile(file, (err2, body) => err2 ? missing() : reply(req, res, file, remember(file, stat, body)));
        });
    });
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', () => {
            const { port: p } = server.address();
            resolve({
                url: `http://127.0.0.1:${p}/`,
                close: () => new Promise(done => {
                    server.closeAllConnections?.();
                    server.close(() => done());
                }),
            });
        });
    });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
    const dir = process.argv[2];
    if (!dir || !fs.existsSync(path.join(dir, 'index.html'))) {
        console.error(`usage: node serve.mjs DIR [PORT]   (DIR must hold index.html; got ${dir})`);
        process.exit(2);
    }
    const s = await serve(dir, Number(process.argv[3] || 0));
    console.log(`Slidebox is served at ${s.url} (Ctrl-C stops it)`);
    if (fs.existsSync(path.join(dir, 'editor.html')))
        console.log(`its level editor at ${s.url}editor.html`);
    const stop = async () => { await s.close(); process.exit(0); };
    process.on('SIGINT', stop);
    process.on('SIGTERM', stop);
}
