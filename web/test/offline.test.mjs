// The game kept by the browser: played with the server gone after one visit (the game, a level
// of one's own read by the checker, the editor); a new build taking the old one's place whole,
// and half a build never taken; the manifest and icons a phone installs it with; a page that
// holds still while it loads, its bytes counted in a bar and its status said once; and the
// pictures decoded on the page when their worker cannot start.
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { serve } from '../serve.mjs';
import { stamp } from '../stamp.mjs';
import { phone } from './browser.mjs';
import { darkenedMenu, inBrowser, limit, openPlay, shippedLevels, state, win } from './game.mjs';
import { boxSeen, keeps, picture, root, shows, site, sleep, until } from './screens.mjs';

// A copy of the built folder served for one test, so that it may be changed or stopped.
async function withCopy(body) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-kept-'));
    fs.cpSync(site, dir, { recursive: true });
    const server = await serve(dir);
    try {
        await body({ dir, server });
    } finally {
        await server.close();
        fs.rmSync(dir, { recursive: true, force: true });
    }
}

// The first visit: the game's menu, then the build kept whole (the page under its worker).
async function firstVisit(page, url) {
    await page.goto(url);
    await state(page, 'running');
    await shows(page, picture('meniu.jpg'));
    await page.eval(`navigator.serviceWorker.ready.then(() => true)`);
    await until(page, '!!navigator.serviceWorker.controller', 'the page is not under the service worker after its first visit');
}

// The caches the page's origin holds: for each, every file's SHA-256 as kept.
const kept = page => page.eval(`(async () => {
    const all = {};
    for (const name of await caches.keys()) {
        const c = await caches.open(name);
        all[name] = {};
        for (const r of await c.keys()) {
            const sum = new Uint8Array(await crypto.subtle.digest('SHA-256', await (await c.match(r)).arrayBuffer()));
            all[name][new URL(r.url).pathname] = [...sum].map(b => b.toString(16).padStart(2, '0')).join('');
        }
    }
    return all;
})()`);

// Every file of the folder, as the cache should hold it: its path under the server, its SHA-256.
function files(dir, under = '') {
    return Object.fromEntries(fs.readdirSync(path.join(dir, under), { withFileTypes: true }).flatMap(e => {
        const p = path.posix.join(under, e.name);
        // FILE.br is FILE as a host may send it, never asked for by name.
        return e.isDirectory() ? Object.entries(files(dir, p)) : p.endsWith('.br') ? []
            : [['/' + p, crypto.createHash('sha256').update(fs.readFileSync(path.join(dir, p))).digest('hex')]];
    }));
}

test('after one visit the game, a level of its own and the editor work with the server gone', limit, t =>
    withCopy(({ server }) => inBrowser(t, async page => {
        await firstVisit(page, server.url);
        await server.close();
        // The next visit, in a new tab: nothing answers on the network.
        const again = await page.browser.page();
        await again.goto(server.url);
        await state(again, 'running');
        const levels = shippedLevels();
        await win(again, 'nivel1.in offline', levels[1].level, levels[1].way);

        // A level of one's own, read by the checker before play, and its link made.
        await again.goto(server.url + '#level=2,100,450,25,25,500,450,25,25,500,200,25,25,700,200,25,25');
        await state(again, 'running');
        await until(again, `/could not be checked|link to/.test(document.getElementById('report').textContent)`, 'no report on the level opened offline');
        assert.doesNotMatch(await again.eval(`document.getElementById('report').textContent`), /could not be checked/);

        // The editor and its checker, in a worker.
        await again.goto(server.url + 'editor.html');
        await until(again, `!/Loading the checker/.test(document.getElementById('verdict').textContent)`, 'the editor has no answer opened offline');
        assert.equal(await again.eval(`document.getElementById('verdict').textContent`), 'Winnable');
    })));

test('a new build takes the old one\'s place whole, when the page is told to; half a build never does', limit, t =>
    withCopy(({ dir, server }) => inBrowser(t, async page => {
        await firstVisit(page, server.url);
        const oldFiles = files(dir);
        const oldBuild = Object.keys(await kept(page));
        assert.equal(oldBuild.length, 1, `caches: ${oldBuild}`);

        // The new build: another page style and a mark in its page (the title is the page's to
        // change), the folder stamped again.
        fs.appendFileSync(path.join(dir, 'page', 'style.css'), '/* the next build */\n');
        const index = path.join(dir, 'index.html');
        fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<meta charset="utf-8">', '<meta charset="utf-8">\n<meta name="build" content="the next build">'));
        stamp(dir);
        const newFiles = files(dir);

        // A visit meanwhile is the old build's, every file of it, until the page takes the new one.
        await page.goto(server.url);
        await state(page, 'running');
        await until(page, `!!document.getElementById('update')`, 'no notice of the new build after the visit');
        assert.equal(await page.eval(buildMark), 'this build');
        assert.doesNotMatch(await page.eval(`fetch('page/style.css').then(r => r.text())`), /the next build/);
        const loaded = page.nextLoad();
        await page.eval(`document.querySelector('#update button').click()`);
        await loaded;
        await state(page, 'running');
        await shows(page, picture('meniu.jpg'));
        assert.equal(await page.eval(buildMark), 'the next build');
        assert.match(await page.eval(`fetch('page/style.css').then(r => r.text())`), /the next build/);

        // Only the new build is kept, every file of it as the folder holds it.
        await until(page, 'caches.keys().then(k => k.length === 1)', 'the old build still kept beside the new', 10);
        const caches = await kept(page);
        const [name] = Object.keys(caches);
        assert.equal(Object.keys(caches).length, 1, `caches: ${Object.keys(caches)}`);
        assert.notEqual(name, oldBuild[0]);
        const want = { ...newFiles, '/': newFiles['/index.html'] };
        delete want['/sw.js'];
        assert.deepEqual(Object.keys(caches[name]).sort(), Object.keys(want).sort());
        for (const [file, bytes] of Object.entries(want))
            assert.ok(caches[name][file] === bytes, `${file} is kept as ${caches[name][file] === oldFiles[file] ? 'the old build\'s' : 'neither build\'s'}`);

        // Half of a third build on the server: its worker, but one file still the last build's.
        const style = path.join(dir, 'page', 'style.css');
        const before = fs.readFileSync(style);
        fs.appendFileSync(style, '/* a third build */\n');
        stamp(dir);
        fs.writeFileSync(style, before);
        await page.eval(`navigator.serviceWorker.getRegistration().then(r => r.update()).catch(() => null)`);
        await until(page, `navigator.serviceWorker.getRegistration().then(r => !r.installing)`, 'the third build still installing');
        assert.equal(await page.eval(`navigator.serviceWorker.getRegistration().then(r => !!r.waiting)`), false, 'half a build waits to be taken');
        assert.deepEqual(Object.keys(await kept(page)), [name]);
        assert.equal(await page.eval(`!!document.getElementById('update')`), false);
    })));

test('an open tab is told of a new build served after it opened, with no reload', limit, t =>
    withCopy(({ dir, server }) => inBrowser(t, async page => {
        // The tab asks each second, not each half minute, so that the test is short.
        await page.send('Page.addScriptToEvaluateOnNewDocument', { source: 'window.slideboxCheckEvery = 1000' });
        await firstVisit(page, server.url);
        await page.eval('window.sameDocument = true');
        fs.appendFileSync(path.join(dir, 'page', 'style.css'), '/* the next build */\n');
        stamp(dir);
        await until(page, `!!document.getElementById('update')`, 'no notice of the new build in the open tab', 20, { navigating: true });
        assert.equal(await page.eval('window.sameDocument'), true, 'the tab loaded again');
        assert.match(await page.eval(`document.getElementById('update').textContent`), /^A new version of the game is ready/);
    })));

test('the manifest names the game, opens it standalone in its colours, with icons of 192 and 512 pixels', limit, t =>
    withCopy(({ server }) => inBrowser(t, async page => {
        await firstVisit(page, server.url);
        const { errors, data, url } = await page.send('Page.getAppManifest');
        assert.deepEqual(errors, []);
        assert.equal(new URL(url).pathname, '/slidebox.webmanifest');
        const m = JSON.parse(data);
        assert.equal(m.name, 'Slidebox');
        assert.equal(m.short_name, 'Slidebox');
        assert.equal(m.display, 'standalone');
        assert.equal(m.theme_color, await page.eval(`document.querySelector('meta[name=theme-color]').content`));
        assert.equal(m.background_color, await page.eval(`getComputedStyle(document.body).backgroundColor.replace(/rgb\\((\\d+), (\\d+), (\\d+)\\)/,
            (_, r, g, b) => '#' + [r, g, b].map(c => Number(c).toString(16).padStart(2, '0')).join(''))`));
        assert.equal(await page.eval(`fetch('slidebox.webmanifest').then(r => r.headers.get('Content-Type'))`), 'application/manifest+json');
        for (const size of [192, 512]) {
            const icon = m.icons.find(i => i.sizes === `${size}x${size}`);
            assert.ok(icon, `no ${size} px icon`);
            assert.deepEqual(await page.eval(`new Promise((ok, no) => { const i = new Image(); i.onload = () => ok([i.naturalWidth, i.naturalHeight]);
                i.onerror = () => no(new Error('${icon.src} does not load')); i.src = ${JSON.stringify(icon.src)}; })`), [size, size]);
            const served = await page.eval(`fetch(${JSON.stringify(icon.src)}).then(r => r.arrayBuffer()).then(b => btoa(String.fromCharCode(...new Uint8Array(b))))`);
            assert.equal(served, fs.readFileSync(path.join(root, 'dist', 'icons', `slidebox-${size}.png`)).toString('base64'),
                `${icon.src} is not tools/make-pictures.sh's icon`);
        }
        const { installabilityErrors } = await page.send('Page.getInstallabilityErrors');
        assert.deepEqual(installabilityErrors, []);
    })));

// Watches the page from before its first script: layout shifts, what the status said, the bar.
const watch = `(() => {
    window.__shifts = [];
    const box = r => [r.x, r.y, r.width, r.height].map(Math.round).join(' ');
    const seen = l => window.__shifts.push(...l.map(e => ({ value: e.value, at: Math.round(e.startTime),
        moved: e.sources.map(s => (s.node ? (s.node.id || s.node.nodeName) : '?') + ' from ' + box(s.previousRect) + ' to ' + box(s.currentRect)) })));
    const shifts = new PerformanceObserver(l => seen(l.getEntries()));
    shifts.observe({ type: 'layout-shift', buffered: true });
    // Every shift up to the frame drawn now, whether or not the observer has been told yet.
    window.__shiftsSoFar = () => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))
        .then(() => (seen(shifts.takeRecords()), window.__shifts));
    window.__said = [];
    window.__bar = [];
    // From the first byte of the document: each new text of the status, each step of the bar, its
    // words or its value (the last bytes may leave the words, rounded to a kB, as they were).
    let said = '', step = '';
    new MutationObserver(() => {
        const s = document.getElementById('loading-said'), b = document.getElementById('loaded'), bar = document.getElementById('progress');
        if (s && s.textContent !== said)
            window.__said.push(said = s.textContent);
        if (b?.textContent && bar && b.textContent + ' ' + bar.value !== step) {
            step = b.textContent + ' ' + bar.value;
            window.__bar.push([bar.value, bar.max, b.textContent, getComputedStyle(bar).display]);
        }
    }).observe(document, { childList: true, characterData: true, subtree: true, attributes: true, attributeFilter: ['value'] });
})()`;

// The page held up for a second where `before` starts in it: what came before parsed, the rest
// still to come, as a slow line or a busy machine may leave it.
async function stallAt(page, dir, before) {
    const index = path.join(dir, 'index.html');
    fs.writeFileSync(path.join(dir, 'stall.js'), '\n');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace(before, `<script src="stall.js"></script>${before}`));
    stamp(dir);
    page.browser.listeners.add(msg => {
        if (msg.sessionId === page.sessionId && msg.method === 'Fetch.requestPaused')
            setTimeout(() => page.send('Fetch.continueRequest', { requestId: msg.params.requestId }).catch(() => {}), 1000);
    });
    await page.send('Fetch.enable', { patterns: [{ urlPattern: '*/stall.js' }] });
}

const windows = [
    { name: 'a desktop window', size: null },
    { name: 'a phone', size: { width: 390, height: 844 } },
    { name: 'a phone on its side', size: { width: 844, height: 390 } },
    { name: 'a desktop window, the page held up in the middle of its bar,', size: null, stall: '<button id="restart"' },
    { name: 'a phone, the page held up in the middle of the game\'s band,', size: { width: 390, height: 844 }, stall: '<div id="arrows"' },
];
for (const w of windows)
    test(`in ${w.name} nothing moves while the game loads over a slow line; its bytes are counted and its status said once`, limit, t =>
        withCopy(({ dir, server }) => inBrowser(t, async page => {
            if (w.size)
                await phone(page, w.size);
            if (w.stall)
                await stallAt(page, dir, w.stall);
            await page.send('Network.enable');
            await page.send('Network.emulateNetworkConditions', { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 });
            await page.send('Emulation.setCPUThrottlingRate', { rate: 4 });
            await page.send('Page.addScriptToEvaluateOnNewDocument', { source: watch });
            await page.goto(server.url);
            await state(page, 'running', 60);
            await shows(page, picture('meniu.jpg'));
            // The menu is drawn while the other pictures still come: the shifts are read once all is in.
            await until(page, `getComputedStyle(document.getElementById('loading')).display === 'none'`,
                'the loading bar still shown after the menu', 60);
            const shifts = await page.eval('window.__shiftsSoFar()');
            assert.deepEqual(shifts, [], `the page moved: ${JSON.stringify(shifts)}`);
            assert.deepEqual(await page.eval('window.__said'), ['Loading the game…']);
            const bar = await page.eval('window.__bar');
            const total = bar.at(-1)[1];
            assert.ok(bar.length >= 3, `the bar moved ${bar.length} times`);
            assert.deepEqual(bar.at(-1).slice(0, 3), [total, total, `${Math.round(total / 1000)} of ${Math.round(total / 1000)} kB`]);
            assert.ok(bar.every(([v, m, , shown], i) => m === total && shown !== 'none' && (i === 0 || v >= bar[i - 1][0])), JSON.stringify(bar));
            assert.equal(await page.eval(`getComputedStyle(document.getElementById('loading')).display`), 'none');
            // The checker is fetched only for a level of one's own.
            assert.deepEqual(await page.eval(`performance.getEntriesByType('resource').map(e => e.name).filter(n => /levelcheck|checker/.test(n))`), []);
        })));

// A picture that cannot be decoded is no picture, as one that did not load on the desktop: the
// screen keeps what it had, and the page is told of no new screen. Without the play screen's
// background the box leaves a trail.
test('with the help page\'s and the play screen\'s pictures undecodable, H keeps the darkened menu and the box leaves a trail', limit, t =>
    withCopy(async ({ dir, server }) => {
        const { packed } = await import(path.join(dir, 'packed.mjs'));
        const data = fs.readdirSync(dir).find(f => /^slidebox\.[0-9a-f]+\.data$/.test(f));
        const bytes = fs.readFileSync(path.join(dir, data));
        for (const [name, start, end] of packed)
            if (name === 'help.jpg' || name === 'joker.jpg')
                bytes.fill(0, start, end);
        fs.rmSync(path.join(dir, data));
        fs.writeFileSync(path.join(dir, 'slidebox.data'), bytes);
        stamp(dir);
        await inBrowser(t, async page => {
            await page.goto(server.url);
            await state(page, 'running');
            await shows(page, picture('meniu.jpg'));
            await page.press('h');
            await shows(page, darkenedMenu());
            await page.release('h');
            await keeps(page, darkenedMenu());
            assert.equal(await page.eval('document.body.dataset.screen'), 'menu');
            await page.tap('Backspace');
            await shows(page, picture('meniu.jpg'));
            await openPlay(page);
            const level = shippedLevels()[2];
            const from = level.level.box;
            await page.tap(level.way[0]);
            // The box's colour from its start to where it rests: more than two boxes' length.
            for (const until = Date.now() + 20000; ;) {
                const seen = await boxSeen(page);
                if (seen && seen.x <= from.x && seen.y <= from.y && (seen.w > 2 * from.w || seen.h > 2 * from.h))
                    break;
                assert.ok(Date.now() < until, `no trail from the box's start ${JSON.stringify(from)}: ${JSON.stringify(seen)}`);
                await sleep(20);
            }
        });
    }));

test('with the pictures\' worker failing, the menu, the help page and the next menu show their pictures', limit, t =>
    withCopy(async ({ dir, server }) => {
        fs.writeFileSync(path.join(dir, 'page', 'pictures.worker.js'), "throw new Error('this worker cannot start');\n");
        stamp(dir);
        await inBrowser(t, async page => {
            await page.goto(server.url);
            await state(page, 'running');
            await shows(page, picture('meniu.jpg'));
            await page.tap('h');
            await shows(page, picture('help.jpg'));
            await page.tap('Backspace');
            await shows(page, picture('meniu.jpg'));
        });
    }));

// The worker's code as another build would have it, the same but for a line, in a folder of its
// own (outside the build, which lists every file it holds).
function otherWorker() {
    const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-worker-')), 'sw.js');
    fs.writeFileSync(file, fs.readFileSync(path.join(root, 'web', 'sw.js'), 'utf8') + '// another build of the worker\n');
    return file;
}

// Which build the page in the tab came from: the mark a test writes into a build's page.
const buildMark = `document.querySelector('meta[name=build]')?.content ?? 'this build'`;

test('the build is named by every byte it serves, the worker\'s own code too; an old build\'s files are not listed', () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-stamp-'));
    try {
        fs.cpSync(site, dir, { recursive: true });
        const worker = otherWorker();
        const first = stamp(dir).build;
        assert.equal(stamp(dir).build, first, 'the same bytes, another name');
        const other = stamp(dir, worker).build;
        assert.notEqual(other, first, 'another worker, the same name');
        fs.rmSync(path.dirname(worker), { recursive: true, force: true });

        // An earlier build's WebAssembly beside a new one freshly built under its plain name.
        const named = fs.readdirSync(dir).find(f => /^slidebox\.[0-9a-f]{12}\.wasm$/.test(f));
        fs.copyFileSync(path.join(dir, named), path.join(dir, 'slidebox.wasm'));
        fs.appendFileSync(path.join(dir, 'slidebox.wasm'), 'x');
        stamp(dir);
        const listed = [...fs.readFileSync(path.join(dir, 'sw.js'), 'utf8').matchAll(/\["(slidebox\.[0-9a-f]+\.wasm)"/g)].map(m => m[1]);
        assert.equal(listed.length, 1, `the worker lists ${listed.join(', ')}`);
        assert.notEqual(listed[0], named, 'the old build\'s is listed');
        assert.ok(!fs.existsSync(path.join(dir, named)), 'the old build\'s is left in the folder');
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
});

test('a new worker whose build cannot be fetched whole leaves the kept copy as it was, and the game plays offline', limit, t =>
    withCopy(({ dir, server }) => inBrowser(t, async page => {
        await firstVisit(page, server.url);
        const before = await kept(page);
        assert.equal(Object.keys(before).length, 1, `caches: ${Object.keys(before)}`);

        // Only the worker's code changed, and one file off the checksum its list gives.
        const worker = otherWorker();
        stamp(dir, worker);
        fs.rmSync(path.dirname(worker), { recursive: true, force: true });
        fs.appendFileSync(path.join(dir, 'page', 'style.css'), '/* not the build\'s */\n');
        await page.eval(`navigator.serviceWorker.getRegistration().then(r => r.update()).catch(() => null)`);
        await until(page, `navigator.serviceWorker.getRegistration().then(r => !r.installing)`, 'the new worker still installing');
        assert.equal(await page.eval(`navigator.serviceWorker.getRegistration().then(r => !!r.waiting)`), false, 'half a build waits to be taken');
        assert.deepEqual(await kept(page), before, 'the kept copy changed');

        await server.close();
        const again = await page.browser.page();
        await again.goto(server.url);
        await state(again, 'running');
        await shows(again, picture('meniu.jpg'));
    })));

// The site at the game's address is now another: the worker is not served there any more.
const elsewhere = [
    { name: 'its worker answers 404', worker: null },
    { name: 'another site\'s page stands where its worker was', worker: '<!doctype html><title>Another site</title>\n' },
];
for (const e of elsewhere)
    test(`when ${e.name}, the game lets go and the page comes from the network`, limit, t =>
        withCopy(({ dir, server }) => inBrowser(t, async page => {
            await firstVisit(page, server.url);
            for (const f of fs.readdirSync(dir))
                fs.rmSync(path.join(dir, f), { recursive: true, force: true });
            fs.writeFileSync(path.join(dir, 'index.html'), '<!doctype html><title>Another site</title>\n');
            if (e.worker)
                fs.writeFileSync(path.join(dir, 'sw.js'), e.worker);
            await page.goto(server.url);
            await until(page, `document.title === 'Another site'`, 'the other site not shown', 20, { navigating: true });
            assert.equal(await page.eval(`navigator.serviceWorker.getRegistration().then(r => r === undefined)`), true, 'the worker is still registered');
            await until(page, `caches.keys().then(k => k.length === 0)`, 'the kept copy not gone', 20, { navigating: true });
            await page.goto(server.url);
            assert.equal(await page.eval('document.title'), 'Another site');
        })));

test('a first visit whose copy cannot be kept is told so in one line, and the game plays on', limit, t =>
    withCopy(({ dir, server }) => inBrowser(t, async page => {
        fs.appendFileSync(path.join(dir, 'page', 'style.css'), '/* not the build\'s */\n');
        await page.goto(server.url);
        await state(page, 'running');
        await shows(page, picture('meniu.jpg'));
        await until(page, `!!document.getElementById('unkept')`, 'no line that the game is not kept');
        assert.equal(await page.eval(`document.getElementById('unkept').textContent`),
            'The game could not be kept for play offline: it needs the network, and the next visit tries again.');
        assert.equal(await page.eval(`document.querySelectorAll('#unkept, #update').length`), 1);
        assert.equal(await page.eval(`!!navigator.serviceWorker.controller`), false);
        await page.tap('p');
        await state(page, 'running');
    })));
