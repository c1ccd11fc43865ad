// levelgen built to WebAssembly (web/generator.mjs, in its worker) against the desktop's: the
// same arguments through both, the level printed compared byte for byte, and what each says on
// standard error (its progress lines aside, which come with the time); bad arguments get the
// same usage words. Stopping a search keeps the best level it had found.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { address, inBrowser, levelcheck, levelgen, limit } from './game.mjs';

// A level to start from, for --from: 5 moves, as levelgen writes them.
const start = '10\n400 550 25 25\n400 50 25 25\n750 550 25 25\n100 550 25 25\n750 200 25 25\n700 550 25 25\n' +
    '500 200 25 25\n400 300 25 25\n250 350 25 25\n100 350 25 25\n200 550 25 25\n150 200 25 25\n';

const table = {
    'a trap': ['4', '11', '80', '10', '--traps', '1'],
    'dead ends': ['5', '1', '400', '10', '--dead', '4'],
    'bodies': ['5', '1', '400', '10', '--body', '2'],
    'near misses': ['3', '1', '600', '10', '--near', '2'],
    'big obstacles': ['5', '1', '400', '10', '--big', '3'],
    'random arrows': ['3', '1', '400', '10', '--random', '40'],
    'backward decoys': ['5', '2', '400', '10', '--decoys', '3'],
    'extra places': ['5', '1', '400', '10', '--extra', '6'],
    'a tempting trap': ['8', '5', '--tempting', '1'],
    'all a reasoner meets': ['8', '3', '--decoys', '2', '--blockers', '1', '--tempting', '1'],
    'the easy preset': ['--preset', 'easy', '3'],
    'the expert preset': ['--preset', 'expert', '2'],
    'fifteen moves': ['15', '5', '3000', '--traps', '1'],
    'the largest seed': ['6', '4294967295', '300'],
    'from a level, pieces pinned': ['6', '1', '2000', '--from', 'start.in', '--pin', '0', '--pin', '3', '--pin', '21'],
    'none found': ['30', '1', '5', '3'],
    'no arguments': [],
    'not a number': ['abc'],
    'an option without its number': ['5', '--traps'],
    'an unknown option': ['--fast', '5'],
    'a pin without a level': ['5', '--pin', '0'],
    'a start that is not there': ['5', '--from', 'missing.in'],
    'help': ['--help'],
    'version': ['--version'],
};

const progress = /^levelgen: \d+ of \d+ tried/;
const said = err => err.split('\n').filter(l => !progress.test(l)).join('\n');

function desktop(args) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-levelgen-'));
    try {
        fs.writeFileSync(path.join(dir, 'start.in'), start);
        const started = process.hrtime.bigint();
        const r = spawnSync(levelgen, args, { cwd: dir, encoding: 'utf8' });
        assert.equal(r.error, undefined, `levelgen did not run: ${r.error}`);
        return { status: r.status, out: r.stdout, err: said(r.stderr), ms: Number(process.hrtime.bigint() - started) / 1e6 };
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
}

// In the page: each argument set through generate(), what it gave or how it failed.
function inPage(page, sets) {
    return page.eval(`(async () => {
        const { generate } = await import('./generator.mjs');
        const got = [];
        for (const args of ${JSON.stringify(sets)}) {
            const started = performance.now();
            try {
                const out = await generate(args, () => {}, { files: { 'start.in': ${JSON.stringify(start)} } });
                got.push({ status: 0, out, ms: performance.now() - started });
            } catch (e) {
                got.push({ status: e.status, err: e.message, ms: performance.now() - started });
            }
        }
        return got;
    })()`);
}

test('levelgen in the browser prints the desktop\'s level for every argument set of the table', limit, t => inBrowser(t, async page => {
    await page.goto(address());
    const names = Object.keys(table);
    const got = await inPage(page, Object.values(table));
    const lines = [];
    names.forEach((name, i) => {
        const want = desktop(table[name]);
        const have = got[i];
        const args = table[name].join(' ');
        assert.equal(have.status, want.status, `${name} (levelgen ${args}): status ${have.status}, the desktop's ${want.status}\n${have.err || ''}`);
        if (want.status === 0) {
            assert.ok(want.out !== '', `${name}: the desktop printed nothing`);
            assert.equal(have.out, want.out, `${name} (levelgen ${args}): another level than the desktop's`);
        } else {
            assert.equal(said(have.err), want.err, `${name} (levelgen ${args}): other words than the desktop's`);
        }
        lines.push(`  ${name}: status ${want.status}, desktop ${want.ms.toFixed(0)} ms, browser ${have.ms.toFixed(0)} ms`);
    });
    t.diagnostic('levelgen, desktop and browser:');
    lines.forEach(l => t.diagnostic(l));
}));

// Stopped once a level with all asked is found, while the search goes on to improve on it: the
// promise gives that level, and nothing the worker might still have said changes it.
test('a search stopped keeps the best level found so far; stopped before one, it says so', limit, t => inBrowser(t, async page => {
    await page.goto(address());
    const args = ['8', '3', '--decoys', '2', '--blockers', '1', '--tempting', '1'];
    const got = await page.eval(`(async () => {
        const { generate } = await import('./generator.mjs');
        const control = new AbortController();
        let best = null, after = 0;
        const text = await generate(${JSON.stringify(args)}, step => {
            if (control.signal.aborted)
                after++;
            else if (step.better && step.valid) {
                best = step.level;
                control.abort();
            }
        }, { signal: control.signal });
        const early = new AbortController();
        let stopped;
        const none = generate(['12', '1', '1000000', '--decoys', '9', '--blockers', '6'], () => early.abort(), { signal: early.signal });
        try {
            await none;
        } catch (e) {
            stopped = { stopped: e.stopped, status: e.status, message: e.message };
        }
        return { text, best, after, stopped };
    })()`);
    assert.ok(got.best, 'no level with all asked was reported');
    assert.equal(got.text, got.best);
    assert.equal(got.after, 0, 'progress came after the stop');
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-stop-'));
    try {
        fs.writeFileSync(path.join(dir, 'best.in'), got.text);
        const r = spawnSync(levelcheck, [path.join(dir, 'best.in')], { encoding: 'utf8' });
        assert.match(r.stdout, /winnable in 8 moves/);
        assert.match(r.stdout, /tempting trap: first move/);
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
    assert.deepEqual(got.stopped, { stopped: true, status: 1, message: 'levelgen: stopped before a level with all that was asked was found' });
}));

// The page's presets (presets.mjs, made at build time) are levelgen's own, as its usage lists
// them, and each found in the browser is the level the desktop's `levelgen --preset` finds.
test('the page\'s presets are levelgen\'s, and each finds in the browser the desktop\'s level', limit, t => inBrowser(t, async page => {
    const { presets } = await import(new URL('../../build-web/presets.mjs', import.meta.url));
    const usage = spawnSync(levelgen, ['--help'], { encoding: 'utf8' }).stdout;
    const listed = [...usage.matchAll(/^ +([a-z]+): (\d+ SEED .*)$/gm)].map(([, name, args]) => ({ name, args: args.split(' ') }));
    assert.deepEqual(presets.map(({ name, args }) => ({ name, args })), listed);
    assert.deepEqual(presets.map(p => p.name), ['easy', 'medium', 'hard', 'expert']);
    await page.goto(address());
    const seed = '2';
    const got = await inPage(page, presets.map(p => p.args.map(a => a === 'SEED' ? seed : a)));
    presets.forEach((p, i) => {
        const want = desktop(['--preset', p.name, seed]);
        assert.equal(want.status, 0, `levelgen --preset ${p.name} ${seed}: ${want.err}`);
        assert.equal(got[i].status, 0, `${p.name} in the browser: ${got[i].err}`);
        assert.equal(got[i].out, want.out, `${p.name}: another level than the desktop's --preset`);
        t.diagnostic(`  ${p.name}: desktop ${want.ms.toFixed(0)} ms, browser ${got[i].ms.toFixed(0)} ms`);
    });
}));

// Each step says what the best level so far has of each quality asked, as numbers: every option
// asked, in levelgen's order, with the count given; the numbers its summary says, in that order;
// on a better step, what the browser's checker finds in the level it holds; on a valid one, all
// that was asked.
test('each step carries, as numbers, what its level has of every quality asked, as its summary and the checker say', limit, t => inBrowser(t, async page => {
    await page.goto(address());
    const asked = [['--traps', 1], ['--dead', 2], ['--body', 1], ['--near', 1], ['--big', 1], ['--decoys', 1],
        ['--blockers', 1], ['--tempting', 1], ['--extra', 2], ['--random', 40]];
    const args = ['6', '1', '300', ...asked.flat().map(String)];
    const steps = await page.eval(`(async () => {
        const { generate } = await import('./generator.mjs');
        const { loadChecker } = await import('./checker.mjs');
        const checker = await loadChecker();
        const steps = [];
        await generate(${JSON.stringify(args)}, step => steps.push(step)).catch(e => { if (e.status !== 1) throw e; });
        for (const s of steps)
            if (s.better)
                Object.assign(s, { check: checker.check(s.level), measures: checker.measures(s.level) });
        return steps;
    })()`);
    assert.ok(steps.filter(s => s.better).length >= 2, `${steps.length} steps, too few better`);
    assert.ok(steps.some(s => s.valid), 'no step found a level with all asked');
    // What levelcheck finds of each quality that has a count of its own in its answer.
    const found = {
        '--traps': s => s.check.first.filter(m => m.trap).length,
        '--dead': s => s.check.dead,
        '--decoys': s => s.check.reasoning.decoys,
        '--blockers': s => s.check.reasoning.blockers.length,
        '--tempting': s => s.check.reasoning.tempting.length,
        '--extra': s => s.measures.extra,
        '--random': s => Math.round(100 * s.check.random),
    };
    let compared = 0;
    for (const s of steps) {
        const at = `step at ${s.tried} tried (${s.summary})`;
        assert.deepEqual(s.has.map(q => [q.option, q.asked, q.most]), asked.map(([o, n]) => [o, n, o === '--random']), at);
        assert.deepEqual(s.summary.match(/\d+/g).map(Number), [s.moves, ...s.has.map(q => q.have)], `${at}: the summary says other numbers than the data`);
        if (s.valid)
            for (const q of s.has)
                assert.ok(q.most ? q.have <= q.asked : q.have >= q.asked, `${at}: valid, with ${q.have} of ${q.option} ${q.asked}`);
        if (!s.better || !s.check.verdict?.winnable)
            continue;
        assert.equal(s.moves, s.measures.moves, `${at}: moves`);
        for (const q of s.has)
            if (found[q.option])
                assert.equal(q.have, found[q.option](s), `${at}: ${q.option}, the checker finds ${found[q.option](s)}\n${s.level}`);
        compared++;
    }
    assert.ok(compared >= 1, 'no winnable level compared with the checker');
    t.diagnostic(`${steps.length} steps, ${compared} levels compared with the checker`);
}));
