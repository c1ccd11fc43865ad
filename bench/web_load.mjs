// How long the web build takes to show its menu as a phone on a slow line meets it: headless
// Chromium with a 150 ms round trip, 1.6 Mbps down and 750 kbps up, the CPU slowed four times,
// from the navigation to the first frame on the page's canvas that shows the menu (the box, the
// obstacle and the exit of meniu.jpg in their colours). Each round is a fresh profile: a first
// visit with the cache disabled, then, in a new tab, a second visit as the browser left it.
// Beside them, first visits the same way of the least a first frame could cost on that line: a
// bare page (a canvas and the menu's three squares), and the same files the game's first visit
// fetched before its menu's frame fetched by a page that does nothing with them, its three
// squares drawn once each file is in (the game's data only up to the end of the menu's picture,
// the rest still coming, as the game needs it).
//
//   node bench/web_load.mjs [ROUNDS] [DIR]     DIR defaults to build-web/
//     prints per visit: "cold|warm|bare|fetched MS BYTES REQUESTS NETWORKED" and the medians
//     as "cold_ms", "warm_ms", "bare_ms", "fetched_ms"; NETWORKED counts the requests that went
//     to the network before the first menu frame
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { Browser } from '../web/test/browser.mjs';
import { serve } from '../web/serve.mjs';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const rounds = Number(process.argv[2] || 3);
const dir = process.argv[3] || path.join(root, 'build-web');
const line = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const sleep = ms => new Promise(r => setTimeout(r, ms));

// Run in the page before its own scripts: notes the time of the first copy to the page's canvas
// that shows the menu's three squares, and what had come over the network by then.
const watch = `(() => {
    const squares = [[354, 198, 0xE9F230], [415, 198, 0x9C838B], [476, 198, 0xE05146]];
    const draw = CanvasRenderingContext2D.prototype.drawImage;
    CanvasRenderingContext2D.prototype.drawImage = function (...args) {
        const r = draw.apply(this, args);
        const c = this.canvas;
        if (window.__menu === undefined && c.id === 'canvas' && squares.every(([x, y, rgb]) => {
            const d = this.getImageData(Math.floor(x * c.width / 800), Math.floor(y * c.height / 600), 1, 1).data;
            return Math.abs(d[0] - (rgb >> 16)) <= 6 && Math.abs(d[1] - (rgb >> 8 & 255)) <= 6 && Math.abs(d[2] - (rgb & 255)) <= 6;
        })) {
            window.__menu = performance.now();
            const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
            window.__networked = entries.filter(e => e.startTime <= window.__menu && e.transferSize > 0).map(e => e.name);
            window.__timeline = entries.map(e => [e.name.replace(location.origin + '/', ''), Math.round(e.startTime), Math.round(e.responseStart), Math.round(e.responseEnd)]);
        }
        return r;
    };
})()`;

// One visit in a new tab: the time to the menu, the bytes the page's requests took, their count.
async function visit(browser, url, { cold }) {
    const page = await browser.page();
    const bytes = new Map(), urls = new Map();
    let requests = 0;
    browser.listeners.add(msg => {
        if (msg.sessionId !== page.sessionId)
            return;
        if (msg.method === 'Network.requestWillBeSent' && /^https?:/.test(msg.params.request.url)) {
            requests++;
            urls.set(msg.params.requestId, [msg.params.request.url, msg.params.timestamp]);
        } else if (msg.method === 'Network.loadingFinished' && urls.has(msg.params.requestId)) {
            bytes.set(msg.params.requestId, msg.params.encodedDataLength);
            if (process.env.LOAD_VERBOSE) {
                const [u, t0] = urls.get(msg.params.requestId);
                console.log(`  ${u.replace(/^https?:\/\/[^/]+\//, '')} ${msg.params.encodedDataLength} bytes, ${Math.round((msg.params.timestamp - t0) * 1000)} ms`);
            }
        }
    });
    await page.send('Network.enable');
    await page.send('Network.setCacheDisabled', { cacheDisabled: cold });
    await page.send('Network.emulateNetworkConditions', line);
    await page.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: watch });
    await page.send('Page.navigate', { url });
    let at;
    for (const until = Date.now() + 60000; Date.now() < until; await sleep(50)) {
        at = await page.eval('window.__menu === undefined ? null : [window.__menu, window.__networked]').catch(() => null);
        if (at)
            break;
    }
    if (!at)
        throw new Error(`no menu frame within 60 s (${cold ? 'first' : 'second'} visit)`);
    if (process.env.LOAD_VERBOSE)
        for (const [name, start, first, end] of await page.eval('window.__timeline'))
            console.log(`  ${name.padEnd(34)} ${String(start).padStart(5)} ${String(first).padStart(5)} ${String(end).padStart(5)}`);
    const sent = [...bytes.values()].reduce((a, b) => a + b, 0);
    return { page, ms: Math.round(at[0]), bytes: sent, requests, networked: at[1] };
}

// The floor pages beside a copy of the build, so that the same server sends the same files.
const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-load-'));
fs.cpSync(dir, copy, { recursive: true });
const squares = `<canvas id="canvas" width="800" height="600"></canvas><script>
function squares() {
    const off = document.createElement('canvas');
    off.width = 800;
    off.height = 600;
    const c = off.getContext('2d');
    for (const [x, colour] of [[354, '#E9F230'], [415, '#9C838B'], [476, '#E05146']]) {
        c.fillStyle = colour;
        c.fillRect(x - 10, 188, 25, 25);
    }
    document.getElementById('canvas').getContext('2d').drawImage(off, 0, 0);
}
</script>`;
fs.writeFileSync(path.join(copy, 'bare.html'), `<!doctype html><title>bare</title><link rel="icon" href="data:,">${squares}<script>squares()</script>`);
// The fetched files (the data is still coming at the menu's frame, so the browser has not listed
// it yet), and the bytes of the data the menu needs, known once the game's first visit has told
// them.
function fetchedPage(urls, data, needed) {
    if (process.env.LOAD_VERBOSE)
        console.log(`  fetched: ${urls.join(" ")}`);
    fs.writeFileSync(path.join(copy, 'fetched.html'), `<!doctype html><title>fetched</title><link rel="icon" href="data:,">${squares}<script>
Promise.all(${JSON.stringify(urls)}.map(async url => {
    const reader = (await fetch(url)).body.getReader();
    let got = 0, needed = url === ${JSON.stringify(data)} ? ${needed} : Infinity, told;
    const enough = new Promise(r => { told = r; });
    (async () => {
        for (let piece; !(piece = await reader.read()).done;)
            if ((got += piece.value.length) >= needed)
                told();
        told();
    })();
    return enough;
})).then(squares);
</script>`);
}
const packed = (await import(path.join(copy, 'packed.mjs'))).packed;
const { named } = await import(path.join(copy, 'files.mjs'));
const menuEnd = packed.find(([name]) => name === 'meniu.jpg')[2];

const server = await serve(copy);
const cold = [], warm = [], bare = [], fetched = [];
let code = 0;
try {
    for (let k = 0; k < rounds; k++) {
        const browser = await Browser.launch({ log: path.join(root, 'build-bench', 'web_load.chromium.log') });
        try {
            const first = await visit(browser, server.url, { cold: true });
            // What the first visit keeps for the next is kept once its service worker is active.
            // The page registers it only after its first screen, so it is waited for.
            await first.page.eval(`Promise.race([navigator.serviceWorker.ready.then(() => true),
                new Promise((_, no) => setTimeout(() => no(new Error('no service worker active within 30 s')), 30000))])`);
            await sleep(500);
            await browser.send('Target.closeTarget', { targetId: (await first.page.send('Target.getTargetInfo')).targetInfo.targetId });
            const second = await visit(browser, server.url, { cold: false });
            if (k === 0)
                fetchedPage([...new Set([...first.networked.map(u => u.replace(server.url, '') || 'index.html'), named('slidebox.data')])],
                    named('slidebox.data'), menuEnd);
            for (const [name, v, list] of [['cold', first, cold], ['warm', second, warm]]) {
                list.push(v.ms);
                console.log(`${name} ${v.ms} ${v.bytes} ${v.requests} ${v.networked.length}${v.networked.length && name === 'warm' ? ' (' + v.networked.map(u => u.replace(server.url, '')).join(' ') + ')' : ''}`);
            }
        } finally {
            await browser.close();
        }
        for (const [name, page, list] of [['bare', 'bare.html', bare], ['fetched', 'fetched.html', fetched]]) {
            const browser = await Browser.launch({ log: path.join(root, 'build-bench', 'web_load.chromium.log') });
            try {
                const v = await visit(browser, server.url + page, { cold: true });
                list.push(v.ms);
                console.log(`${name} ${v.ms} ${v.bytes} ${v.requests} ${v.networked.length}`);
            } finally {
                await browser.close();
            }
        }
    }
    const median = a => [...a].sort((x, y) => x - y)[a.length >> 1];
    console.log(`cold_ms ${median(cold)}`);
    console.log(`warm_ms ${median(warm)}`);
    console.log(`bare_ms ${median(bare)}`);
    console.log(`fetched_ms ${median(fetched)}`);
} catch (e) {
    console.error(`web_load: ${e.message}`);
    code = 2;
} finally {
    await server.close();
    fs.rmSync(copy, { recursive: true, force: true });
}
process.exit(code);
