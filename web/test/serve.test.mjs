// The static server (web/serve.mjs) as a browser meets it: compressed answers, a 304 for a copy
// still good, hashed files kept for good, nothing outside the folder; as a hostile client meets
// it: every request it cannot serve gets a status and the next one is served; and the page
// leaves the browser's back-forward cache open (no unload handler).
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { test } from 'node:test';
import zlib from 'node:zlib';

import { serve } from '../serve.mjs';
import { address, inBrowser, limit, open } from './game.mjs';
import { site } from './screens.mjs';

// One request, as raw as a browser gets it: { status, headers, body } with the body undecoded.
function get(url, headers = {}) {
    return new Promise((resolve, reject) => {
        http.get(url, { headers }, res => {
            const chunks = [];
            res.on('data', c => chunks.push(c));
            res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
        }).on('error', reject);
    });
}

async function withFolder(files, body, limits) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-serve-'));
    const s = await serve(dir, 0, limits);
    try {
        for (const [name, text] of Object.entries(files))
            fs.writeFileSync(path.join(dir, name), text);
        await body(s.url, dir, s);
    } finally {
        await s.close();
        fs.rmSync(dir, { recursive: true, force: true });
    }
}

const script = 'export const words = ' + JSON.stringify('slide '.repeat(2000)) + ';\n';

const encodings = [
    { name: 'brotli when the browser takes it', accept: 'gzip, deflate, br', encoding: 'br', decode: zlib.brotliDecompressSync },
    { name: 'gzip when it takes only that', accept: 'gzip', encoding: 'gzip', decode: zlib.gunzipSync },
    { name: 'nothing refused', accept: 'br;q=0, gzip', encoding: 'gzip', decode: zlib.gunzipSync },
    { name: 'brotli refused with spaces and a weight of 0.000', accept: 'gzip;q=0.2, br ; q = 0.000', encoding: 'gzip', decode: zlib.gunzipSync },
    { name: 'as it is without one', accept: '', encoding: undefined, decode: b => b },
    { name: 'names in capitals', accept: 'BR', encoding: 'br', decode: zlib.brotliDecompressSync },
    { name: 'gzip in capitals', accept: 'Gzip', encoding: 'gzip', decode: zlib.gunzipSync },
    { name: 'the heavier weight wins', accept: 'br;q=0.4, gzip;q=0.9', encoding: 'gzip', decode: zlib.gunzipSync },
    { name: 'brotli on a tie', accept: 'gzip;q=0.5, br;q=0.5', encoding: 'br', decode: zlib.brotliDecompressSync },
    { name: 'a star takes what is not named', accept: 'gzip;q=0.3, *', encoding: 'br', decode: zlib.brotliDecompressSync },
    { name: 'a star at 0 refuses what is not named', accept: 'identity, *;q=0', encoding: undefined, decode: b => b },
    { name: 'both refused', accept: 'br;q=0, gzip;q=0', encoding: undefined, decode: b => b },
    { name: 'only codings it does not have', accept: 'deflate, compress, identity', encoding: undefined, decode: b => b },
];
for (const e of encodings)
    test(`the server compresses: ${e.name}`, () =>
        withFolder({ 'index.html': '<!doctype html>', 'a.mjs': script }, async url => {
            const r = await get(url + 'a.mjs', { 'accept-encoding': e.accept });
            assert.equal(r.status, 200);
            assert.equal(r.headers['content-encoding'], e.encoding);
            assert.match(r.headers.vary, /Accept-Encoding/);
            assert.equal(e.decode(r.body).toString(), script);
            if (e.encoding)
                assert.ok(r.body.length < script.length / 10, `${r.body.length} bytes for ${script.length}`);
        }));

// Every type of file the web build holds, and whether it goes out compressed: the pictures are
// compressed already, the rest shrinks.
const compressedTypes = {
    '.html': true, '.js': true, '.mjs': true, '.css': true, '.wasm': true, '.data': true, '.webmanifest': true,
    '.png': false, '.jpg': false,
};
test('the server compresses every type of the web build that shrinks, and no other', () => {
    const files = fs.readdirSync(site, { recursive: true })
        .filter(f => fs.statSync(path.join(site, f)).isFile() && !f.endsWith('.br'));
    const types = new Map();
    for (const f of files.sort())
        if (!types.has(path.extname(f)))
            types.set(path.extname(f), f);
    assert.deepEqual([...types.keys()].sort(), Object.keys(compressedTypes).sort(), 'the types of the web build');
    return Promise.all([...types].map(async ([type, file]) => {
        const r = await get(address(file.split(path.sep).join('/')), { 'accept-encoding': 'gzip, deflate, br' });
        assert.equal(r.status, 200, file);
        assert.equal(r.headers['content-encoding'], compressedTypes[type] ? 'br' : undefined, file);
        const body = compressedTypes[type] ? zlib.brotliDecompressSync(r.body) : r.body;
        assert.ok(body.equals(fs.readFileSync(path.join(site, file))), `${file} as served is not the file`);
        if (compressedTypes[type])
            assert.ok(r.body.equals(fs.readFileSync(path.join(site, file + '.br'))), `${file} is not sent in the form the build made`);
    }));
});

// The brotli form beside a file is sent in place of compressing it, unless the file has changed.
test('the server sends the brotli form made beside a file, never one of what the file held before', () => {
    const made = zlib.brotliCompressSync(script, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } });
    return withFolder({ 'index.html': '<!doctype html>', 'a.mjs': script, 'a.mjs.br': made }, async (url, dir) => {
        const r = await get(url + 'a.mjs', { 'accept-encoding': 'br' });
        assert.equal(r.headers['content-encoding'], 'br');
        assert.ok(r.body.equals(made), 'not the form made beside the file');
        const gzip = await get(url + 'a.mjs', { 'accept-encoding': 'gzip' });
        assert.equal(zlib.gunzipSync(gzip.body).toString(), script, 'gzip when brotli is not taken');

        // Changed, its time left as the form's, so that only what it holds tells.
        const { mtime } = fs.statSync(path.join(dir, 'a.mjs.br'));
        fs.writeFileSync(path.join(dir, 'a.mjs'), script + '// changed\n');
        fs.utimesSync(path.join(dir, 'a.mjs'), mtime, mtime);
        const changed = await get(url + 'a.mjs', { 'accept-encoding': 'br' });
        assert.equal(changed.headers['content-encoding'], 'br');
        assert.equal(zlib.brotliDecompressSync(changed.body).toString(), script + '// changed\n', 'an old form sent for a newer file');
    });
});

test('the server answers a copy still good with 304, and a changed file afresh', () =>
    withFolder({ 'index.html': '<!doctype html>', 'a.mjs': script }, async (url, dir) => {
        const first = await get(url + 'a.mjs');
        assert.ok(first.headers.etag && first.headers['last-modified']);
        for (const [name, headers] of [['its tag', { 'if-none-match': first.headers.etag }],
                                       ['its tag among others', { 'if-none-match': `"other", W/${first.headers.etag}` }],
                                       ['its time', { 'if-modified-since': first.headers['last-modified'] }]]) {
            const again = await get(url + 'a.mjs', headers);
            assert.equal(again.status, 304, name);
            assert.equal(again.body.length, 0, name);
        }
        fs.writeFileSync(path.join(dir, 'a.mjs'), script + '// changed\n');
        const time = new Date(Date.now() + 5000);
        fs.utimesSync(path.join(dir, 'a.mjs'), time, time);
        const changed = await get(url + 'a.mjs', { 'if-none-match': first.headers.etag });
        assert.equal(changed.status, 200);
        assert.notEqual(changed.headers.etag, first.headers.etag);
        assert.equal(changed.body.toString(), script + '// changed\n');
    }));

// Rewritten with the same size, its times set back as a copy that keeps them would: only the
// bytes tell, and they are what is served.
test('the server serves a file rewritten with the same size and time as it is now', () =>
    withFolder({ 'index.html': '<!doctype html>', 'a.mjs': script }, async (url, dir) => {
        const file = path.join(dir, 'a.mjs');
        const first = await get(url + 'a.mjs');
        assert.equal(first.body.toString(), script);
        const { atime, mtime } = fs.statSync(file);
        const same = script.replace('slide', 'glide');
        assert.equal(same.length, script.length);
        fs.writeFileSync(file, same);
        fs.utimesSync(file, atime, mtime);
        const again = await get(url + 'a.mjs');
        assert.equal(again.body.toString(), same, 'the old body was served');
        assert.notEqual(again.headers.etag, first.headers.etag);
        assert.equal((await get(url + 'a.mjs', { 'if-none-match': first.headers.etag })).status, 200, 'the old tag still counts');
    }));

// The folder's name is a prefix of its neighbour's: a link into the neighbour is outside.
test('the server serves nothing of a folder whose name begins with its own', () =>
    withFolder({ 'index.html': '<!doctype html>' }, async (url, dir) => {
        const neighbour = dir + '-private';
        fs.mkdirSync(neighbour);
        try {
            fs.writeFileSync(path.join(neighbour, 'secret.txt'), 'secret');
            fs.symlinkSync(path.join(neighbour, 'secret.txt'), path.join(dir, 'leak.txt'));
            fs.symlinkSync(neighbour, path.join(dir, 'leak'));
            for (const name of ['leak.txt', 'leak/secret.txt', `..%2f${path.basename(neighbour)}%2fsecret.txt`])
                assert.equal((await get(url + name)).status, 404, name);
        } finally {
            fs.rmSync(neighbour, { recursive: true, force: true });
        }
    }));

test('the server serves nothing outside its folder and says 404 for what is not there', () =>
    withFolder({ 'index.html': '<!doctype html>' }, async url => {
        assert.equal((await get(url + 'nothing.js')).status, 404);
        for (const way of ['%2e%2e/%2e%2e/etc/passwd', '..%2f..%2f..%2fetc%2fpasswd']) {
            const r = await get(url + way);
            assert.ok(r.status === 403 || r.status === 404, `${way}: ${r.status}`);
        }
        assert.equal((await get(url)).body.toString(), '<!doctype html>');
    }));

// What each kind of file is sent as: its type, whether it is compressed, and how long the
// browser may keep it. A name with its content's hash (8 to 64 lowercase hex digits) is kept a
// year; anything else, the service worker and the manifest included, is asked about each visit.
const forever = 'public, max-age=31536000, immutable';
const kinds = [
    ['index.html', 'text/html; charset=utf-8', true, 'no-cache'],
    ['slidebox.1a2b3c4d.wasm', 'application/wasm', true, forever],
    ['slidebox.0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef.data', 'application/octet-stream', true, forever],
    ['levelcheck.00ff00ff.mjs', 'text/javascript; charset=utf-8', true, forever],
    ['slidebox.js', 'text/javascript; charset=utf-8', true, 'no-cache'],
    ['sw.js', 'text/javascript; charset=utf-8', true, 'no-cache'],
    ['manifest.webmanifest', 'application/manifest+json', true, 'no-cache'],
    ['style.5e5e5e5e.css', 'text/css; charset=utf-8', true, forever],
    ['notes.json', 'application/json; charset=utf-8', true, 'no-cache'],
    ['icon.svg', 'image/svg+xml', true, 'no-cache'],
    ['nivel1.in', 'text/plain; charset=utf-8', true, 'no-cache'],
    ['notes.txt', 'text/plain; charset=utf-8', true, 'no-cache'],
    ['icon-192.abcdef01.png', 'image/png', false, forever],
    ['joker.jpg', 'image/jpeg', false, 'no-cache'],
    ['capitals.ABCDEF01.js', 'text/javascript; charset=utf-8', true, 'no-cache'],
    ['seven.abcdef0.js', 'text/javascript; charset=utf-8', true, 'no-cache'],
    ['long.0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0.js', 'text/javascript; charset=utf-8', true, 'no-cache'],
];
test('the server sends each kind of file with its type, compressed where that helps, kept for good when hashed', () =>
    withFolder(Object.fromEntries(kinds.map(([name]) => [name, script])), async url => {
        for (const [name, type, compressed, cache] of kinds) {
            const r = await get(url + name, { 'accept-encoding': 'gzip, br' });
            assert.equal(r.status, 200, name);
            assert.equal(r.headers['content-type'], type, name);
            assert.equal(r.headers['content-encoding'], compressed ? 'br' : undefined, name);
            assert.equal(r.headers['cache-control'], cache, name);
            const again = await get(url + name, { 'if-none-match': r.headers.etag });
            assert.equal(again.status, 304, name);
            assert.equal(again.headers['cache-control'], cache, name);
        }
    }));

// The real server, as ./web.sh starts it: resolves to { url, port, child }.
const serveScript = fileURLToPath(new URL('../serve.mjs', import.meta.url));
// `names` are given on its command line; `files` caps the descriptors it may open.
function startServer(dir, names = [], files = 0) {
    const command = [process.execPath, serveScript, dir, '0', ...names];
    const child = files ? spawn('/bin/sh', ['-c', `ulimit -n ${files} && exec "$@"`, 'sh', ...command], { stdio: ['ignore', 'pipe', 'pipe'] })
        : spawn(command[0], command.slice(1), { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '', err = '';
    child.stderr.on('data', d => { err += d; });
    return new Promise((resolve, reject) => {
        child.stdout.on('data', d => {
            out += d;
            const m = /served at (http:\/\/127\.0\.0\.1:(\d+)\/)/.exec(out);
            if (m)
                resolve({ url: m[1], port: Number(m[2]), child, err: () => err });
        });
        child.on('exit', code => reject(new Error(`the server ended (${code}) before it listened: ${err}`)));
    });
}

// Bytes sent on a connection of their own, then `more` every 100 ms while it lasts; resolves
// when the server closes it, or after `wait` ms, to the status it answered (null for none) and
// whether it closed the connection.
function exchange(port, bytes, more, wait = 15_000) {
    return new Promise(resolve => {
        let got = '', drip;
        const socket = net.connect(port, '127.0.0.1', () => {
            socket.write(bytes);
            if (more)
                drip = setInterval(() => socket.writable && socket.write(more), 100);
        });
        const done = closed => {
            clearTimeout(timer);
            clearInterval(drip);
            socket.destroy();
            const m = /^HTTP\/1\.[01] (\d{3})/.exec(got);
            resolve({ status: m ? Number(m[1]) : null, closed, head: got.split('\r\n\r\n')[0] });
        };
        const timer = setTimeout(() => done(false), wait);
        socket.on('data', d => { got += d.toString('latin1'); });
        socket.on('error', () => {});
        socket.on('close', () => done(true));
    });
}

const request = (line, headers = '') => `${line}\r\nHost: 127.0.0.1\r\n${headers}Connection: close\r\n\r\n`;
// Without asking for the connection to close, as a client that means to send more would.
const held = (line, headers) => `${line}\r\nHost: 127.0.0.1\r\n${headers}\r\n`;
// Each is followed by a good request, which must be served.
const hostile = [
    ['a NUL, encoded', request('GET /%00 HTTP/1.1'), 400],
    ['a NUL after a name', request('GET /index.html%00.png HTTP/1.1'), 400],
    ['a NUL as it is', request('GET /a\0b HTTP/1.1'), 400],
    ['a percent cut short', request('GET /%E0%A4%A HTTP/1.1'), 400],
    ['an overlong UTF-8 dot', request('GET /%C0%AE%C0%AE/etc/passwd HTTP/1.1'), 400],
    ['dots up and out', request('GET /../../../../etc/passwd HTTP/1.1'), 404],
    ['encoded dots', request('GET /%2e%2e/%2e%2e/%2e%2e/etc/passwd HTTP/1.1'), 404],
    ['encoded slashes', request('GET /..%2f..%2f..%2fetc%2fpasswd HTTP/1.1'), 404],
    ['backslashes', request('GET /..%5c..%5c..%5cetc%5cpasswd HTTP/1.1'), 404],
    ['a doubled slash', request('GET //etc/passwd HTTP/1.1'), 404],
    ['an absolute address climbing out', request('GET http://127.0.0.1/../../etc/passwd HTTP/1.1'), 404],
    ['an address of no path', request('GET javascript:alert(1) HTTP/1.1'), 400],
    ['a link inside to a file outside', request('GET /passwd.png HTTP/1.1'), 404],
    ['a link inside to a folder outside', request('GET /outside/secret.txt HTTP/1.1'), 404],
    ['a relative link climbing out', request('GET /up.js HTTP/1.1'), 404],
    ['a link that leads nowhere', request('GET /nowhere.js HTTP/1.1'), 404],
    ['a named pipe', request('GET /pipe.js HTTP/1.1'), 404],
    ['a folder without its slash', request('GET /sub HTTP/1.1'), 404],
    ['a folder with no index', request('GET /sub/ HTTP/1.1'), 404],
    ...['POST', 'PUT', 'DELETE', 'PATCH', 'TRACE', 'PROPFIND', 'OPTIONS']
        .map(m => [`the method ${m}`, request(`${m} /index.html HTTP/1.1`, 'Content-Length: 0\r\n'), 405]),
    ['a method HTTP does not know', request('BREW /index.html HTTP/1.1'), 400],
    ['OPTIONS on the server', request('OPTIONS * HTTP/1.1'), 405],
    ['CONNECT', request('CONNECT 127.0.0.1:22 HTTP/1.1'), 405],
    ['a POST of a gigabyte, slowly', held('POST / HTTP/1.1', 'Content-Length: 1000000000\r\n'), 405, 'a'],
    ['a GET with a gigabyte of body, slowly', held('GET / HTTP/1.1', 'Content-Length: 1000000000\r\n'), 200, 'a'],
    ['a GET with a chunked body, slowly', held('GET / HTTP/1.1', 'Transfer-Encoding: chunked\r\n'), 200, '1\r\na\r\n'],
    ['a length and chunks at once', request('GET / HTTP/1.1', 'Content-Length: 3\r\nTransfer-Encoding: chunked\r\n') + '0\r\n\r\n', 400],
    ['two lengths', request('GET / HTTP/1.1', 'Content-Length: 1\r\nContent-Length: 2\r\n') + 'ab', 400],
    ['a length that is no number', request('GET / HTTP/1.1', 'Content-Length: lots\r\n'), 400],
    ['a line that is no request', 'HELLO THERE\r\n\r\n', 400],
    ['binary bytes', Buffer.from(Array.from({ length: 256 }, (_, i) => 255 - i)), 400],
    ['a header of 20,000 bytes', request('GET / HTTP/1.1', `X-Long: ${'a'.repeat(20_000)}\r\n`), 431],
    ['an address of 20,000 bytes', request(`GET /${'a'.repeat(20_000)} HTTP/1.1`), 431],
    ['a thousand headers', request('GET / HTTP/1.1', 'X: y\r\n'.repeat(1000)), 200],
    ['a weight that is no number', request('GET /a.mjs HTTP/1.1', 'Accept-Encoding: br;q=lots, gzip;q=1.2.3\r\n'), 200],
    ['a tag list of nonsense', request('GET / HTTP/1.1', `If-None-Match: ${',W/"'.repeat(2000)}\r\nIf-Modified-Since: yesterday\r\n`), 200],
    ['a range of nonsense', request('GET / HTTP/1.1', 'Range: bytes=-0-9999999999\r\n'), 200],
    ['an upgrade to a websocket', request('GET / HTTP/1.1', 'Upgrade: websocket\r\nSec-WebSocket-Key: x\r\n'), 200],
];

test('no request ends the server: each hostile one gets its status and the next is served', { timeout: 300_000 }, async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-serve-'));
    const away = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-away-'));
    let server;
    try {
        fs.writeFileSync(path.join(dir, 'index.html'), '<!doctype html>');
        fs.writeFileSync(path.join(dir, 'a.mjs'), script);
        fs.writeFileSync(path.join(away, 'secret.txt'), 'secret');
        fs.mkdirSync(path.join(dir, 'sub'));
        fs.symlinkSync('/etc/passwd', path.join(dir, 'passwd.png'));
        fs.symlinkSync(away, path.join(dir, 'outside'));
        fs.symlinkSync(path.join('..', path.basename(away), 'secret.txt'), path.join(dir, 'up.js'));
        fs.symlinkSync(path.join(dir, 'gone'), path.join(dir, 'nowhere.js'));
        fs.symlinkSync('index.html', path.join(dir, 'inside.html'));
        execFileSync('mkfifo', [path.join(dir, 'pipe.js')]);
        server = await startServer(dir);
        // A link that stays inside the folder is served.
        assert.equal((await get(server.url + 'inside.html')).body.toString(), '<!doctype html>');
        // Every row is tried, so that a failure lists all that went wrong; a server that ended
        // is started again for the next row.
        const wrong = [];
        for (const [name, bytes, status, more] of hostile) {
            const r = await exchange(server.port, bytes, more);
            const problems = [];
            if (r.status !== status)
                problems.push(`answered ${r.status ?? 'nothing'}, not ${status}`);
            if (!r.closed)
                problems.push('the connection is still held');
            if (status === 405 && !/\r\nAllow: GET, HEAD(\r\n|$)/i.test(r.head))
                problems.push('no Allow: GET, HEAD');
            const next = await get(server.url, { connection: 'close' }).catch(e => ({ status: e.code }));
            if (next.status !== 200 || next.body.toString() !== '<!doctype html>')
                problems.push(`the good request after it got ${next.status}`);
            if (problems.length) {
                const ended = await new Promise(r => server.child.exitCode !== null ? r(true)
                    : (server.child.once('exit', () => r(true)), setTimeout(() => r(false), 500)));
                if (ended) {
                    problems.push(`the server ended: ${server.err().split('\n').find(l => /Error|ERR_/.test(l))}`);
                    server = await startServer(dir);
                }
                wrong.push(`${name}: ${problems.join('; ')}`);
            }
        }
        assert.deepEqual(wrong, []);
        assert.equal(server.err(), '', 'the server complained');
    } finally {
        server?.child.kill();
        fs.rmSync(dir, { recursive: true, force: true });
        fs.rmSync(away, { recursive: true, force: true });
    }
});

// Shortened here; the server's own are ten seconds for the headers and thirty for a request.
test('a request whose headers do not arrive in time is answered 408 and its connection closed', () =>
    withFolder({ 'index.html': '<!doctype html>' }, async url => {
        const port = Number(new URL(url).port);
        const trickle = (socket, bytes) => {
            let k = 0;
            const timer = setInterval(() => socket.writable ? socket.write(bytes[k++ % bytes.length]) : clearInterval(timer), 50);
            socket.on('close', () => clearInterval(timer));
        };
        for (const [name, start, slow] of [
            ['headers that never end', 'GET / HTTP/1.1\r\nHost: x\r\n', 'X-Slow: a\r\n'],
            ['an address a byte at a time', 'GET /', 'a'],
            ['nothing at all', '', ''],
        ]) {
            const r = await new Promise(resolve => {
                let got = '';
                const socket = net.connect(port, '127.0.0.1', () => {
                    socket.write(start);
                    if (slow)
                        trickle(socket, slow);
                });
                const guard = setTimeout(() => { socket.destroy(); resolve({ closed: false, got }); }, 20_000);
                socket.on('data', d => { got += d; });
                socket.on('error', () => {});
                socket.on('close', () => { clearTimeout(guard); resolve({ closed: true, got }); });
            });
            assert.ok(r.closed, `${name}: still held`);
            if (start || slow)
                assert.match(r.got, /^HTTP\/1\.1 408 /, name);
            assert.equal((await get(url)).status, 200, `after ${name}`);
        }
    }, { headers: 500, request: 1000, check: 100 }));

// An unload handler keeps a page out of the back-forward cache.
test('the running game leaves no unload handler on the page', limit, t =>
    inBrowser(t, async page => {
        await open(page);
        const { result } = await page.send('Runtime.evaluate', { expression: 'window' });
        const { listeners } = await page.send('DOMDebugger.getEventListeners', { objectId: result.objectId });
        const types = listeners.map(l => l.type);
        assert.ok(types.includes('keydown'), `the listeners are ${types.join(', ')}`);
        assert.deepEqual(types.filter(t => /unload/.test(t)), []);
    }));

// The Host a request names: the server's own names and those it was given are served, any other
// is told 421, none at all 400 (a page of another site reaching it by a name of its own that
// leads to 127.0.0.1 is the case guarded).
const hosts = [
    ['its address and port', '127.0.0.1:PORT', 200],
    ['its address alone', '127.0.0.1', 200],
    ['localhost', 'localhost:PORT', 200],
    ['localhost in capitals, with a final dot', 'LocalHost.:PORT', 200],
    ['a name given on its command line', 'slidebox.test:PORT', 200],
    ['another site', 'evil.example.com', 421],
    ['another site and the port', 'evil.example.com:PORT', 421],
    ['its address inside another name', '127.0.0.1.evil.example.com', 421],
    ['a name given, as a prefix', 'slidebox.test.evil.example.com', 421],
    ['an address of another machine', '10.0.0.1:PORT', 421],
    ['an empty one', '', 400],
];
test('the server answers only for its own names', { timeout: 60_000 }, async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-serve-'));
    let server;
    try {
        fs.writeFileSync(path.join(dir, 'index.html'), '<!doctype html>');
        server = await startServer(dir, ['slidebox.test']);
        const wrong = [];
        for (const [name, host, status] of hosts) {
            const r = await exchange(server.port, `GET / HTTP/1.1\r\nHost: ${host.replace('PORT', server.port)}\r\nConnection: close\r\n\r\n`);
            if (r.status !== status)
                wrong.push(`${name}: ${r.status}, not ${status}`);
        }
        const none = await exchange(server.port, 'GET / HTTP/1.0\r\n\r\n');
        if (none.status !== 400)
            wrong.push(`no Host at all: ${none.status}, not 400`);
        assert.deepEqual(wrong, []);
    } finally {
        server?.child.kill();
        fs.rmSync(dir, { recursive: true, force: true });
    }
});

// A connection from a loopback address of its own (all of 127/8 is this machine), so that each
// stands for another client.
function connectFrom(port, from) {
    return new Promise(resolve => {
        const socket = net.connect({ port, host: '127.0.0.1', localAddress: from });
        socket.on('error', () => {});
        socket.once('connect', () => resolve(socket));
        socket.once('close', () => resolve(socket));
    });
}

// Resolves when pred() holds, checked every 20 ms, or rejects after ms.
function until(pred, ms, what) {
    return new Promise((resolve, reject) => {
        const deadline = Date.now() + ms;
        const look = () => pred() ? resolve() : Date.now() > deadline ? reject(new Error(`not within ${ms} ms: ${what}`)) : setTimeout(look, 20);
        look();
    });
}

test('the server drops a response the client does not take in time', { timeout: 60_000 }, () =>
    withFolder({ 'index.html': '<!doctype html>', 'big.data': crypto.randomBytes(16 << 20) }, async (url, dir, s) => {
        const port = Number(new URL(url).port);
        const socket = await connectFrom(port, '127.0.0.1');
        try {
            let got = 0, closed = false, taking = false;
            socket.on('data', d => {
                got += d.length;
                if (!taking)
                    socket.pause();
            });
            socket.on('close', () => { closed = true; });
            socket.write('GET /big.data HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n');
            await until(() => got > 0, 10_000, 'the response began');
            // Paused: the server's side fills and waits. Read again once it has given up, and the
            // connection ends short of the body.
            await until(() => s.connections() === 0, 10_000, 'the server let the connection go');
            taking = true;
            socket.resume();
            await until(() => closed, 10_000, 'the connection ended');
            assert.ok(got < 16 << 20, `all ${got} bytes were sent`);
        } finally {
            socket.destroy();
        }
    }, { response: 500 }));

// A good request as a player's browser makes it, from 127.0.0.1: answered whole within `ms`, or
// why not.
function answeredWithin(url, ms) {
    return new Promise(resolve => {
        const req = http.get(url, { headers: { connection: 'close' } }, res => {
            const chunks = [];
            res.on('data', c => chunks.push(c));
            res.on('end', () => { clearTimeout(timer); resolve(res.statusCode === 200 ? Buffer.concat(chunks).toString() : `status ${res.statusCode}`); });
        });
        const timer = setTimeout(() => { req.destroy(); resolve(`no answer within ${ms} ms`); }, ms);
        req.on('error', e => { clearTimeout(timer); resolve(e.code); });
    });
}

test('a client keeps only so many connections, and a newcomer gets in when all are taken', { timeout: 60_000 }, () =>
    withFolder({ 'index.html': '<!doctype html>' }, async (url, dir, s) => {
        const port = Number(new URL(url).port);
        const sockets = [];
        try {
            const closed = new Set();
            const open = async (from, n) => {
                for (let k = 0; k < n; k++) {
                    const socket = await connectFrom(port, from);
                    socket.on('close', () => closed.add(socket));
                    if (socket.destroyed)
                        closed.add(socket);
                    sockets.push(socket);
                }
            };
            await open('127.0.0.2', 6);
            await until(() => closed.size === 2, 10_000, 'two of six from one client closed');
            assert.deepEqual(sockets.map(x => closed.has(x)), [false, false, false, false, true, true], 'not its last two that were closed');
            assert.equal(s.connections(), 4);
            await open('127.0.0.3', 6);
            await until(() => closed.size === 4, 10_000, 'two of six from the second client closed');
            assert.equal(s.connections(), 8);
            assert.equal(await answeredWithin(url, 5_000), '<!doctype html>');
            await until(() => closed.has(sockets[0]), 10_000, 'the oldest of the client holding the most gave way');
            assert.equal(closed.size, 5, 'more than one gave way');
        } finally {
            for (const socket of sockets)
                socket.destroy();
        }
    }, { perClient: 4, connections: 8 }));

// Thousands of clients that hold connections, on a server allowed no more descriptors than a
// small host gives: slowloris clients that send headers a line a second, and readers that ask for
// a file and take nothing of it. Meanwhile a player's requests are each answered within a second.
test('slow readers and slowloris clients by the thousand leave room for a player', { timeout: 120_000 }, async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-serve-'));
    const sockets = [];
    let server, drip;
    try {
        fs.writeFileSync(path.join(dir, 'index.html'), '<!doctype html>');
        fs.writeFileSync(path.join(dir, 'big.data'), crypto.randomBytes(1 << 20));
        server = await startServer(dir, [], 1024);
        const attack = async (first, clients, each, start) => {
            for (let c = 0; c < clients; c++) {
                const from = `127.0.${Math.floor((first + c) / 250)}.${2 + (first + c) % 250}`;
                const batch = await Promise.all(Array.from({ length: each }, () => connectFrom(server.port, from)));
                for (const socket of batch) {
                    sockets.push(socket);
                    if (!socket.destroyed)
                        start(socket);
                }
            }
        };
        await attack(0, 40, 50, socket => socket.write('GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n'));
        drip = setInterval(() => sockets.forEach(x => x.writable && x.write('X-Slow: a\r\n')), 1000);
        await attack(40, 40, 50, socket => {
            socket.pause();
            socket.write('GET /big.data HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n');
        });
        assert.equal(sockets.length, 4000);
        const answers = [];
        for (let k = 0; k < 5; k++)
            answers.push(await answeredWithin(server.url, 1_000));
        assert.deepEqual(answers, Array(5).fill('<!doctype html>'));
        assert.equal(server.err(), '', 'the server complained');
    } finally {
        clearInterval(drip);
        for (const socket of sockets)
            socket.destroy();
        server?.child.kill();
        fs.rmSync(dir, { recursive: true, force: true });
    }
});
