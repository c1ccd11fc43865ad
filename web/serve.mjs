// A static server for the built web folder, on 127.0.0.1 only: the page, its script, the wasm
// and the preloaded data, nothing else. Used by ./web.sh, the browser tests and the benchmark.
//
//   node web/serve.mjs DIR [PORT]      prints the address, serves until interrupted
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.png': 'image/png',
    '.ico': 'image/x-icon',
};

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
        fs.readFile(file, (err, body) => {
            if (err) {
                res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
                return;
            }
            res.writeHead(200, {
                'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                'Cache-Control': 'no-cache',
            });
            res.end(body);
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
