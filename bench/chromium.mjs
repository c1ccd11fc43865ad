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

// CPU seconds used so far by the processes of the group led by pid (the browser and its helpers).
export function groupCpu(pid) {
    let ticks = 0;
    for (const d of fs.readdirSync('/proc')) {
        if (!/^\d+$/.test(d))
            continue;
        let stat;
        try {
            stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
        } catch {
            continue;  // ended meanwhile
        }
        // After the command's name in parentheses: state, ppid, pgrp, ..., utime and stime are the 12th and 13th.
        const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        if (Number(f[2]) === pid)
            ticks += Number(f[11]) + Number(f[12]);
    }
    return ticks / 100;  // USER_HZ
}
