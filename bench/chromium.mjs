// The frame of every browser benchmark: build-web/ served on 127.0.0.1 and a headless Chromium
// (its log in build-bench/NAME.chromium.log), both ended whatever happens; a failure is said in
// one line and makes the status 2.
import fs from 'node:fs';
import path from 'node:path';

import { Browser } from '../web/test/browser.mjs';
import { serve } from '../web/serve.mjs';

export const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');

export async function inChromium(name, body) {
    const logs = path.join(root, 'build-bench');
    fs.mkdirSync(logs, { recursive: true });
    const server = await serve(path.join(root, 'build-web'));
    const browser = await Browser.launch({ log: path.join(logs, `${name}.chromium.log`) });
    let code = 0;
    try {
        await body({ browser, server });
    } catch (e) {
        console.error(`${name}: ${e.message}`);
        code = 2;
    } finally {
        await browser.close();
        await server.close();
    }
    process.exit(code);
}
