// Runs Lighthouse's accessibility and best-practices audits on the served page and says which
// fail; the status is 1 when one does.
//
//   node audit.mjs SITE LIGHTHOUSE_DIR
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import fs from 'node:fs';
import path from 'node:path';

import { serve } from '../../web/serve.mjs';

const [site, dir] = process.argv.slice(2);
const cli = path.join(dir, 'node_modules', 'lighthouse', 'cli', 'index.js');
const server = await serve(site);
let failed = 0;
try {
    const pages = [['the shipped levels', ''], ['levels in the address', '#level=abc&level=2,100,450,25,25,500,450,25,25,500,200,25,25,700,200,25,25']];
    for (const form of ['mobile', 'desktop'])
        for (const [what, hash] of pages) {
            const report = path.join(dir, `${form}.json`);
            // Not a synchronous child: the server answers from this process.
            await promisify(execFile)(process.execPath, [cli, server.url + hash, '--only-categories=accessibility,best-practices',
                ...(form === 'desktop' ? ['--preset=desktop'] : []), '--output=json', `--output-path=${report}`, '--quiet',
                `--chrome-flags=--headless=new${process.getuid?.() === 0 ? ' --no-sandbox' : ''}`],
                { env: { ...process.env, CHROME_PATH: '/usr/bin/chromium' } });
            const r = JSON.parse(fs.readFileSync(report, 'utf8'));
            const scores = Object.values(r.categories).map(c => `${c.title} ${Math.round(c.score * 100)}`).join(', ');
            console.log(`${form}, ${what}: ${scores}`);
            for (const [id, a] of Object.entries(r.audits)) {
                if (a.score === null || a.score >= 1)
                    continue;
                failed++;
                console.log(`  FAILED: ${id}, ${a.title}`);
            }
        }
} finally {
    await server.close();
}
process.exit(failed ? 1 : 0);
