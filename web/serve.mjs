// A static server for the built web folder, on 127.0.0.1 only: the page, its script, the wasm
// and the preloaded data, nothing else. Used by ./web.sh, the browser tests and the benchmark.
// It compresses (brotli or gzip, as the browser accepts; the brotli form web/stamp.mjs left
// beside a file, FILE.br, when it holds the file as it is now) and answers a browser that asks
// whether its copy is still good (ETag and Last-Modified) with 304. A file named by its
// content's hash (NAME.HASH.EXT) never changes, so the browser may keep it for a year without
// asking; every other file is asked about on each visit.
//
// No request can end it: what cannot be served gets its status (400, 404, 405) and the next
// request is served. It sends only regular files whose real path lies inside the folder; a
// request whose headers are not in within 10 s, or that is not whole within 30 s, gets 408, and
// one that brings a body has its connection closed once answered. No client can hold it: a
// response not taken within 30 s is dropped, a client keeps at most 64 connections, and at 512
// the client holding the most gives up its oldest to a newcomer. It answers only for its own
// names (127.0.0.1, localhost and those it is given), 421 for any other, so that a page of
// another site cannot reach it by a name of that site's that leads here.
//
//   node web/serve.mjs DIR [PORT] [NAME...]    prints the address, serves until interrupted
import crypto from 'node:crypto';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { hashedName } from './stamp.mjs';

const text = type => type + '; charset=utf-8';
const types = {
    '.html': text('text/html'),
    '.js': text('text/javascript'),
    '.mjs': text('text/javascript'),
    '.css': text('text/css'),
    '.json': text('application/json'),
    '.webmanifest': 'application/manifest+json',
    '.svg': 'image/svg+xml',
    '.in': text('text/plain'),
    '.txt': text('text/plain'),
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.png': 'image/png',
    '.jpg': 'image/jpeg',
    '.jpeg': 'image/jpeg',
    '.ico': 'image/x-icon',
};

// JPEG and PNG are compressed already; everything else here shrinks. slidebox.data holds JPEGs
// yet still loses almost a third (261,351 bytes to 179,587 in brotli).
const incompressible = new Set(['.png', '.jpg', '.jpeg']);
const encoders = {
    br: body => zlib.brotliCompressSync(body, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 9 } }),
    gzip: body => zlib.gzipSync(body, { level: 9 }),
};
// Preferred in this order when the browser takes both equally.
const preference = ['br', 'gzip'];

const forever = 'public, max-age=31536000, immutable';

// How long a request's headers and the whole of it may take to arrive, how often that is looked
// at, and how long a response may take to be taken (milliseconds); the connections open at
// once, and from one client address.
const timeouts = { headers: 10_000, request: 30_000, check: 1_000, response: 30_000, connections: 512, perClient: 64 };

// The names it answers for besides those it is given, and the host of a Host header (its port
// and a final dot gone, in lower case).
const ownNames = ['127.0.0.1', 'localhost'];
const hostOf = header => header.replace(/:\d*$/, '').replace(/\.$/, '').toLowerCase();

const methods = 'GET, HEAD';

// A file as served: its bytes, its tag and time, and its compressed forms, made once for each
// content of the file. The file is read on each request and its bytes compared: its size and
// times cannot tell a rewrite within one tick of the file system's clock, or one that set them back.
const served = new Map();
function remember(file, stat, body) {
    const f = {
        body, forms: new Map(),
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

// Accept-Encoding as a map from each coding named (lower case) to its weight; '*' stands for
// the codings not named.
function weights(header) {
    const w = new Map();
    for (const part of (header || '').split(',')) {
        const [name, ...params] = part.split(';').map(s => s.trim().toLowerCase());
        if (!name)
            continue;
        let q = 1;
        for (const p of params) {
            const m = /^q\s*=\s*([0-9.]+)$/.exec(p);
            if (m)
                q = Number(m[1]);
        }
        w.set(name, Number.isFinite(q) ? Math.min(Math.max(q, 0), 1) : 0);
    }
    return w;
}

// The coding to send: the one the browser weighs highest, never one it weighs 0.
function chooseEncoding(header) {
    const w = weights(header);
    let best = null, bestQ = 0;
    for (const name of preference) {
        const q = w.has(name) ? w.get(name) : (w.get('*') ?? 0);
        if (q > bestQ)
            [best, bestQ] = [name, q];
    }
    return best;
}

// The body in the encoding chosen, or as it is when that would be no smaller.
function encoded(req, file, f) {
    const name = incompressible.has(path.extname(file).toLowerCase()) ? null : chooseEncoding(req.headers['accept-encoding']);
    if (!name)
        return [null, f.body];
    if (!f.forms.has(name))
        f.forms.set(name, encoders[name](f.body));
    const form = f.forms.get(name);
    return form.length < f.body.length ? [name, form] : [null, f.body];
}

// FILE is the name asked for: it decides the type and how long the browser may keep it.
function reply(req, res, file, f) {
    const headers = {
        'Cache-Control': hashedName.test(path.basename(file)) ? forever : 'no-cache',
        'ETag': f.tag, 'Last-Modified': f.modified.toUTCString(), 'Vary': 'Accept-Encoding',
    };
    if (fresh(req, f))
        return res.writeHead(304, headers).end();
    const [encoding, bytes] = encoded(req, file, f);
    if (encoding)
        headers['Content-Encoding'] = encoding;
    headers['Content-Type'] = types[path.extname(file).toLowerCase()] || 'application/octet-stream';
    headers['Content-Length'] = bytes.length;
    res.writeHead(200, headers).end(req.method === 'HEAD' ? undefined : bytes);
}

function fail(res, status, headers = {}) {
    if (res.headersSent)
        return res.destroy();
    res.writeHead(status, { ...headers, 'Content-Type': 'text/plain; charset=utf-8' })
        .end(`${status} ${http.STATUS_CODES[status]}\n`);
}

// The path asked for, decoded, or null when it is none a file could have.
function asked(url) {
    let p;
    if (url.startsWith('/'))
        p = url.replace(/[?#].*$/s, '');
    else if (/^https?:\/\//i.test(url)) {
        try {
            p = new URL(url).pathname;
        } catch {
            return null;
        }
    } else
        return null;
    try {
        p = decodeURIComponent(p);
    } catch {
        return null;
    }
    return p.includes('\0') ? null : p;
}

// Opened without following a last link, and without waiting should it be a pipe.
const openFlags = fs.constants.O_RDONLY | fs.constants.O_NOFOLLOW | fs.constants.O_NONBLOCK;

// The brotli form made beforehand for a body, or null when there is none that holds it as it is
// now (a file changed since, in the same tick of the clock too).
async function made(file, body) {
    let handle;
    try {
        handle = await fs.promises.open(file, openFlags);
        if (!(await handle.stat()).isFile())
            return null;
        const form = await handle.readFile();
        return zlib.brotliDecompressSync(form, { maxOutputLength: body.length + 1 }).equals(body) ? form : null;
    } catch {
        return null;
    } finally {
        await handle?.close().catch(() => {});
    }
}

async function answer(root, names, req, res) {
    if (!req.headers.host)
        return fail(res, 400);
    if (!names.has(hostOf(req.headers.host)))
        return fail(res, 421);
    if (req.method !== 'GET' && req.method !== 'HEAD')
        return fail(res, 405, { 'Allow': methods });
    let name = asked(req.url);
    if (name === null)
        return fail(res, 400);
    if (name.endsWith('/'))
        name += 'index.html';
    let real;
    try {
        real = await fs.promises.realpath(path.join(root, path.normalize('/' + name)));
    } catch {
        return fail(res, 404);
    }
    const inside = path.relative(root, real);
    if (!inside || inside === '..' || inside.startsWith('..' + path.sep) || path.isAbsolute(inside))
        return fail(res, 404);
    let handle;
    try {
        handle = await fs.promises.open(real, openFlags);
        const stat = await handle.stat();
        if (!stat.isFile())
            return fail(res, 404);
        const body = await handle.readFile();
        let f = served.get(real);
        if (!f || !f.body.equals(body) || f.modified.getTime() !== Math.floor(stat.mtimeMs / 1000) * 1000) {
            f = remember(real, stat, body);
            const form = await made(real + '.br', f.body);
            if (form)
                f.forms.set('br', form);
        }
        reply(req, res, name, f);
    } catch {
        fail(res, 404);
    } finally {
        await handle?.close().catch(() => {});
    }
}

// Each connection counted under its client's address, oldest first: past perClient a client's
// new one is closed at once; at the cap, the client holding the most gives up its oldest, so
// that one who holds fewer always gets in.
function bound(server, t) {
    const clients = new Map();
    let open = 0;
    const forget = (socket, mine) => {
        if (mine.delete(socket))
            open--;
        if (!mine.size && clients.get(socket.remoteAddress) === mine)
            clients.delete(socket.remoteAddress);
    };
    server.on('connection', socket => {
        const mine = clients.get(socket.remoteAddress) ?? new Set();
        if (mine.size >= t.perClient)
            return socket.destroy();
        if (open >= t.connections) {
            let most = mine;
            for (const s of clients.values())
                if (s.size > most.size)
                    most = s;
            if (most.size <= mine.size + 1)
                return socket.destroy();
            const oldest = most.values().next().value;
            forget(oldest, most);
            oldest.destroy();
        }
        clients.set(socket.remoteAddress, mine);
        mine.add(socket);
        open++;
        socket.once('close', () => forget(socket, mine));
    });
    return () => open;
}

// Resolves to { url, close(), connections() } once the server listens (connections: how many are
// open); port 0 takes any free port. `limits`
// shortens the timeouts (milliseconds) and the caps, for tests; `names` are the host names it
// answers for besides its own.
export function serve(dir, port = 0, limits = {}, names = []) {
    const root = fs.realpathSync(path.resolve(dir));
    const t = { ...timeouts, ...limits };
    const hosts = new Set([...ownNames, ...names].map(hostOf));
    const server = http.createServer({
        headersTimeout: t.headers, requestTimeout: t.request, connectionsCheckingInterval: t.check,
    }, (req, res) => {
        // A request that brings a body gets its answer and the connection closes: nothing here
        // reads one, and a slow one would hold the connection.
        if (req.headers['content-length'] > 0 || req.headers['transfer-encoding'])
            res.setHeader('Connection', 'close');
        // A response the client does not take in time goes, and its connection with it.
        const late = setTimeout(() => res.destroy(), t.response);
        res.once('finish', () => clearTimeout(late));
        res.once('close', () => clearTimeout(late));
        answer(root, hosts, req, res).catch(() => fail(res, 500));
    });
    const connections = bound(server, t);
    // CONNECT would otherwise end without an answer.
    server.on('connect', (req, socket) => {
        socket.on('error', () => {});
        socket.end(`HTTP/1.1 405 ${http.STATUS_CODES[405]}\r\nAllow: ${methods}\r\nConnection: close\r\nContent-Length: 0\r\n\r\n`);
    });
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', () => {
            const { port: p } = server.address();
            resolve({
                url: `http://127.0.0.1:${p}/`, connections,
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
        console.error(`usage: node serve.mjs DIR [PORT] [NAME...]   (DIR must hold index.html; got ${dir})`);
        process.exit(2);
    }
    const s = await serve(dir, Number(process.argv[3] || 0), {}, process.argv.slice(4));
    console.log(`Slidebox is served at ${s.url} (Ctrl-C stops it)`);
    if (fs.existsSync(path.join(dir, 'editor.html')))
        console.log(`its level editor at ${s.url}editor.html`);
    const stop = async () => { await s.close(); process.exit(0); };
    process.on('SIGINT', stop);
    process.on('SIGTERM', stop);
}
