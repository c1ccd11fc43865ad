// Headless Firefox (Debian's firefox-esr) driven over WebDriver BiDi: a WebSocket to the
// browser, commands as JSON with an id, answers and events back. One browser per Firefox, in a
// fresh profile, ended whatever happens. Its page has the face Chromium's has (browser.mjs).
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

// Debian's node-ws, from where Debian keeps node's modules: an import by name finds none there.
import { WebSocket } from '/usr/share/nodejs/ws/wrapper.mjs';

import { Face, ended, keyOf, modifier, tracked } from './browser.mjs';

// WebDriver's values for the keys held with one.
const modifierKeys = [[modifier.alt, '\uE00A'], [modifier.ctrl, '\uE009'], [modifier.meta, '\uE03D'], [modifier.shift, '\uE008']];

export class Firefox {
    // coarse: the page sees a touch screen as its pointer, as on a phone.
    static async launch({ log, coarse = false } = {}) {
        const f = new Firefox();
        await f.start(log, coarse);
        return f;
    }

    async start(log, coarse) {
        this.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-firefox-'));
        const prefs = { 'browser.shell.checkDefaultBrowser': false, 'datareporting.policy.dataSubmissionEnabled': false };
        if (coarse)
            Object.assign(prefs, { 'ui.primaryPointerCapabilities': 1, 'ui.allPointerCapabilities': 1 });
        fs.writeFileSync(path.join(this.profile, 'user.js'),
            Object.entries(prefs).map(([k, v]) => `user_pref(${JSON.stringify(k)}, ${JSON.stringify(v)});\n`).join(''));
        let out = log ? fs.openSync(log, 'w') : null;
        this.proc = spawn('firefox-esr', ['--headless', '--no-remote', '--profile', this.profile, '--remote-debugging-port=0', 'about:blank'],
            { stdio: ['ignore', 'pipe', 'pipe'], detached: true, env: { ...process.env, MOZ_HEADLESS: '1' } });
        this.process = tracked(this.proc);
        this.exited = this.process.exited;
        this.proc.once('exit', () => {
            if (out !== null)
                fs.closeSync(out);
            out = null;
        });
        const url = await new Promise((resolve, reject) => {
            let seen = '';
            const timer = setTimeout(() => reject(new Error('firefox did not open WebDriver BiDi within 60 s')), 60000);
            const read = chunk => {
                if (out !== null)
                    fs.writeSync(out, chunk);
                seen += chunk;
                const m = /WebDriver BiDi listening on (ws:\/\/\S+)/.exec(seen);
                if (m) {
                    clearTimeout(timer);
                    resolve(m[1]);
                }
            };
            this.proc.stdout.on('data', read);
            this.proc.stderr.on('data', read);
            this.exited.then(code => reject(new Error(`firefox ended at start with ${code}`)));
        });
        this.next = 1;
        this.pending = new Map();
        this.pages = new Map();  // by browsing context
        this.socket = new WebSocket(url + '/session');
        await new Promise((resolve, reject) => {
            this.socket.once('open', resolve);
            this.socket.once('error', reject);
        });
        this.socket.on('error', () => {});
        this.socket.on('message', data => this.dispatch(JSON.parse(data.toString('utf8'))));
        this.exited.then(() => {
            for (const { reject } of this.pending.values())
                reject(new Error('firefox has ended'));
            this.pending.clear();
        });
        await this.send('session.new', { capabilities: {} });
        await this.send('session.subscribe', { events: ['log.entryAdded', 'browsingContext.load'] });
    }

    dispatch(msg) {
        const p = msg.id !== undefined && this.pending.get(msg.id);
        if (p) {
            this.pending.delete(msg.id);
            if (msg.type === 'error')
                p.reject(new Error(`${p.method}: ${msg.error}: ${msg.message}`));
            else
                p.resolve(msg.result);
            return;
        }
        const page = this.pages.get(msg.params?.context ?? msg.params?.source?.context);
        if (!page)
            return;
        if (msg.method === 'browsingContext.load')
            page.fired();
        else if (msg.method === 'log.entryAdded')
            (msg.params.type === 'console' ? page.console : page.errors).push(msg.params.text);
    }

    send(method, params = {}) {
        const id = this.next++;
        return new Promise((resolve, reject) => {
            this.pending.set(id, { resolve, reject, method });
            this.socket.send(JSON.stringify({ id, method, params }));
        });
    }

    async page() {
        const { contexts } = await this.send('browsingContext.getTree', {});
        const page = new FirefoxPage(this, contexts[0].context);
        this.pages.set(page.context, page);
        await this.send('browsingContext.setViewport', { context: page.context, viewport: { width: 1024, height: 900 } });
        return page;
    }

    async close() {
        await ended(this.process, () => this.send('browser.close'));
        this.socket.terminate();
        fs.rmSync(this.profile, { recursive: true, force: true });
    }
}

class FirefoxPage extends Face {
    constructor(browser, context) {
        super();
        this.browser = browser;
        this.context = context;
    }

    async goto(url) {
        const loaded = this.nextLoad();
        await this.browser.send('browsingContext.navigate', { context: this.context, url, wait: 'complete' });
        await loaded;
    }

    async eval(expression) {
        const r = await this.browser.send('script.evaluate', {
            expression: `(async () => JSON.stringify(await (${expression})))()`,
            target: { context: this.context }, awaitPromise: true, resultOwnership: 'none',
        });
        if (r.type === 'exception')
            throw new Error(`in the page: ${r.exceptionDetails.text}`);
        return r.result.type === 'string' ? JSON.parse(r.result.value) : undefined;
    }

    actions(list) {
        return this.browser.send('input.performActions', { context: this.context, actions: list });
    }

    // The keys held with it go down before it and up after it.
    key(name, type, { repeat = false, modifiers = 0 } = {}) {
        const value = keyOf(name)[3];
        if (repeat)
            throw new Error('WebDriver has no way to send a key as the keyboard\'s auto-repeat');
        const down = type === 'down';
        const held = modifierKeys.filter(([bit]) => modifiers & bit).map(([, v]) => ({ type: down ? 'keyDown' : 'keyUp', value: v }));
        const it = { type: down ? 'keyDown' : 'keyUp', value };
        return this.actions([{ type: 'key', id: 'keyboard', actions: down ? [...held, it] : [it, ...held] }]);
    }

    async click(x, y) {
        await this.actions([{ type: 'pointer', id: 'mouse', actions: [
            { type: 'pointerMove', x: Math.round(x), y: Math.round(y) }, { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }] }]);
    }

    // One finger: touchStart, touchMove or touchEnd, as Chromium's touch events are named.
    finger(type, x, y) {
        const a = type === 'touchEnd' ? [{ type: 'pointerUp', button: 0 }]
            : type === 'touchStart' ? [{ type: 'pointerMove', x: Math.round(x), y: Math.round(y) }, { type: 'pointerDown', button: 0 }]
            : [{ type: 'pointerMove', x: Math.round(x), y: Math.round(y) }];
        return this.actions([{ type: 'pointer', id: 'finger', parameters: { pointerType: 'touch' }, actions: a }]);
    }

    async screenshot(file) {
        const { data } = await this.browser.send('browsingContext.captureScreenshot', { context: this.context });
        fs.writeFileSync(file, Buffer.from(data, 'base64'));
    }
}
