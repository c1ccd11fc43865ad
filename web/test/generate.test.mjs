// levelgen's search in the editor, as an author uses it: Generate adds the level the desktop's
// levelgen finds for the moves, seed, tries and qualities ticked; Improve searches from the
// level edited with its pinned pieces kept, and makes each better level one step of its undo;
// Stop ends a search with the best found shown.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { inBrowser, levelgen, limit } from './game.mjs';
import { onPage, openEditor, textShown, until } from './editor.mjs';
import { site } from './screens.mjs';

const { levelHash } = await import(pathToFileURL(path.join(site, 'page', 'address.mjs')).href);

const click = (page, id) => page.eval(`document.getElementById(${JSON.stringify(id)}).click()`);
const set = (page, id, value) => page.eval(`document.getElementById(${JSON.stringify(id)}).value = ${JSON.stringify(String(value))}`);
const tick = (page, option, count) => page.eval(`(() => {
    document.querySelector('[data-option="${option}"]').checked = true;
    document.querySelector('[data-count="${option}"]').value = '${count}';
})()`);
const idle = page => until(page, 'document.getElementById("generator").dataset.state === "idle"', 'the search has not ended', 120);
const rects = text => text.trim().split('\n').slice(1);
const words = text => text.trim().split(/\s+/).join(' ');

// The page's workers by their addresses, as Chromium starts and ends them; `gone(pattern)`
// resolves once none whose address matches is left.
async function workers(page) {
    const live = new Map(), waiting = new Set();
    const check = () => {
        for (const w of [...waiting])
            if (![...live.values()].some(url => w.pattern.test(url))) {
                waiting.delete(w);
                w.resolve();
            }
    };
    page.browser.listeners.add(msg => {
        if (msg.sessionId !== page.sessionId)
            return;
        if (msg.method === 'Target.attachedToTarget')
            live.set(msg.params.sessionId, msg.params.targetInfo.url);
        else if (msg.method === 'Target.detachedFromTarget')
            live.delete(msg.params.sessionId);
        check();
    });
    await page.send('Target.setAutoAttach', { autoAttach: true, waitForDebuggerOnStart: false, flatten: true });
    return {
        running: pattern => [...live.values()].some(url => pattern.test(url)),
        gone: (pattern, seconds = 20) => new Promise((resolve, reject) => {
            waiting.add({ pattern, resolve });
            check();
            setTimeout(() => reject(new Error(`a worker of ${pattern} still runs after ${seconds} s`)), seconds * 1000).unref();
        }),
    };
}

function desktop(args, start) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-generate-'));
    try {
        if (start)
            fs.writeFileSync(path.join(dir, 'editing.in'), start);
        const r = spawnSync(levelgen, args, { cwd: dir, encoding: 'utf8' });
        assert.equal(r.status, 0, `levelgen ${args.join(' ')}: ${r.stderr}`);
        return r.stdout;
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
}

// A 5-move level, as levelgen writes it.
const start = '10\n400 550 25 25\n400 50 25 25\n750 550 25 25\n100 550 25 25\n750 200 25 25\n700 550 25 25\n' +
    '500 200 25 25\n400 300 25 25\n250 350 25 25\n100 350 25 25\n200 550 25 25\n150 200 25 25\n';
const linkOf = text => levelHash([text]);

// The Generate row opened, as the author opens it, and the level then scrolled into view.
async function openRow(page) {
    await page.eval('document.querySelector("#generator-box summary").click()');
    await page.eval('document.getElementById("overlay").scrollIntoView({ block: "center" })');
}

// A piece selected as the author does it: a click in its middle; then pinned.
async function pin(page, [x, y]) {
    const at = await onPage(page, [x + 12, y + 12]);
    await page.click(...at);
    await click(page, 'pin');
}

test('Generate adds to the set the level levelgen finds for the moves and the qualities ticked', limit, t =>
    inBrowser(t, async page => {
        await openEditor(page);
        await openRow(page);
        await set(page, 'gen-moves', 5);
        await set(page, 'gen-seed', 3);
        await set(page, 'gen-tries', 400);
        await tick(page, '--decoys', 2);
        await click(page, 'generate');
        await idle(page);
        assert.equal(await page.eval('document.querySelectorAll("#set .thumb").length'), 2);
        assert.equal(await textShown(page), desktop(['5', '3', '400', '--decoys', '2']));
        assert.match(await page.eval('document.getElementById("gen-progress").textContent'), /best score so far -?\d+\.\d, with all asked.*Done\. Added as level 2; Undo takes it out\.$/);
    }));

test('Improve keeps the pinned pieces in place, its run one undo step, the last level the desktop levelgen --from\'s, what it changed listed', limit, t =>
    inBrowser(t, async page => {
        await openEditor(page, linkOf(start));
        await openRow(page);
        const before = rects(start);
        await pin(page, [400, 550]);   // the box
        await pin(page, [750, 550]);   // obstacle 2
        await pin(page, [150, 200]);   // the exit
        assert.equal(await page.eval('document.getElementById("gen-pins").textContent'), 'Pinned for Improve: the box, obstacle 2, the exit.');
        await set(page, 'gen-moves', 6);
        await set(page, 'gen-tries', 2000);
        await click(page, 'improve');
        await idle(page);
        const text = await textShown(page);
        assert.equal(text, desktop(['6', '1', '2000', '--from', 'editing.in', '--pin', '0', '--pin', '2', '--pin', '21'], start));
        const after = rects(text);
        assert.equal(after[0], before[0], 'the pinned box moved');
        assert.equal(after.at(-1), before.at(-1), 'the pinned exit moved');
        assert.ok(after.slice(1, -1).includes(before[2]), `pinned obstacle 2 (${before[2]}) is gone`);
        // Every better level shown as it came, and the whole run one undo step.
        const steps = Number(await page.eval('document.getElementById("generator").dataset.steps'));
        assert.ok(steps >= 2, `${steps} better levels shown`);
        const said = await page.eval('document.getElementById("gen-said").textContent');
        assert.match(said, /^Improve changed: .*(moved|added|removed).*\. Undo once gives back the level as it was\.$/);
        assert.doesNotMatch(said, /the box moved|the exit moved|obstacle 2 at \(750, 550\)/, 'a pinned piece is said to have changed');
        await click(page, 'undo');
        assert.equal(await textShown(page), start.trim().split(/\s+/).join(' ') + '\n');
        assert.equal(await page.eval('document.getElementById("undo").disabled'), true);
        await click(page, 'redo');
        assert.equal(await textShown(page), text);
    }));

test('Stop ends an Improve with the best level found shown, its pinned pieces in place', limit, t =>
    inBrowser(t, async page => {
        await openEditor(page, linkOf(start));
        const seen = await workers(page);
        await openRow(page);
        await pin(page, [400, 50]);    // obstacle 1
        await set(page, 'gen-moves', 12);
        await set(page, 'gen-tries', 1000000);
        await tick(page, '--decoys', 9);
        await tick(page, '--blockers', 6);
        await click(page, 'improve');
        await until(page, 'Number(document.getElementById("generator").dataset.steps) >= 2', 'Improve took no two steps', 60);
        assert.ok(seen.running(/generator\.worker\.mjs$/), 'no search worker seen');
        await click(page, 'gen-stop');
        await idle(page);
        const text = await textShown(page);
        assert.notEqual(words(text), words(start));
        assert.ok(rects(text).includes(rects(start)[1]), 'pinned obstacle 1 is gone');
        // What it lacks is what the checker finds in the level kept.
        const found = await page.eval(`(async () => {
            const { loadChecker } = await import('./checker.mjs');
            const { reasoning } = (await loadChecker()).check(${JSON.stringify(text)});
            return { decoys: reasoning?.decoys ?? 0, blockers: reasoning?.blockers.length ?? 0 };
        })()`);
        const lacks = [found.decoys < 9 && `backward decoys: ${found.decoys} of 9 asked`, found.blockers < 6 && `blockers: ${found.blockers} of 6 asked`];
        assert.ok(lacks.some(Boolean), `the level kept has all asked: ${JSON.stringify(found)}`);
        assert.match(await page.eval('document.getElementById("gen-progress").textContent'),
            new RegExp(`Stopped: the best found is kept; it lacks ${lacks.filter(Boolean).join(', ')}\\.`));
        // The search has ended, its worker with it: nothing is left to change the level.
        await seen.gone(/generator\.worker\.mjs$/);
        assert.equal(await textShown(page), text);
        assert.equal(await page.eval('document.getElementById("gen-stop").disabled'), true);
    }));
