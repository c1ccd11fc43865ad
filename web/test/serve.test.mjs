// The static server (web/serve.mjs) as a browser meets it: compressed answers, a 304 for a copy
// still good, nothing outside the folder; and the page leaves the browser's back-forward cache
// open (no unload handler).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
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

async function withFolder(files, body) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-serve-'));
    const s = await serve(dir);
    try {
        for (const [name, text] of Object.entries(files))
            fs.writeFileSync(path.join(dir, name), text);
        await body(s.url, dir);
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
    { name: 'as it is without one', accept: '', encoding: undefined, decode: b => b },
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
// compressed already (the data file holds JPEGs), the rest shrinks.
const compressedTypes = {
    '.html': true, '.js': true, '.mjs': true, '.css': true, '.wasm': true, '.data': false, '.png': false, '.jpg': false,
};
test('the server compresses every type of the web build that shrinks, and no other', () => {
    const files = fs.readdirSync(site, { recursive: true }).filter(f => fs.statSync(path.join(site, f)).isFile());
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
    }));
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

test('the server serves nothing outside its folder and says 404 for what is not there', () =>
    withFolder({ 'index.html': '<!doctype html>' }, async url => {
        assert.equal((await get(url + 'nothing.js')).status, 404);
        for (const way of ['%2e%2e/%2e%2e/etc/passwd', '..%2f..%2f..%2fetc%2fpasswd']) {
            const r = await get(url + way);
            assert.ok(r.status === 403 || r.status === 404, `${way}: ${r.status}`);
        }
        assert.equal((await get(url)).body.toString(), '<!doctype html>');
    }));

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
