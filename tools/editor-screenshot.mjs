// The level editor's screenshot for README, from the real page: the web build served on
// 127.0.0.1, headless Chromium, level 4 opened by its link and one obstacle selected, taken
// once the checker's answer is on the page. Run by tools/make-screenshots.sh.
//
//   node tools/editor-screenshot.mjs OUT.png
import fs from 'node:fs';
import path from 'node:path';

import { Browser } from '../web/test/browser.mjs';
import { serve } from '../web/serve.mjs';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const out = process.argv[2];
const words = fs.readFileSync(path.join(root, 'data', 'nivel4.in'), 'utf8').trim().split(/\s+/);
const sleep = ms => new Promise(r => setTimeout(r, ms));

async function until(page, expression) {
    for (const deadline = Date.now() + 30000; !(await page.eval(expression));) {
        if (Date.now() > deadline)
            throw new Error(`the editor did not get to ${expression}`);
        await sleep(50);
    }
}

const server = await serve(path.join(root, 'build-web'));
const browser = await Browser.launch();
let code = 0;
try {
    const page = await browser.page();
    await page.send('Emulation.setDeviceMetricsOverride', { width: 1200, height: 1080, deviceScaleFactor: 1, mobile: false });
    await page.goto(`${server.url}editor.html#level=${words.join(',')}`);
    await until(page, 'document.body.dataset.state === "ready"');
    // Obstacle 2, where the trap first move rests, selected by a click on it.
    const [x, y] = await page.eval(`(() => { const b = document.getElementById('overlay').getBoundingClientRect();
        return [b.left + 712 * b.width / 800, b.top + 312 * b.width / 800]; })()`);
    for (const type of ['mousePressed', 'mouseReleased'])
        await page.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
    await until(page, `document.getElementById('answer').dataset.state === 'current'`);
    await page.screenshot(out);
    if (page.errors.length)
        throw new Error(`the page threw: ${page.errors.join('; ')}`);
} catch (e) {
    console.error(`editor-screenshot: ${e.message}`);
    code = 1;
} finally {
    await browser.close();
    await server.close();
}
process.exit(code);
