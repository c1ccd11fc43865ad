// Headless Firefox (Debian's firefox-esr) driven over WebDriver BiDi: a WebSocket to the
// browser, commands as JSON with an id, answers and events back. One browser per Firefox, in a
// fresh profile, ended whatever happens. Its Page answers what the tests ask of Chromium's:
// goto, eval, press, release, tap, finger, canvas, screenshot.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { ended, tracked } from './browser.mjs';
import { connect } from './websocket.mjs';

// WebDriver's codes for the keys the tests type.
const keys = {
    p: 'p', h: 'h', e: 'e', r: 'r', x: 'x', ' ': ' ', Enter: '\uE007', Tab: '\uE004', Backspace: '\uE003',
    Escape: '\uE00C', ArrowUp: '\uE013', ArrowDown: '\uE015', ArrowLeft: '\uE012', ArrowRight: '\uE014',
};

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
        this.socket = await connect(url + '/session', data => {
            const msg = JSON.parse(data);
            const p = msg.id !== undefined && this.pending.get(msg.id);
            if (p) {
                this.pending.delete(msg.id);
                if (msg.type === 'error')
                    p.reject(new Error(`${p.method}: ${msg.error}: ${msg.message}`));
                else
                    p.resolve(msg.result);
            } else if (msg.method === 'log.entryAdded' && msg.params.level === 'error') {
                this.errors?.push(msg.params.text);
            }
        });
        this.exited.then(() => {
            for (const { reject } of this.pending.values())
                reject(new Error('firefox has ended'));
            this.pending.clear();
        });
        await this.send('session.new', { capabilities: {} });
        await this.send('session.subscribe', { events: ['log.entryAdded'] });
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
        this.errors = page.errors;
        await this.send('browsingContext.setViewport', { context: page.context, viewport: { width: 1024, height: 900 } });
        return page;
    }

    async close() {
        await ended(this.process, () => this.send('browser.close'));
        this.socket.close();
        fs.rmSync(this.profile, { recursive: true, force: true });
    }
}

class FirefoxPage {
    constructor(browser, context) {
        this.browser = browser;
        this.context = context;
        this.errors = [];
        this.console = [];
    }

    async goto(url) {
        await this.browser.send('browsingContext.navigate', { context: this.context, url, wait: 'complete' });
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

    key(name, type) {
        if (!keys[name])
            throw new Error(`no such key ${name}`);
        return this.actions([{ type: 'key', id: 'keyboard', actions: [{ type: type === 'down' ? 'keyDown' : 'keyUp', value: keys[name] }] }]);
    }
    press(name) { return this.key(name, 'down'); }
    release(name) { return this.key(name, 'up'); }
    async tap(name) {
        await this.press(name);
        await this.release(name);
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

    async canvas() {
        const [w, h, data] = await this.eval(`(() => {
            const c = document.getElementById('canvas');
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let s = '';
            for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
            return [c.width, c.height, btoa(s)];
        })()`);
        const bytes = Buffer.from(data, 'base64'), px = new Uint32Array(w * h);
        for (let i = 0; i < px.length; i++)
            px[i] = bytes[3 * i] << 16 | bytes[3 * i + 1] << 8 | bytes[3 * i + 2];
        return { name: 'the canvas', w, h, px };
    }

    async screenshot(file) {
        const { data } = await this.browser.send('browsingContext.captureScreenshot', { context: this.context });
        fs.writeFileSync(file, Buffer.from(data, 'base64'));
    }
}
