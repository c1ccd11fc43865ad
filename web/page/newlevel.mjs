// A new level for a player, found in the browser by levelgen's own search (generator.mjs): one
// of levelgen's presets, easy to expert (presets.mjs, made from the desktop's at build time),
// checked fair before play; the level of the day (day.mjs), `levelgen --day DATE`'s, the same for
// everyone on a UTC date, the last weeks' in a calendar; and #gen=ARGS links (levelgen's
// arguments, a comma between two), which play the level levelgen finds for them. A level found
// goes into the address beside its arguments, #gen=ARGS&level=... or #day=DATE&level=..., so
// that the page plays it as a level from the address and a reload plays it again without a
// search. After a generated level, "Another like this"; after its win, the next choice, and
// for the day's, words to share. The kind chosen is kept. Imported by main.mjs before all else
// for a link still to be searched, which holds the page's start until its level is found; else
// once the game has shown its first frame.
import { dayPreset, presets as kinds } from '../presets.mjs';
import { genArgs, levelPart } from './address.mjs';
import { calendar, dayArgs, dayHash, dayOf, dayWords, keepDay, shareWords, streak, streakWords } from './day.mjs';
import { linkLine } from './report.mjs';
import { readStored, writeStored } from './stored.mjs';

const dayKind = kinds.find(k => k.name === dayPreset);
const kindKey = 'slidebox-kind';
const seedsTried = 5; // seeds, one after another, until a level is found and fair
const seedRange = 4e9; // drawn seeds stay clear of levelgen's largest, 4294967295

const $ = id => document.getElementById(id);
const state = { search: null, checker: null, box: null, notes: null, said: null, stop: null, another: null, shared: null };

// The preset's own words, as `levelgen --preset NAME SEED` takes them, so that the link keeps its
// level whatever later presets ask.
export const argsOf = (kind, seed) => kind.args.map(a => a === 'SEED' ? String(seed) : a);

const hasLevel = hash => /(^#|&)level=/.test(hash);
const genHash = args => '#gen=' + args.map(encodeURIComponent).join(',');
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

const checker = () => state.checker ??= import('../checker.mjs').then(m => m.loadChecker());
const fair = async text => (await checker()).fairness(text).length === 0;

// A level of levelgen's arguments argsAt(seed) from seed on that has all asked and keeps the
// fairness rules; stopped, the best such found so far, with no arguments, as they would give
// another.
async function findFair(argsAt, seed) {
    // Loaded while the search runs.
    checker();
    for (let k = 0; k < seedsTried; k++) {
        const args = argsAt(seed + k);
        try {
            const { text, stopped } = await search(args, { keep: true });
            if (await fair(text))
                return { args: stopped ? null : args, text };
            if (stopped)
                throw stoppedError();
        } catch (e) {
            if (e.stopped || e.status !== 1)
                throw e;
        }
    }
    throw new Error(`No fair level was found from ${seedsTried} seeds (levelgen ${argsAt('SEED').join(' ')}); try again.`);
}
const ofKind = kind => seed => argsOf(kind, seed);

// The level of a day, as `levelgen --day` finds it (the seed after the date's is its own rule).
async function findDay(day) {
    checker();
    const { text, stopped } = await search(dayArgs(day), { keep: true });
    if (!await fair(text))
        throw new Error(`The level of ${dayWords(day)} breaks a rule of fairness; levelgen --day ${day} should not give it.`);
    return { day: stopped ? null : day, text };
}

// The address of a level found: its arguments and its numbers, or the numbers alone.
const addressOf = ({ args, day, text }) => here() + (day ? dayHash(day) + '&' : args ? genHash(args) + '&' : '#') + levelPart(text);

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
    pick.value = readStored('local', kindKey, v => kinds.some(k => k.name === v) ? v : null, 'The kind of new level chosen') ?? kinds[0].name;
    pick.addEventListener('change', () => writeStored('local', kindKey, pick.value));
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
    state.another = button('another', 'Another like this', () => choose(() => findFair(like(), seed())));
    state.another.hidden = like() === null;
    const close = button('new-close', 'Close', () => {
        state.search?.abort();
        box.close();
    });
    box.append(
        state.another, button('new-level', 'New level', () => choose(() => findFair(ofKind(kinds.find(k => k.name === pick.value)), seed()))), pick,
        button('day-level', 'Level of the day', () => choose(() => findDay(dayOf('#day')))), state.stop, close, state.said, days());
    state.box = box;
    // Modal when the player opens it: Escape closes it (and stops its search), Tab stays in it.
    $('new-open').addEventListener('click', () => box.open || box.showModal());
    box.addEventListener('close', () => state.search?.abort());
    // What a search said, and a found level's link, go below the page's first screen, above the report.
    state.notes = document.createElement('div');
    state.notes.id = 'new-notes';
    $('below').prepend(state.notes);
}

// levelgen's help and its version end it as well as a level does, and are no level.
const printsNoLevel = args => args.find(a => a === '--help' || a === '--version');

const seed = () => crypto.getRandomValues(new Uint32Array(1))[0] % seedRange;

// levelgen's arguments for another level like the one played, by seed: the same arguments with
// another seed (the day's preset after a day's level); null when no level was generated.
function like() {
    if (dayOf(location.hash))
        return ofKind(dayKind);
    const args = genArgs(location.hash);
    if (!args || !hasLevel(location.hash) || !/^\d+$/.test(args[1] ?? ''))
        return null;
    return s => args.map((a, i) => i === 1 ? String(s) : a);
}

// The streak and the last weeks' days, each a link to its level, marked when won.
function days() {
    const box = document.createElement('div');
    box.id = 'days';
    const said = document.createElement('p');
    said.id = 'day-streak';
    said.textContent = streakWords(streak());
    const month = document.createElement('nav');
    month.id = 'calendar';
    month.setAttribute('aria-label', 'The levels of the last days');
    for (const { day, won } of calendar()) {
        const a = document.createElement('a');
        a.href = here() + dayHash(day);
        a.textContent = String(Number(day.slice(8))) + (won ? ' \u2713' : '');
        a.dataset.day = day;
        a.dataset.won = won;
        a.setAttribute('aria-label', `${dayWords(day)}${won ? `, won ${won}` : ', not won'}`);
        month.append(a);
    }
    box.append(said, month);
    return box;
}

// A generated level won (the go's result, and the shortest): the day's kept and its words
// to share shown; then the next choice offered. Returns the words to share, or null.
export function wonGenerated(r, shortest) {
    const day = dayOf(location.hash);
    let words = null;
    if (day && !r.shown) {
        keepDay(day);
        $('day-streak').textContent = streakWords(streak());
        $('calendar').replaceWith(days().lastChild);
        words = shareWords(day, r, shortest, location.origin + here() + dayHash(day));
        state.shared?.remove();
        state.shared = document.createElement('div');
        state.shared.id = 'share';
        const text = document.createElement('output');
        text.id = 'share-words';
        text.textContent = words;
        const copy = document.createElement('button');
        copy.type = 'button';
        copy.textContent = 'Copy';
        copy.setAttribute('aria-label', 'Copy the words to share');
        copy.addEventListener('click', () => navigator.clipboard.writeText(words).then(() => { copy.textContent = 'Copied'; }, () => { copy.textContent = 'Copy failed'; }));
        state.shared.append(text, copy);
        state.box.prepend(state.shared);
    }
    offer();
    return words;
}

// The choice opened, Another like this first to hand.
export function offer() {
    if (!state.box.open)
        state.box.show();
    state.another.focus();
}
// Another like this at once: Backspace after a generated level's win.
export const another = () => state.another.click();

// A link still to be searched: its level found before the game starts, the address then holding
// it too; a #day=DATE link is that day's level, a bare #day today's.
async function fromAddress() {
    let args = genArgs(location.hash);
    if (args && printsNoLevel(args)) {
        failed(new Error(`levelgen ${args.join(' ')} prints its ${printsNoLevel(args).slice(2)}, not a level; the shipped levels are played.`));
        return;
    }
    const day = dayOf(location.hash);
    if (day && !hasLevel(location.hash)) {
        say(`Searching for the level of the day, ${dayWords(day)}…`, { stoppable: true });
        try {
            history.replaceState(null, '', addressOf(await findDay(day)));
        } catch (e) {
            say(e.stopped ? 'Stopped: the shipped levels are played.' : '');
            if (!e.stopped)
                failed(e);
        }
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
    if (dayOf(location.hash) && hasLevel(location.hash)) {
        say(`The level of the day, ${dayWords(day)}: levelgen --day ${day}.`);
        const gen = document.createElement('div');
        gen.id = 'new-link';
        gen.append(linkLine('Its link, the same level for everyone', location.origin + here() + dayHash(day)));
        state.notes.append(gen);
    } else if (args && hasLevel(location.hash)) {
        say(`A level levelgen found: levelgen ${args.join(' ')}.`);
        const gen = document.createElement('div');
        gen.id = 'new-link';
        gen.append(linkLine('Its link, the same level for everyone', location.origin + here() + genHash(args)));
        state.notes.append(gen);
    }
}

controls();
await fromAddress();
state.another.hidden = like() === null;
