// The checker built to WebAssembly (web/checker.mjs) against the desktop's: the same level files
// through the desktop levelcheck and through the browser's, whose answer the page's own words
// (web/page/words.mjs) say, every verdict and report line compared word for word, and the level
// its reader leaves against the desktop game's reader.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { address, inBrowser, limit } from './game.mjs';
import { readLevel, root, site, work } from './screens.mjs';

const { exitPiece } = await import(pathToFileURL(path.join(site, 'constants.mjs')).href);

const levelcheck = process.env.SLIDEBOX_LEVELCHECK || path.join(work, 'native', 'levelcheck', 'levelcheck');
const reference = path.join(work, 'reference');

const twentyFive = Array.from({ length: 25 }, (_, i) => `${100 + 25 * i} 100 25 25`).join('\n');
const named = {
    'x-above-32767': '0 40000 450 25 25 700 450 25 25\n',
    'an obstacle out of range': '1 100 450 25 25 40000 450 25 25 700 450 25 25\n',
    'h-below-minus-65535': '0 100 450 25 -70000 700 450 25 25\n',
    'negative-sizes': '0 100 450 -25 -25 700 450 25 25\n',
    'box-wraps-round-left': '0 -32000 300 25 25 700 100 25 25\n',
    'box-wraps-round-right': '0 32000 300 25 25 700 100 25 25\n',
    'twenty-five-obstacles': `25\n50 100 25 25\n${twentyFive}\n700 400 25 25\n`,
    'letters': 'abc\n',
    'empty': '',
    'a box alone': '# box\n100 100 25 25\n',
    'a script tag': '<script>alert(1)</script>\n',
    'binary': Buffer.from(Array.from({ length: 4096 }, (_, i) => (i * 7919 + 13) % 256)),
    'utf-8 after the exit': '0 100 450 25 25 700 450 25 25\nniveau réussi ✓\n',
    'huge number': '0 100 450 25 25 99999999999999999999999 450 25 25\n',
    // Words a terminal or a page would act on: written out in both, never shown as they are.
    'escape sequences': '1\n100 \u001b]0;PWNED\u0007\u001b[2J\u001b[3J 25 25\n',
    'a run of NULs': '1 100 100 ' + '\0'.repeat(100000) + '\n',
    'C1 controls and turned text': Buffer.concat([Buffer.from('0 100 100 \u009b2J'), Buffer.from([0x9b, 0xff]), Buffer.from('\u202e 25\n')]),
    'a long word': '0 100 100 25 25 ' + 'x'.repeat(5000) + '\n',
    'larger than 1 MiB': '0 100 450 25 25 700 450 25 25\n' + ' '.repeat(1 << 20),
    // Sentences the shipped levels and the corpus do not say.
    'won on the first frame': '0 100 100 25 25 100 100 25 25\n',
    'two obstacles on one corner': '2 100 450 25 25 300 450 25 25 300 450 40 40 700 450 25 25\n',
    'two obstacles 5 px apart': '2 100 100 25 25 300 300 25 25 330 300 25 25 700 450 25 25\n',
    'a corner passed 5 px off the way': '1 100 100 25 25 300 105 25 25 700 100 25 25\n',
    'the slide to the exit lost': '1 100 100 25 25 100 300 25 25 790 100 25 25\n',
    'the slides to the exit stopped and lost': '2 100 100 25 25 100 300 25 25 400 100 25 25 790 100 25 25\n',
};
// Each kind of sentence, as the table's levels have levelcheck say it.
const sentences = [
    /: winnable in \d+ moves?: /, /: not winnable; /, /won on the first frame/, /lost on the first frame/,
    /first move \w+: wins at once/, /loses at once: it rests on obstacle \d+'s corner/, /first move \w+: a trap: rests on/,
    /dead ends: /, /slides through the body of/, /px off its line$/, /too close to see/, /random arrows .* win \d+%/,
    /way back from the exit: /, /onto the exit \(/, /can come from the start .* on the way/, /, a decoy the start never reaches/,
    /, reached another way/, /blocker: from .* rests on obstacle/, /tempting trap: first move/, /extra places: /, /depth: /,
    /cannot be won: every first move loses/, /cannot be won: no resting place, nor the start/,
    /1 place shares .* but 1 slide toward it meets a loss line first$/, /places share .* rests on an obstacle's corner first and .* meets/,
    /unfair: .* is not whole/, /share the corner/, /px apart across/, /px apart down/, /'s corner .* is lost in/, / overlaps /,
    / is \d+ px from /, /px off a loss line/,
    /the game cannot read this file/, /the game would read only part of this file: .* is ".*" on line/, / is missing: /,
    /warning: the count is/, /warning: the game never reads what follows the exit/, /larger than 1 MiB/,
];

// Every file of the table: [name, bytes].
function table() {
    const files = Object.entries(named).map(([name, text]) => [name, Buffer.from(text)]);
    for (const dir of ['fuzz/corpus', 'data'])
        for (const f of fs.readdirSync(path.join(root, dir)).sort())
            if (dir !== 'data' || /^nivel\d\.in$/.test(f))
                files.push([`${dir}/${f}`, fs.readFileSync(path.join(root, dir, f))]);
    return files;
}

const lines = bytes => {
    const l = new TextDecoder().decode(bytes).split('\n');
    if (l[l.length - 1] === '')
        l.pop();
    return l;
};

// levelcheck and the game's reader on the desktop, for one file's bytes under its name.
function desktop(dir, name, bytes) {
    const file = path.join(dir, name.replace(/[^\w.-]+/g, '_'));
    fs.writeFileSync(file, bytes);
    const r = spawnSync(levelcheck, [file], { maxBuffer: 1 << 24 });
    assert.equal(r.error, undefined, `levelcheck did not run: ${r.error}`);
    // The fairness lines come last, apart in the browser's answer.
    const printed = lines(r.stdout), err = lines(r.stderr), unfair = /^  unfair: /;
    const out = printed.filter(l => !unfair.test(l)), broken = printed.filter(l => unfair.test(l));
    assert.deepEqual(printed, [...out, ...broken], `${name}: a fairness line before the report's end`);
    // The reader, as "box|obstacle|exit X Y W H" lines and "whole 0|1".
    const read = execFileSync(reference, ['level', file], { encoding: 'utf8' }).trim().split('\n');
    return { file, check: { out, err, unfair: broken, status: r.status }, read };
}

// The reference tool's lines for what the browser's reader left.
function readLines(got) {
    const r = ([x, y, w, h]) => `${x} ${y} ${w} ${h}`;
    return [`box ${r(got.patrat)}`, ...got.obstacol.map(o => `obstacle ${r(o)}`), `exit ${r(got.iesire)}`,
            `whole ${got.taken >= got.needed ? 1 : 0}`];
}

// A piece or a corner named in a line.
const mention = /\bobstacle \d+|\bthe box\b|\bthe exit\b|\(-?\d+, -?\d+\)/g;

// The checker's answer for each file put in levelcheck's words by the page's own module.
async function inPage(page, files) {
    await page.goto(address());
    return page.eval(`(async () => {
        const { loadChecker } = await import('./checker.mjs');
        const { said, text } = await import('./page/words.mjs');
        const c = await loadChecker();
        const files = ${JSON.stringify(files.map(([file, bytes]) => [file, bytes.toString('base64')]))};
        return files.map(([file, b64]) => {
            const bytes = Uint8Array.from(atob(b64), ch => ch.charCodeAt(0));
            const data = c.check(bytes, file), words = said(data);
            const check = { out: words.out.map(text), err: words.err.map(text), unfair: words.unfair.map(text), status: data.status };
            // What the lines name as plain words, which the editor could not link; and each link.
            const parts = [...words.out, ...words.err, ...words.unfair].flat();
            const unlinked = parts.filter(p => typeof p === 'string').join('|').match(${String(mention)}) || [];
            const links = parts.filter(p => typeof p !== 'string');
            return { check, read: c.read(bytes), unlinked, links };
        });
    })()`);
}

test('the browser\'s levelcheck says what the desktop\'s says, line by line, and reads as the game reads', limit, t =>
    inBrowser(t, async page => {
        const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-differ-'));
        try {
            const files = table();
            const want = files.map(([name, bytes]) => desktop(dir, name, bytes));
            const got = await inPage(page, want.map((w, i) => [w.file, files[i][1]]));
            let differ = [];
            for (const [i, [name]] of files.entries()) {
                try {
                    assert.deepEqual(got[i].check, want[i].check);
                    assert.deepEqual(readLines(got[i].read), want[i].read);
                    // Every piece and corner the lines name is a part the editor links, by its number.
                    assert.deepEqual(got[i].unlinked, [], 'named in plain words');
                    for (const l of got[i].links)
                        assert.equal(l.text, l.place ? `(${l.place[0]}, ${l.place[1]})` : l.piece === 0 ? 'the box' : l.piece === 21 ? 'the exit' : `obstacle ${l.piece}`);
                } catch (e) {
                    differ.push(`${name}: ${e.message}`);
                }
            }
            assert.deepEqual(differ, [], `${differ.length} of ${files.length} files differ`);
            // The table holds each kind of verdict, and each kind of sentence.
            assert.deepEqual([...new Set(want.map(w => w.check.status))].sort(), [0, 1, 2]);
            const said = want.flatMap(w => [...w.check.out, ...w.check.err, ...w.check.unfair]);
            assert.deepEqual(sentences.filter(re => !said.some(l => re.test(l))), [], 'sentences no level of the table says');
        } finally {
            fs.rmSync(dir, { recursive: true, force: true });
        }
    }));

test('the checker answers in a Web Worker as on the page: check, read, sketch, fairness and marks', limit, t =>
    inBrowser(t, async page => {
        await page.goto(address());
        const text = fs.readFileSync(path.join(root, 'data', 'nivel4.in'), 'utf8');
        // The marks as the pixels they draw and the white ones among them, and whether every
        // pixel is either drawn, opaque, or clear.
        const calls = `[...['check', 'read', 'sketch', 'fairness'].map(f => c[f](${JSON.stringify(text)})),
            (m => [m.width, m.height, m.data.filter((v, i) => i % 4 === 3 && v === 255).length,
                   m.data.filter((v, i) => i % 4 === 0 && v === 255 && m.data[i + 3] === 255).length,
                   m.data.every((v, i) => i % 4 !== 3 || v === 255 || (v === 0 && m.data[i - 1] === 0))]
            )(c.marks(${JSON.stringify(text)}))]`;
        const [onPage, inWorker] = await page.eval(`(async () => {
            const { loadChecker } = await import('./checker.mjs');
            const c = await loadChecker();
            const worker = new Worker(URL.createObjectURL(new Blob([
                "import { loadChecker } from " + JSON.stringify(new URL('checker.mjs', location.href).href) + ";" +
                "const c = await loadChecker(new URL(" + JSON.stringify(new URL('.', location.href).href) + "));" +
                "postMessage(" + ${JSON.stringify(calls)} + ");"], { type: 'text/javascript' })), { type: 'module' });
            const answer = await new Promise((resolve, reject) => {
                worker.onmessage = e => resolve(e.data);
                worker.onerror = e => reject(new Error('the worker failed: ' + e.message));
            });
            worker.terminate();
            return [${calls}, answer];
        })()`);
        assert.deepEqual(inWorker, onPage);
        const [check, read, sketch, fairness, [w, h, drawn, white, opaqueOrClear]] = onPage;
        assert.deepEqual([w, h], [800, 600]);
        // The way alone, three pixels wide, is more than a few hundred pixels; the rest is clear.
        assert.ok(white > 300 && drawn >= white && drawn < 800 * 600 / 4, `${drawn} pixels drawn, ${white} white`);
        assert.ok(opaqueOrClear, 'every pixel of the marks is a mark, opaque, or clear');
        assert.equal(check.status, 0);
        assert.deepEqual(check.verdict.way, [2, 3, 0, 1, 0], 'Down Right Up Left Up');
        assert.equal(read.n, read.obstacol.length);
        assert.equal(read.taken, read.needed);
        // The sketch draws the way from the box's corner, and outlines the dead ends the report counts.
        assert.deepEqual(sketch.way[0].from, read.patrat.slice(0, 2));
        assert.equal(sketch.dead_ends.length, check.dead);
        assert.ok(Array.isArray(fairness));
    }));

// A level's depth in the browser's measures, as the desktop's levelcheck says it in its depth line:
// each of the nine levels, and none for a level that cannot be won.
test('the browser\'s measures give each level\'s depth as the desktop\'s levelcheck says it', limit, t =>
    inBrowser(t, async page => {
        const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-depth-'));
        try {
            const files = [1, 2, 3, 4, 5, 6, 7, 8, 9].map(k => [`nivel${k}.in`, fs.readFileSync(path.join(root, 'data', `nivel${k}.in`))]);
            files.push(['unwinnable.in', Buffer.from('1\n100 100 25 25\n400 100 25 25\n600 300 25 25\n')]);
            const want = files.map(([name, bytes]) => {
                const line = desktop(dir, name, bytes).check.out.find(l => l.startsWith('  depth: ')) || '';
                const m = /depth: (\d+) forks? on the way back from the exit; (\d+) places to weigh forward and (\d+) backward, .*; (\d+) arrows? at the start/.exec(line);
                return m ? { forks: +m[1], forward: +m[2], backward: +m[3], losing: +m[4] } : null;
            });
            assert.ok(want.slice(0, 9).every(d => d !== null), 'every shipped level has a depth line');
            await page.goto(address());
            const got = await page.eval(`(async () => {
                const { loadChecker } = await import('./checker.mjs');
                const c = await loadChecker();
                return ${JSON.stringify(files.map(([, b]) => b.toString('utf8')))}.map(text => c.measures(text).depth);
            })()`);
            assert.deepEqual(got, want);
        } finally {
            fs.rmSync(dir, { recursive: true, force: true });
        }
    }));

// The checker's fields() says what each number of a text fills, so that the editor rewrites a
// piece's numbers where they stand without knowing the file's layout: each number in turn set to
// a mark, the desktop game's reader finds the mark in that piece's x, y, w or h and nowhere else,
// or nowhere for the count and the obstacles past the 20 the game keeps.
test('the checker says which piece\'s x, y, w or h each number of a level fills, as the game\'s reader fills it', limit, t =>
    inBrowser(t, async page => {
        const texts = {
            'a shipped level': fs.readFileSync(path.join(root, 'data', 'nivel4.in'), 'utf8'),
            'a negative count': '-2\n100 450 25 25\n700 450 25 25\n',
            'twenty-five obstacles, notes after the exit': named['twenty-five-obstacles'] + 'notes 1 2 3\n',
        };
        await page.goto(address());
        const fields = await page.eval(`(async () => {
            const { loadChecker } = await import('./checker.mjs');
            const c = await loadChecker();
            return ${JSON.stringify(Object.values(texts))}.map(text => c.fields(text));
        })()`);
        const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slidebox-fields-'));
        t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
        const read = text => {
            const file = path.join(dir, 'level.in');
            fs.writeFileSync(file, text);
            return readLevel(file);
        };
        const xywh = ['x', 'y', 'w', 'h'];
        for (const [k, [name, text]] of Object.entries(texts).entries()) {
            const f = fields[k], before = read(text);
            assert.equal(f.of.length, f.taken, `${name}: what each number fills`);
            assert.deepEqual(f.of[0], [-1, 0], `${name}: the count fills no piece`);
            for (let i = 1; i < f.of.length; i++) {
                const mark = 1000 + i, [piece, c] = f.of[i], [a, b] = f.spans[i];
                const want = structuredClone(before);
                const r = piece === 0 ? want.box : piece === exitPiece ? want.exit : piece > 0 ? want.obstacles[piece - 1] : null;
                if (r)
                    r[xywh[c]] = mark;
                assert.deepEqual(read(text.slice(0, a) + mark + text.slice(b)), want, `${name}: number ${i} filling piece ${piece}'s ${xywh[c]}`);
            }
        }
    }));

// The editor keeps the warnings of a text read in part only for the pieces it read whole, as the
// checker tells them (read's `whole`): here against what each number fills, with the text cut
// after each number in turn.
test('the checker says which pieces a text cut short gives whole: those whose four numbers it holds', limit, t =>
    inBrowser(t, async page => {
        const texts = {
            'a shipped level': fs.readFileSync(path.join(root, 'data', 'nivel4.in'), 'utf8'),
            'twenty-five obstacles': named['twenty-five-obstacles'],
        };
        await page.goto(address());
        const got = await page.eval(`(async () => {
            const { loadChecker } = await import('./checker.mjs');
            const c = await loadChecker();
            return ${JSON.stringify(Object.values(texts))}.map(text => {
                const f = c.fields(text);
                return { f, whole: f.spans.map(([, b], i) => c.read(text.slice(0, b)).whole) };
            });
        })()`);
        for (const [k, name] of Object.keys(texts).entries()) {
            const { f, whole } = got[k];
            for (let n = 1; n <= f.taken; n++) {
                const held = f.of.slice(0, n);
                let want = 0;
                while (want <= exitPiece && (n === f.taken || [0, 1, 2, 3].every(c => held.some(([p, d]) => p === want && d === c))))
                    want++;
                assert.equal(whole[n - 1], want, `${name}, cut after number ${n}: pieces whole below ${want}`);
            }
        }
    }));
