// levelgen's search for an author (../generator.mjs, in its worker): Generate finds a level
// with the moves and the qualities ticked in the checklist and adds it to the set; Improve
// starts the search from the level being edited (levelgen --from), keeping the pieces pinned
// (--pin), and makes each better level it finds a step of that level's undo. Progress, the best
// score so far and the time, shows while it runs; Stop ends it, keeping the best found.
import { GenerateError, generate } from '../generator.mjs';
import * as L from './level.mjs';

// levelgen's options as the checklist offers them: its option, a name, the number at first.
const qualities = [
    ['--traps', 'trap first moves', 1], ['--dead', 'dead ends', 2], ['--body', 'bodies slid through', 1],
    ['--near', 'near misses', 1], ['--big', 'big obstacles', 1], ['--decoys', 'backward decoys', 1],
    ['--blockers', 'blockers', 1], ['--tempting', 'tempting traps', 1], ['--extra', 'extra places', 4],
    ['--random', 'random arrows win at most (%)', 30],
];
const startFile = 'editing.in';

const $ = id => document.getElementById(id);
// pins: { piece, rect } each, an obstacle known by its rectangle, as a step may renumber it.
const state = { run: null, pins: [], steps: 0, applied: null };

function field(id, label, value, min, max) {
    const l = document.createElement('label');
    const input = Object.assign(document.createElement('input'), { id, type: 'number', value, min, max, step: 1 });
    l.append(label, ' ', input);
    return l;
}

function build(box) {
    const checklist = document.createElement('fieldset');
    checklist.id = 'gen-qualities';
    checklist.append(Object.assign(document.createElement('legend'), { textContent: 'Qualities, at least' }));
    for (const [option, name, value] of qualities) {
        const l = document.createElement('label');
        const tick = Object.assign(document.createElement('input'), { type: 'checkbox' });
        tick.dataset.option = option;
        const n = Object.assign(document.createElement('input'), { type: 'number', value, min: 0, max: 100, step: 1 });
        n.dataset.count = option;
        n.setAttribute('aria-label', name);
        l.append(tick, ` ${name} `, n);
        checklist.append(l);
    }
    const buttons = ['Generate', 'Improve', 'Stop', 'Pin the selected piece'].map(label => {
        const b = Object.assign(document.createElement('button'), { type: 'button', textContent: label });
        b.id = { Generate: 'generate', Improve: 'improve', Stop: 'gen-stop', 'Pin the selected piece': 'pin' }[label];
        return b;
    });
    const line = document.createElement('div');
    line.className = 'gen-line';
    line.append(field('gen-moves', 'Moves', 6, 1, 60), field('gen-seed', 'Seed', 1, 0, 4294967295),
        field('gen-tries', 'Tries', 2000, 1, 10000000), ...buttons);
    const pins = Object.assign(document.createElement('p'), { id: 'gen-pins' });
    const progress = Object.assign(document.createElement('p'), { id: 'gen-progress' });
    const keptLine = Object.assign(document.createElement('p'), { id: 'gen-kept' });
    progress.setAttribute('role', 'status');
    const said = Object.assign(document.createElement('pre'), { id: 'gen-said' });
    box.append(line, checklist, pins, keptLine, progress, said);
}

// levelgen's arguments: MOVES SEED TRIES, then the qualities ticked.
function argsOf() {
    const args = [$('gen-moves').value, $('gen-seed').value, $('gen-tries').value];
    for (const tick of document.querySelectorAll('#gen-qualities [data-option]'))
        if (tick.checked)
            args.push(tick.dataset.option, document.querySelector(`[data-count="${tick.dataset.option}"]`).value);
    return args.map(a => String(a).trim());
}

// Each quality asked with a count, and what the level of a search's step has of it (levelgen
// names in step.has the qualities asked, by their options): [{ at, option, name, want, have,
// most }], at the count's place among the options.
function counted(options, has) {
    const out = [];
    for (let i = 0; i + 1 < options.length; i += 2) {
        const q = qualities.find(([o]) => o === options[i]), c = has.find(h => h.option === options[i]);
        if (q && c)
            out.push({ at: i + 1, option: q[0], name: q[1], want: c.asked, have: c.have, most: c.most });
    }
    return out;
}
// Whether `have` of a quality falls short of `want` (the random arrows' share, past it).
const short = c => c.most ? c.have > c.want : c.have < c.want;

// The options asked, each quality's count raised to what the level of a step has (the random
// arrows' share lowered), so that a search from it keeps them.
function kept(options, has) {
    const out = [...options];
    for (const c of counted(options, has))
        if (short({ ...c, have: c.want, want: c.have }))
            out[c.at] = String(c.have);
    return out;
}

// The qualities asked that the level of a step lacks.
const lacking = (args, has) => counted(args.slice(3), has).filter(short).map(c => `${c.name}: ${c.have} of ${c.want} asked`);

export function generator(box, editor) {
    build(box);

    // The pins as piece numbers in this level; an obstacle whose rectangle is no longer there
    // has lost its pin (a drag moved it).
    const pinned = level => {
        state.pins = state.pins.filter(p => p.piece === L.boxPiece || p.piece === L.exitPiece ||
            level.obstacles.some(o => o.join() === p.rect.join()));
        return state.pins.map(p => p.piece === L.boxPiece || p.piece === L.exitPiece ? p.piece
            : level.obstacles.findIndex(o => o.join() === p.rect.join()) + 1);
    };
    const showPins = () => {
        const level = editor.level();
        if (!level)
            return; // no level opened yet
        const pieces = pinned(level).sort((a, b) => a - b);
        $('gen-pins').textContent = pieces.length ? `Pinned for Improve: ${pieces.map(L.pieceName).join(', ')}.` : 'Nothing pinned.';
        const s = editor.selected();
        $('pin').textContent = s !== null && pieces.includes(s) ? 'Unpin the selected piece' : 'Pin the selected piece';
        $('pin').disabled = s === null || state.run !== null;
    };
    const running = on => {
        $('generate').disabled = $('improve').disabled = on;
        $('gen-stop').disabled = !on;
        box.dataset.state = on ? 'running' : 'idle';
        showPins();
    };
    const progress = started => step => {
        const s = ((performance.now() - started) / 1000).toFixed(1);
        $('gen-progress').textContent = `${step.tried} of ${step.tries} tried, ${s} s; best score so far ${step.score.toFixed(1)}` +
            `${step.valid ? ', with all asked' : ', not yet all asked'}: ${step.summary}.`;
    };

    // done(text, lacks) takes the level found; stopped before one with all asked, the best seen
    // so far, with the qualities it lacks.
    async function run(args, { files, onStep, done }) {
        $('gen-said').textContent = '';
        state.run = new AbortController();
        running(true);
        const started = performance.now();
        const show = progress(started);
        let best = null;
        try {
            const text = await generate(args, step => {
                show(step);
                if (step.better)
                    best = step;
                if (step.better && onStep)
                    onStep(step);
            }, { signal: state.run.signal, files });
            const stopped = state.run.signal.aborted;
            const said = done(text, []);
            $('gen-progress').textContent += (stopped ? ' Stopped: the best found is kept.' : ' Done.') + (said ? ` ${said}` : '');
        } catch (e) {
            if (!(e instanceof GenerateError))
                throw e;
            if (e.stopped && best?.level) {
                const lacks = lacking(args, best.has);
                const said = done(best.level, lacks);
                $('gen-progress').textContent += ` Stopped: the best found is kept; it lacks ${lacks.join(', ') || 'nothing asked'}.` + (said ? ` ${said}` : '');
            } else {
                $('gen-said').textContent = e.message;
                $('gen-progress').textContent += e.stopped ? ' Stopped.' : '';
            }
        } finally {
            state.run = null;
            running(false);
        }
    }

    $('generate').addEventListener('click', () => (($('gen-kept').textContent = ''), run(argsOf(), {
        done: text => {
            const at = editor.add(text);
            return at ? `Added as level ${at}; Undo takes it out.` : '';
        },
    })));

    $('improve').addEventListener('click', async () => {
        const pins = pinned(editor.level()).flatMap(p => ['--pin', String(p)]);
        const [moves, seed, tries, ...asked] = argsOf();
        // What the level has of each quality ticked is asked for at least, so that Improve keeps
        // it: the search's first step is the level started from, with its counts.
        running(true);
        let first = null;
        await generate([moves, seed, '1', '--from', startFile, ...pins, ...asked], step => { first ??= step; },
            { files: { [startFile]: editor.text() } }).catch(e => {
            if (!(e instanceof GenerateError))
                throw e;
        });
        const options = first ? kept(asked, first.has) : asked;
        const raised = [];
        for (let i = 0; i + 1 < options.length; i += 2)
            if (options[i + 1] !== asked[i + 1])
                raised.push(`${options[i + 1]}${options[i] === '--random' ? '%' : ''} ${qualities.find(([o]) => o === options[i])[1]}`);
        $('gen-kept').textContent = raised.length ? `Asked for at least, as the level has them: ${raised.join(', ')}; untick one to let it go.` : '';
        state.steps = 0;
        box.dataset.steps = '0';
        state.applied = editor.text();
        const from = editor.level();
        const words = t => t.trim().split(/\s+/).join(' ');
        // The same level written another way (the search's first is the level started from) is no step.
        const apply = text => {
            if (words(text) === words(state.applied))
                return;
            // An edit made meanwhile is the author's: the search, begun before it, stops.
            if (editor.text() !== state.applied) {
                state.run?.abort();
                return;
            }
            // One step of the undo for the whole run: Undo once gives back the level started from.
            editor.replace(text, state.steps > 0);
            state.applied = editor.text();
            box.dataset.steps = String(++state.steps);
        };
        run([moves, seed, tries, '--from', startFile, ...pins, ...options], {
            files: { [startFile]: editor.text() },
            onStep: step => apply(step.level),
            done: text => {
                apply(text);
                const said = state.steps ? L.changes(from, editor.level()) : [];
                $('gen-said').textContent = said.length ? `Improve changed: ${said.join('; ')}. Undo once gives back the level as it was.` : '';
                return state.steps ? '' : 'The level was the best found: nothing changed.';
            },
        });
    });

    $('gen-stop').addEventListener('click', () => state.run?.abort());
    $('pin').addEventListener('click', () => {
        const s = editor.selected();
        if (s === null)
            return;
        const level = editor.level();
        const at = pinned(level).indexOf(s);
        if (at >= 0)
            state.pins.splice(at, 1);
        else
            state.pins.push({ piece: s, rect: [...L.rectOf(level, s)] });
        showPins();
    });
    running(false);
    return { changed: showPins };
}
