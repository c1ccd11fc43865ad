// A drag in the level editor as an author makes one, timed in headless Chromium: level 9's
// twenty obstacles, one of them dragged to and fro by the mouse at 60 moves a second. For each
// move, the time until the page has shown an answer asked after it (the checker's worker skips
// the places a drag has already left); and the main thread's long tasks meanwhile.
//
//   node bench/web_drag.mjs [SECONDS]    prints "answer_p50_ms", "answer_p90_ms", "answer_max_ms",
//                                        "longest_task_ms", "moves", "answers", and for typing into
//                                        a text of 1 MiB "typing_1mib_p90_ms", "typing_longest_task_ms"
import fs from 'node:fs';
import path from 'node:path';

import { inChromium, root } from './chromium.mjs';

const seconds = Number(process.argv[2] || 5);
const rate = 60;
const text = fs.readFileSync(path.join(root, 'data', 'nivel9.in'), 'utf8');
const link = '#level=' + text.trim().split(/\s+/).join(',');

// Before the editor's own script: each question to the worker and each answer, once the page has
// handled it, on the page's clock; and every long task.
const watch = `(() => {
    window.benchMoved = 0; addEventListener('pointermove', e => { benchMoved = e.timeStamp; }, true);
    window.benchAsked = []; window.benchAnswered = []; window.benchLong = []; window.benchWorker = []; window.benchShown = [];
    const Real = Worker;
    window.Worker = class extends Real {
        postMessage(m, ...rest) { benchAsked.push([m.text, performance.now()]); return super.postMessage(m, ...rest); }
        set onmessage(f) { super.onmessage = e => { const t = performance.now(); f(e); benchAnswered.push([e.data.text, performance.now()]); benchWorker.push(e.data.ms); benchShown.push(performance.now() - t); }; }
        get onmessage() { return super.onmessage; }
    };
    new PerformanceObserver(l => { for (const e of l.getEntries()) benchLong.push(e.duration); }).observe({ type: 'longtask', buffered: true });
})()`;

await inChromium('web_drag', async ({ browser, server }) => {
    const page = await browser.page();
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: watch });
    await page.goto(server.url + 'editor.html' + link);
    const settle = async () => {
        for (const until = Date.now() + 20000; Date.now() < until;) {
            if (await page.eval(`document.body.dataset.state === 'ready' && document.getElementById('answer').dataset.state === 'current'`))
                return;
            await new Promise(r => setTimeout(r, 20));
        }
        throw new Error('the editor did not answer');
    };
    // Without the grid's snap, so that every move changes the level.
    await page.eval(`(document.getElementById('snap').click(), true)`);
    await settle();
    // Obstacle 1 of level 9, dragged by its middle along its row and back.
    const b = await page.eval(`(() => { const b = document.getElementById('overlay').getBoundingClientRect(); return [b.left, b.top, b.width / 800]; })()`);
    const o = text.trim().split(/\s+/).map(Number).slice(5, 9);
    const at = (x, y) => [b[0] + x * b[2], b[1] + y * b[2]];
    const start = at(o[0] + o[2] / 2, o[1] + o[3] / 2);
    const mouse = (type, [x, y], buttons) =>
        page.send('Input.dispatchMouseEvent', { type, x, y, button: type === 'mouseMoved' && !buttons ? 'none' : 'left', buttons, clickCount: 1 });
    await mouse('mouseMoved', start, 0);
    await mouse('mousePressed', start, 1);
    await page.eval('(window.benchLong.length = 0, window.benchAsked.length = 0, window.benchAnswered.length = 0, true)');
    const moves = [];
    const t0 = Date.now(), count = seconds * rate;
    for (let i = 1; i <= count; i++) {
        const wait = t0 + (i * 1000) / rate - Date.now();
        if (wait > 0)
            await new Promise(r => setTimeout(r, wait));
        // A pixel or two each move, each place a new one: up and to the right, then up and
        // back, so that every move asks about a level not asked about before.
        const dx = i <= count / 2 ? i : count - i, dy = -i;
        await mouse('mouseMoved', [start[0] + dx * b[2], start[1] + dy * b[2] / 2], 1);
        moves.push(await page.eval(`[benchMoved, document.getElementById('text').value]`));
    }
    await new Promise(r => setTimeout(r, 500));
    await mouse('mouseReleased', [start[0], start[1]], 0);
    await settle();
    const { asked, answered, long, worker, shown } = await page.eval('({ asked: benchAsked, answered: benchAnswered, long: benchLong, worker: benchWorker, shown: benchShown })');
    // For each move, its own text's first answer (the last move's text is asked about again,
    // in full, once the piece is let go); or, for a place the drag left before it was asked
    // about, the first answer to a question asked after the move.
    const answeredAt = new Map();
    for (const [t, at] of answered)
        if (!answeredAt.has(t))
            answeredAt.set(t, at);
    const times = moves.map(([t, text]) => {
        if (answeredAt.has(text))
            return answeredAt.get(text) - t;
        const later = asked.filter(([, at]) => at >= t).map(([x]) => answeredAt.get(x)).filter(v => v !== undefined);
        return later.length ? Math.min(...later) - t : null;
    }).filter(v => v !== null).sort((a, b) => a - b);
    const q = f => times.length ? times[Math.min(times.length - 1, Math.floor(f * times.length))] : NaN;
    console.log(`moves ${moves.length}`);
    console.log(`answers ${answered.length}`);
    console.log(`answer_p50_ms ${q(0.5).toFixed(1)}`);
    console.log(`answer_p90_ms ${q(0.9).toFixed(1)}`);
    console.log(`answer_max_ms ${(times.at(-1) ?? NaN).toFixed(1)}`);
    const w = worker.filter(v => v !== undefined).sort((a, b) => a - b);
    console.log(`worker_p50_ms ${(w[w.length >> 1] ?? NaN).toFixed(1)}`);
    const sh = shown.sort((a, b) => a - b);
    console.log(`page_handling_p50_ms ${(sh[sh.length >> 1] ?? NaN).toFixed(1)}`);
    console.log(`longest_task_ms ${(long.length ? Math.max(...long) : 0).toFixed(0)}`);
    console.log(`long_tasks ${long.length}`);
    // Typing at the end of a text of a mebibyte (the most a level file opened may be), key by
    // key as a keyboard types: the page's own work for each character, and its long tasks.
    await page.eval(`(async () => {
        const t = document.getElementById('text');
        t.value = ${JSON.stringify(text)} + 'notes on the level '.repeat(Math.floor((1024 * 1024 - ${text.length}) / 19));
        t.dispatchEvent(new Event('input', { bubbles: true }));
        t.focus();
        t.setSelectionRange(t.value.length, t.value.length);
        window.benchTyped = [];
        addEventListener('input', () => { window.benchInput = performance.now(); }, true);
        addEventListener('input', () => benchTyped.push(performance.now() - benchInput));
        await new Promise(r => setTimeout(r, 1500));
        benchLong.length = 0;
    })()`);
    for (let i = 0; i < 30; i++) {
        await page.send('Input.insertText', { text: 'n' });
        await new Promise(r => setTimeout(r, 100));
    }
    await new Promise(r => setTimeout(r, 1000));
    const typing = await page.eval('({ times: benchTyped.sort((a, b) => a - b), long: benchLong })');
    console.log(`typing_1mib_p90_ms ${typing.times[Math.floor(typing.times.length * 0.9)].toFixed(1)}`);
    console.log(`typing_longest_task_ms ${(typing.long.length ? Math.max(...typing.long) : 0).toFixed(0)}`);
});
