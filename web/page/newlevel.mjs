// A new level for a player, found in the browser by levelgen's own search (generator.mjs): one
// of levelgen's presets, easy to expert (presets.mjs, made from the desktop's at build time),
// checked fair before play; the level of the day, a hard one, the same for everyone on a UTC date; and #gen=ARGS links (levelgen's arguments, a comma
// between two), which play the level levelgen finds for them. A level found goes into the
// address beside its arguments, #gen=ARGS&level=..., so that the page plays it as a level from
// the address and a reload plays it again without a search. Imported by main.mjs before all else
// for a link still to be searched, which holds the page's start until its level is found; else
// once the game has shown its first frame.
import { presets as kinds } from '../presets.mjs';
import { genArgs } from './address.mjs';
import { linkLine } from './report.mjs';

// levelgen's arguments for each, SEED where the seed goes: drawn, or the date's.
const dayKind = kinds.find(k => k.name === 'hard');
const seedsTried = 5; // seeds, one after another, until a level is found and fair
const seedRange = 4e9; // drawn seeds stay clear of levelgen's largest, 4294967295

const $ = id => document.getElementById(id);
const state = { search: null, checker: null, box: null, notes: null, said: null, stop: null };

// The preset's own words, as `levelgen --preset NAME SEED` takes them, so that the link keeps its
// level whatever later presets ask.
export const argsOf = (kind, seed) => kind.args.map(a => a === 'SEED' ? String(seed) : a);
// The date as a number, 20261219 for 19 December 2026 in UTC.
export const daySeed = (date = new Date()) => date.getUTCFullYear() * 10000 + (date.getUTCMonth() + 1) * 100 + date.getUTCDate();

const hasLevel = hash => /(^#|&)level=/.test(hash);
const genHash = args => '#gen=' + args.map(encodeURIComponent).join(',');
const levelHash = text => 'level=' + text.trim().split(/\s+/).join(',');
const here = () => location.pathname + location.search;

// While a search runs, the choice stays open to show it.
function say(text, { stoppable = false } = {}) {
    state.said.textContent = text;
    state.stop.hidden = !stoppable;
    if (stoppable && !state.box.open)
        state.box.show();
}

// levelgen's words for a search that ended without a level, shown as it printed them.
function failed(e) {
    const pre = document.createElement('pre');
    pre.className = 'said';
    pre.textContent = e.message;
    state.notes.append(pre);
}

function progress(started) {
    return step => {
        const s = ((performance.now() - started) / 1000).toFixed(1);
        say(`Searching: ${step.tried} of ${step.tries} tried, ${s} s`, { stoppable: true });
    };
}

const stoppedError = () => Object.assign(new Error('Stopped.'), { stopped: true });

// A search that the Stop button ends: { text, stopped }. A stopped search's level, the best with
// all asked found so far, is not the one its link gives: given only when asked to keep it, else
// it rejects. The choice's data-found says whether one has been found yet.
async function search(args, { keep = false } = {}) {
    state.search?.abort();
    const control = new AbortController();
    state.search = control;
    delete state.box.dataset.found;
    try {
        // Fetched only for a search, so that the game's start waits for none of it.
        const { generate } = await import('../generator.mjs');
        const show = progress(performance.now());
        const text = await generate(args, step => {
            if (step.valid)
                state.box.dataset.found = 'yes';
            show(step);
        }, { signal: control.signal });
        const stopped = control.signal.aborted;
        if (stopped && !keep)
            throw stoppedError();
        return { text, stopped };
    } finally {
        if (state.search === control)
            state.search = null;
    }
}

// A level of this kind from seed on that has all asked and keeps the fairness rules; stopped,
// the best such found so far, with no arguments, as they would give another.
async function findFair(kind, seed) {
    // Loaded while the search runs.
    state.checker ??= import('../checker.mjs').then(m => m.loadChecker());
    for (let k = 0; k < seedsTried; k++) {
        const args = argsOf(kind, seed + k);
        try {
            const { text, stopped } = await search(args, { keep: true });
            if ((await state.checker).fairness(text).length === 0)
                return { args: stopped ? null : args, text };
            if (stopped)
                throw stoppedError();
        } catch (e) {
            if (e.stopped || e.status !== 1)
                throw e;
        }
    }
    throw new Error(`No fair ${kind.name} level was found from ${seedsTried} seeds; try again.`);
}

// The address of a level found: its arguments and its numbers, or the numbers alone.
const addressOf = ({ args, text }) => here() + (args ? genHash(args) + '&' : '#') + levelHash(text);

// The page again, playing the level found.
function play(found) {
    history.pushState(null, '', addressOf(found));
    location.reload();
}

async function choose(find) {
    say('Searching…', { stoppable: true });
    try {
        play(await find());
    } catch (e) {
        say(e.stopped ? 'Stopped.' : '');
        if (!e.stopped)
            failed(e);
    }
}

function controls() {
    const box = $('new');
    const pick = document.createElement('select');
    pick.id = 'new-kind';
    pick.setAttribute('aria-label', 'How hard');
    kinds.forEach(k => pick.append(new Option(k.name, k.name)));
    const button = (id, label, then) => {
        const b = document.createElement('button');
        b.type = 'button';
        b.id = id;
        b.textContent = label;
        b.addEventListener('click', then);
        return b;
    };
    state.said = document.createElement('span');
    state.said.id = 'new-status';
    state.said.setAttribute('role', 'status');
    state.stop = button('new-stop', 'Stop', () => state.search?.abort());
    state.stop.hidden = true;
    const seed = () => crypto.getRandomValues(new Uint32Array(1))[0] % seedRange;
    const close = button('new-close', 'Close', () => {
        state.search?.abort();
        box.close();
    });
    box.append(
        button('new-level', 'New level', () => choose(() => findFair(kinds.find(k => k.name === pick.value), seed()))), pick,
        button('day-level', 'Level of the day', () => choose(() => findFair(dayKind, daySeed()))), state.stop, close, state.said);
    state.box = box;
    $('new-open').addEventListener('click', () => box.open ? box.close() : box.show());
    // What a search said, and a found level's link, go above the player's own levels.
    state.notes = document.createElement('div');
    state.notes.id = 'new-notes';
    $('own').prepend(state.notes);
}

// levelgen's help and its version end it as well as a level does, and are no level.
const printsNoLevel = args => args.find(a => a === '--help' || a === '--version');

// A link still to be searched: its level found before the game starts, the address then holding
// it too; a #day link is today's level.
async function fromAddress() {
    let args = genArgs(location.hash);
    if (args && printsNoLevel(args)) {
        failed(new Error(`levelgen ${args.join(' ')} prints its ${printsNoLevel(args).slice(2)}, not a level; the shipped levels are played.`));
        return;
    }
    if (location.hash === '#day') {
        say('Searching for the level of the day…', { stoppable: true });
        try {
            history.replaceState(null, '', addressOf(await findFair(dayKind, daySeed())));
        } catch (e) {
            say(e.stopped ? 'Stopped: the shipped levels are played.' : '');
            if (!e.stopped)
                failed(e);
        }
        args = genArgs(location.hash);
    } else if (args && !hasLevel(location.hash)) {
        say(`Searching for the level of this link (levelgen ${args.join(' ')})…`, { stoppable: true });
        try {
            const { text } = await search(args);
            history.replaceState(null, '', addressOf({ args, text }));
        } catch (e) {
            say(e.stopped ? 'Stopped: the shipped levels are played.' : '');
            if (!e.stopped)
                failed(e);
            return;
        }
    }
    if (args && hasLevel(location.hash)) {
        say(`A level levelgen found: levelgen ${args.join(' ')}.`);
        const gen = document.createElement('div');
        gen.id = 'new-link';
        gen.append(linkLine('Its link, the same level for everyone', location.origin + here() + genHash(args)));
        state.notes.append(gen);
    }
}

controls();
await fromAddress();
