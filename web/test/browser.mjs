// Headless Chromium driven over its DevTools protocol through --remote-debugging-pipe: commands
// go out on the browser's fd 3 and answers come back on its fd 4, each message JSON ended by a
// NUL byte. One browser per Browser, in a fresh profile, ended whatever happens.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const running = new Set();
// A test process that dies some other way still takes its browsers along.
function endAll() {
    for (const b of running)
        b.kill();
}
process.on('exit', endAll);
for (const sig of ['SIGINT', 'SIGTERM', 'SIGHUP'])
    process.on(sig, () => { endAll(); process.exit(128 + os.constants.signals[sig]); });

// A browser process started in a process group of its own: kept track of, so that it ends
// with the tests whatever happens; `exited` resolves when it has.
export function tracked(proc) {
    const b = { proc, exited: new Promise(resolve => proc.once('exit', resolve)), kill() {
        try {
            process.kill(-proc.pid, 'SIGKILL');
        } catch {}
    } };
    running.add(b);
    proc.once('exit', () => running.delete(b));
    return b;
}

// Asks the browser to close (ask()), waits 5 s at most, then ends what is left of its group
// (helpers may outlive the main process by a moment).
export async function ended(b, ask) {
    if (b.proc.exitCode === null && b.proc.signalCode === null) {
        ask().catch(() => {});
        if (!await Promise.race([b.exited.then(() => true), new Promise(r => setTimeout(() => r(false), 5000))]))
            b.kill();
    }
    b.kill();
    await b.exited;
}

export class Browser {
    static async launch({ log } = {}) {
        const b = new Browser();
        await b.start(log);
        return b;
    }

    async start(log) {
        this.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-chromium-'));
        const args = [
            '--headless=new', '--disable-gpu', '--no-first-run', '--no-default-browser-check',
            '--disable-background-networking', '--disable-component-update', '--disable-sync',
            '--disable-extensions', '--disable-default-apps', '--mute-audio',
            // A page the tests read must run at full speed whether or not it is in front.
            '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
            '--disable-backgrounding-occluded-windows',
            '--force-color-profile=srgb', '--window-size=1024,900',
            `--user-data-dir=${this.profile}`, '--remote-debugging-pipe', 'about:blank',
        ];
        // Chromium refuses to start its sandbox as root.
        if (process.getuid && process.getuid() === 0)
            args.unshift('--no-sandbox');
        const err = log ? fs.openSync(log, 'w') : 'ignore';
        // A process group of its own, so the browser's helpers end with it.
        this.proc = spawn('chromium', args, { stdio: ['ignore', err, err, 'pipe', 'pipe'], detached: true });
        if (typeof err === 'number')
            fs.closeSync(err);
        this.process = tracked(this.proc);
        this.exited = this.process.exited;
        this.out = this.proc.stdio[3];
        this.in = this.proc.stdio[4];
        this.next = 1;
        this.pending = new Map();
        this.listeners = new Set();
        let buf = Buffer.alloc(0);
        this.in.on('data', chunk => {
            buf = Buffer.concat([buf, chunk]);
            let end;
            while ((end = buf.indexOf(0)) >= 0) {
                const msg = JSON.parse(buf.subarray(0, end).toString('utf8'));
                buf = buf.subarray(end + 1);
                this.dispatch(msg);
            }
        });
        this.in.on('error', () => {});
        this.out.on('error', () => {});
        this.proc.once('exit', () => {
            for (const { reject } of this.pending.values())
                reject(new Error('the browser has ended'));
            this.pending.clear();
        });
        await Promise.race([
            this.send('Browser.getVersion'),
            new Promise((_, reject) => setTimeout(() => reject(new Error('chromium did not answer within 30 s')), 30000)),
            this.exited.then(code => { throw new Error(`chromium ended at start with ${code}${log ? '; its log: ' + log : ''}`); }),
        ]);
    }

    dispatch(msg) {
        if (msg.id !== undefined) {
            const p = this.pending.get(msg.id);
            if (!p)
                return;
            this.pending.delete(msg.id);
            if (msg.error)
                p.reject(new Error(`${p.method}: ${msg.error.message}${msg.error.data ? ' (' + msg.error.data + ')' : ''}`));
            else
                p.resolve(msg.result);
            return;
        }
        for (const l of this.listeners)
            l(msg);
    }

    send(method, params = {}, sessionId) {
        const id = this.next++;
        const msg = { id, method, params };
        if (sessionId)
            msg.sessionId = sessionId;
        return new Promise((resolve, reject) => {
            this.pending.set(id, { resolve, reject, method });
            this.out.write(JSON.stringify(msg) + '\0');
        });
    }

    // A new tab, attached in flat mode: its commands carry the session's id.
    async page() {
        const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
        const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
        const page = new Page(this, sessionId);
        await page.init();
        return page;
    }

    async close() {
        await ended(this.process, () => this.send('Browser.close'));
        fs.rmSync(this.profile, { recursive: true, force: true });
    }
}

// The keys the tests type, by their DOM names: the DOM's key and code, the Windows key code
// (Input.dispatchKeyEvent needs it too, the runtime reads it), and WebDriver's value.
const keys = {
    p: ['p', 'KeyP', 80, 'p'], h: ['h', 'KeyH', 72, 'h'], e: ['e', 'KeyE', 69, 'e'], x: ['x', 'KeyX', 88, 'x'],
    r: ['r', 'KeyR', 82, 'r'], z: ['z', 'KeyZ', 90, 'z'], Z: ['Z', 'KeyZ', 90, 'Z'],
    Tab: ['Tab', 'Tab', 9, '\uE004'], Backspace: ['Backspace', 'Backspace', 8, '\uE003'],
    Escape: ['Escape', 'Escape', 27, '\uE00C'], Enter: ['Enter', 'Enter', 13, '\uE007'],
    ' ': [' ', 'Space', 32, ' '], Shift: ['Shift', 'ShiftLeft', 16, '\uE008'],
    ArrowUp: ['ArrowUp', 'ArrowUp', 38, '\uE013'], ArrowDown: ['ArrowDown', 'ArrowDown', 40, '\uE015'],
    ArrowLeft: ['ArrowLeft', 'ArrowLeft', 37, '\uE012'], ArrowRight: ['ArrowRight', 'ArrowRight', 39, '\uE014'],
    PageDown: ['PageDown', 'PageDown', 34, '\uE00F'], Delete: ['Delete', 'Delete', 46, '\uE017'],
};
export function keyOf(name) {
    if (!keys[name])
        throw new Error(`no such key ${name}`);
    return keys[name];
}
// Input.dispatchKeyEvent's bits for the keys held with one.
export const modifier = { alt: 1, ctrl: 2, meta: 4, shift: 8 };

// The canvas as the page holds it: [width, height, its RGB bytes in base64].
const canvasBytes = `(() => {
    const c = document.getElementById('canvas');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const rgb = new Uint8Array(d.length / 4 * 3);
    for (let i = 0, j = 0; i < d.length; i += 4, j += 3) {
        rgb[j] = d[i]; rgb[j + 1] = d[i + 1]; rgb[j + 2] = d[i + 2];
    }
    let s = '';
    for (let i = 0; i < rgb.length; i += 0x8000)
        s += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
    return [c.width, c.height, btoa(s)];
})()`;

// The page as the tests see it, whichever browser shows it. A driver's page gives goto(url),
// eval(expression), key(name, 'down' or 'up', { repeat, modifiers }), click(x, y),
// finger(type, x, y) and screenshot(file), fills `errors` (what the page threw) and `console`,
// and calls fired() at each load of the page; the rest is here. Chromium's page also takes
// DevTools commands (send) for what only it can do.
export class Face {
    constructor() {
        this.errors = [];
        this.console = [];
        this.loads = new Set();
    }

    fired() {
        for (const l of [...this.loads])
            l();
    }

    // Resolves at the page's next load.
    nextLoad() {
        return new Promise(resolve => {
            const l = () => {
                this.loads.delete(l);
                resolve();
            };
            this.loads.add(l);
        });
    }

    // A key as a keyboard makes it: down, and later up. repeat marks a down as the keyboard's
    // own auto-repeat; modifiers are the bits of `modifier` held with it.
    press(name, opts) { return this.key(name, 'down', opts); }
    release(name, opts) { return this.key(name, 'up', opts); }
    async tap(name, opts) {
        await this.press(name, opts);
        await this.release(name, opts);
    }

    // The game's canvas as 0xRRGGBB pixels.
    async canvas() {
        const [w, h, data] = await this.eval(canvasBytes);
        const bytes = Buffer.from(data, 'base64');
        const px = new Uint32Array(w * h);
        for (let i = 0; i < px.length; i++)
            px[i] = bytes[3 * i] << 16 | bytes[3 * i + 1] << 8 | bytes[3 * i + 2];
        return { name: 'the canvas', w, h, px };
    }
}

export class Page extends Face {
    constructor(browser, sessionId) {
        super();
        this.browser = browser;
        this.sessionId = sessionId;
        browser.listeners.add(msg => {
            if (msg.sessionId !== sessionId)
                return;
            if (msg.method === 'Runtime.exceptionThrown') {
                const d = msg.params.exceptionDetails;
                this.errors.push((d.exception && d.exception.description) || d.text);
            } else if (msg.method === 'Runtime.consoleAPICalled') {
                this.console.push(msg.params.args.map(a => a.value ?? a.description ?? '').join(' '));
            } else if (msg.method === 'Page.loadEventFired') {
                this.fired();
            }
        });
    }

    send(method, params) {
        return this.browser.send(method, params, this.sessionId);
    }

    async init() {
        await this.send('Page.enable');
        await this.send('Runtime.enable');
        await this.send('Emulation.setDeviceMetricsOverride', { width: 1024, height: 900, deviceScaleFactor: 1, mobile: false });
        await this.send('Emulation.setFocusEmulationEnabled', { enabled: true });
    }

    async goto(url) {
        const loaded = this.nextLoad();
        await this.send('Page.navigate', { url });
        await loaded;
    }

    // The value of a JavaScript expression in the page; promises are awaited.
    async eval(expression) {
        const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
        if (r.exceptionDetails)
            throw new Error(`in the page: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
        return r.result.value;
    }

    async key(name, type, { repeat = false, modifiers = 0 } = {}) {
        const [key, code, keyCode] = keyOf(name);
        // Enter as typed text, so that it activates a button as a real one does.
        const text = name === 'Enter' && type === 'down' ? { text: '\r', unmodifiedText: '\r' } : {};
        await this.send('Input.dispatchKeyEvent', {
            type: type === 'down' ? (text.text ? 'keyDown' : 'rawKeyDown') : 'keyUp',
            key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode, autoRepeat: repeat, modifiers, ...text,
        });
    }
    finger(type, x, y) {
        return this.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
    }

    async click(x, y) {
        for (const type of ['mousePressed', 'mouseReleased'])
            await this.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
    }

    // The whole page as the player sees it, a PNG.
    async screenshot(file) {
        const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
        fs.writeFileSync(file, Buffer.from(data, 'base64'));
    }
}

// --- touch: a phone's screen, fingers on it ------------------------------------------------

// The page as a phone shows it: width x height CSS pixels at `ratio` device pixels each, a
// touch screen (the pointer coarse) and no mouse.
export async function phone(page, { width = 390, height = 844, ratio = 2 } = {}) {
    await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: ratio, mobile: true });
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
}

// One finger's event: type touchStart, touchMove or touchEnd at (x, y) in CSS pixels.
export function finger(page, type, x, y) {
    return page.finger(type, x, y);
}

// The middle of the element the selector finds, in CSS pixels, or an error when it is not shown.
export async function middle(page, selector) {
    const r = await page.eval(`(() => {
        const e = document.querySelector(${JSON.stringify(selector)});
        return e && e.getClientRects().length ? e.getBoundingClientRect().toJSON() : null;
    })()`);
    if (!r)
        throw new Error(`${selector} is not on the page`);
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
}

// A finger put on the element and held (touchStart), or lifted (touchEnd).
export async function touchDown(page, selector) {
    const { x, y } = await middle(page, selector);
    await finger(page, 'touchStart', x, y);
}
export function touchUp(page) {
    return finger(page, 'touchEnd');
}

// --- pointer gestures, in the page's CSS pixels -------------------------------------------

const between = (a, b, t) => [a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t];

// The left mouse button pressed at `from`, moved to `to` in `steps` moves, released there.
export async function mouseDrag(page, from, to, { steps = 8, modifiers = 0 } = {}) {
    const mouse = (type, [x, y], buttons) =>
        page.send('Input.dispatchMouseEvent', { type, x, y, modifiers, button: type === 'mouseMoved' && !buttons ? 'none' : 'left', buttons, clickCount: 1 });
    await mouse('mouseMoved', from, 0);
    await mouse('mousePressed', from, 1);
    for (let i = 1; i <= steps; i++)
        await mouse('mouseMoved', between(from, to, i / steps), 1);
    await mouse('mouseReleased', to, 0);
}

// One finger put down at `from`, moved to `to` in `steps` moves, lifted. The page is told it
// has a touch screen first.
export async function touchDrag(page, from, to, { steps = 8 } = {}) {
    if (!page.touching) {
        await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
        page.touching = true;
    }
    await finger(page, 'touchStart', ...from);
    for (let i = 1; i <= steps; i++)
        await finger(page, 'touchMove', ...between(from, to, i / steps));
    await touchUp(page);
}

// A tap of the mouse, or of a finger, without moving.
export async function pointerTap(page, how, at) {
    if (how === 'touch')
        return touchDrag(page, at, at, { steps: 0 });
    return mouseDrag(page, at, at, { steps: 0 });
}
