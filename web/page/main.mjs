// The page around the game: it starts the game at the player's place, says which level is
// played and which screen is shown, keeps the levels won, offers a choice of level and a
// restart, checks the player's own levels before play, and says when the game has ended. It
// talks to the game only through the keyboard's events and a few exported functions:
// start_at, restart_at, restart_placed, hold, quit_request, and Module.onScreen and
// Module.onBox, which the game calls.
import { aids } from './aid.mjs';
import { genArgs, levelHash } from './address.mjs';
import { dayOf } from './day.mjs';
import { bestOf, bests, bestWords, keepWin } from './best.mjs';
import { fit } from './fit.mjs';
import { keyboard, send } from './keys.mjs';
import { label } from './labels.mjs';
import { forgetChosen, keepChosen, ownLevels } from './levels.mjs';
import { loadGame } from './load.mjs';
import { first, forgetOwn, keep, kept, last } from './place.mjs';
import { forgetProgress, progress, reached, won } from './progress.mjs';
import { watchScreens } from './screens.mjs';
import { onDropped } from './stored.mjs';
import { freshGo, result, wonWords } from './tally.mjs';
import { touch } from './touch.mjs';
import { shortest } from './way.mjs';

// What the first frame needs none of comes after it, so that a slow line brings the game first:
// the choice of a new level (unless the address asks for a search, which the start waits for),
// the offline copy, the report on the player's own levels. "New level…" works from the first
// frame all the same: clicked before its module is in, it fetches it and opens the choice then.
const newLevel = () => import('./newlevel.mjs').then(m => {
    document.getElementById('new-open').removeEventListener('click', chooseEarly);
    return m;
});
const chooseEarly = () => newLevel().then(() => document.getElementById('new').open || document.getElementById('new').showModal());
document.getElementById('new-open').addEventListener('click', chooseEarly);
// A level levelgen made, played from the address: after its win comes the next choice.
const generated = () => Boolean(genArgs(location.hash) || dayOf(location.hash));
if (generated())
    await newLevel();

// Every load starts with the game in view, not where a report below it was scrolled to.
history.scrollRestoration = 'manual';
const $ = id => document.getElementById(id);
const canvas = $('canvas'), statusLine = $('status');
// Every stored value the page could not use is dropped, and said so under the game.
onDropped(line => {
    const p = document.createElement('p');
    p.className = 'dropped';
    p.textContent = line;
    $('own').before(p);
});
const own = ownLevels();
const start = kept(own.set);
const done = progress(own.set);
bests(own.set);
// The editor opens the set being played.
$('editor').href = 'editor.html' + (own.levels.length ? levelHash(own.levels.map(l => new TextDecoder().decode(l.bytes))) : '');

// Every new game goes through here: the page again, from `level` when given, else from the
// place kept; with address false, without the levels of the address.
function newGame({ level, address = true } = {}) {
    if (level)
        keep(own.set, level);
    if (!address)
        history.replaceState(null, '', location.pathname + location.search);
    location.reload();
}

// --- which level, the choice, the restart ------------------------------------------------

const named = k => k <= own.levels.length ? `Level ${k} of ${last}: ${own.levels[k - 1].name}` : `Level ${k} of ${last}`;
// The page's own state: the level shown and played, whether a key steps through the closed
// choice, and whether the game has shown its first screen.
const page = { playing: start, stepping: false, shown: false };
// The level choice marks the levels won, with the best win (a star for one in the fewest moves;
// kept after a start again, shown once the level is won again), and the furthest reached.
function marks() {
    [...$('pick').options].forEach((o, i) => {
        const k = first + i, name = k <= own.levels.length ? `${k}: ${own.levels[k - 1].name}` : String(k);
        const won = !done.won.has(k) ? '' : bestOf(k) ? bestWords(k) : ' \u2713 won';
        o.textContent = name + won + (k === done.furthest ? ' (furthest)' : '');
    });
}
function show(k) {
    page.playing = k;
    $('where').textContent = $('where').title = named(k);
    $('pick').value = String(k);
    marks();
}
for (let k = first; k <= last; k++)
    $('pick').append(new Option(String(k), String(k)));
show(start);

const running = () => document.body.dataset.state === 'running';
// A level from its start, its play screen at once: in the running game through restart_at,
// else by a new game.
function playLevel(k) {
    if (!running())
        return newGame({ level: k });
    keep(own.set, k);
    screens.restarting();
    freshGo();
    Module._restart_at(k);
    canvas.focus({ preventScroll: true });
}
// A key that steps through the closed choice only shows a level there; Enter, or a click in its
// open list, plays it. Heard on the window before the keyboard's filter (keys.mjs), which keeps
// the page's keys from everything after it.
window.addEventListener('keydown', e => {
    if (e.target !== $('pick'))
        return;
    if (e.key === 'Enter') {
        e.preventDefault();
        playLevel(Number(e.target.value));
    } else if (/^(Arrow|Page|Home$|End$)/.test(e.key) || (e.key.length === 1 && e.key !== ' ')) {
        // The choice's own change comes within this key's default action.
        page.stepping = true;
        setTimeout(() => { page.stepping = false; });
    }
}, true);
$('pick').addEventListener('change', e => {
    if (!page.stepping)
        playLevel(Number(e.target.value));
});
const restart = () => playLevel(page.playing);
$('restart').addEventListener('click', restart);

// --- the screen the game shows -----------------------------------------------------------

// The window's title says the level and the screen, for a tab among others.
const titled = { menu: 'menu', help: 'help', play: 'playing', won: 'won', lost: 'lost' };
// The game's screens as the page follows them: the level shown, the level reached and won, and
// at a win the moves against the shortest (a win by the way shown is no win of the player's);
// the checker is fetched for it then, so that nothing slows the play before.
const screens = watchScreens({
    screen(screen, k) {
        aid.onScreen(screen, k);
        document.title = `Level ${k} of ${last}, ${titled[screen] ?? screen} \u00b7 Slidebox`;
    },
    // The level counter as the game moves it, told with the screen it moves to (each move of it
    // shows the menu): shown, and kept at once as the place reached, so that a reload keeps it.
    level(k) {
        if (k >= first && k <= last && k !== page.playing) {
            show(k);
            keep(own.set, k);
        }
    },
    reached(k) {
        reached(k);
        marks();
    },
    won(k) {
        const r = result();
        if (!r.shown && !unearned.has(k))
            won(k);
        // Kept at once: a reload on the won page goes on to the next level.
        keep(own.set, k === last ? first : k + 1);
        marks();
        return shortest(k).then(m => {
            if (!r.shown && !unearned.has(k))
                keepWin(k, r, m);
            marks();
            const words = wonWords(r, m);
            $('told').textContent = words;
            if (generated() && own.levels.length === 1 && k === first)
                newLevel().then(n => n.wonGenerated(r, m));
            return words;
        });
    },
});
const aid = aids({
    level: () => page.playing,
    running,
    say: screens.say,
    restartAt: k => playLevel(k),
    placeAt(k, [x, y]) {
        screens.restarting();
        Module._restart_placed(k, x, y);
        canvas.focus({ preventScroll: true });
    },
    focusGame: () => canvas.focus({ preventScroll: true }),
});
$('anew').addEventListener('click', () => {
    forgetProgress();
    marks();
    playLevel(first);
});
$('onward').addEventListener('click', () => {
    send('Backspace', true);
    send('Backspace', false);
});

// The on-screen Escape asks first, and the game waits meanwhile (hold): nothing slides on
// behind the question. The keyboard's ends the game at once, as on the desktop.
const hold = on => running() && Module._hold(on);
$('escape').addEventListener('click', () => {
    hold(true);
    $('asking').hidden = false;
    $('stay').focus();
});
const answered = () => {
    $('asking').hidden = true;
    hold(false);
    canvas.focus({ preventScroll: true });
};
$('stay').addEventListener('click', answered);
$('end').addEventListener('click', () => {
    answered();
    send('Escape', true);
    send('Escape', false);
});

// --- the player's own levels ---------------------------------------------------------

async function choose(files) {
    if (files.length === 0)
        return;
    const refused = await keepChosen(files);
    if (refused) {
        statusLine.textContent = refused;
        return;
    }
    forgetOwn();
    newGame({ address: false });
}
$('files').addEventListener('change', e => choose(e.target.files));
const drop = $('drop');
document.addEventListener('dragover', e => {
    e.preventDefault();
    drop.hidden = false;
});
document.addEventListener('dragleave', e => {
    if (e.relatedTarget === null)
        drop.hidden = true;
});
document.addEventListener('drop', e => {
    e.preventDefault();
    drop.hidden = true;
    choose(e.dataTransfer.files);
});
$('shipped').addEventListener('click', () => {
    forgetChosen();
    forgetOwn();
    newGame({ address: false });
});
// A link opened in this tab starts its game at once.
window.addEventListener('hashchange', () => location.reload());
$('shipped').hidden = own.levels.length === 0;
const checked = own.levels.length ? import('./report.mjs').then(m => m.report(own, $('report'))) : Promise.resolve({ partial: [], startWon: [] });
// A level won before a move (an empty one too) is never kept as won.
const unearned = new Set();
checked.then(c => c.startWon.forEach(k => unearned.add(k)));

// Levels the game reads only in part wait until the player chooses to play them so.
async function held() {
    const { partial } = await checked;
    if (partial.length === 0)
        return;
    document.body.dataset.state = 'held';
    $('held-words').textContent = `${partial.join(', ')}: the game would read only part of ${partial.length > 1 ? 'them' : 'it'} (see below). Not started.`;
    // No screen yet: every key does nothing, and the hold is said.
    label(document.querySelectorAll('.pad button:not(#escape)'), 'held');
    $('said').textContent = $('held-words').textContent;
    $('to-editor').href = 'editor.html' + (own.link ? location.hash : '');
    if (!own.link)
        $('to-editor').textContent = 'Open the editor (then your file)';
    $('held').hidden = false;
    $('as-read').focus();
    await new Promise(chosen => $('as-read').addEventListener('click', chosen, { once: true }));
    $('held').hidden = true;
}

// --- the game ----------------------------------------------------------------------------

function end(why) {
    document.body.dataset.state = 'ended';
    document.title = 'The game has ended \u00b7 Slidebox';
    aid.buttons();
    $('quit').disabled = $('restart').disabled = true;
    $('again').textContent = `Start again at level ${page.playing}`;
    $('ended').hidden = false;
    if (why)
        statusLine.textContent = why;
    $('again').focus();
}
$('again').addEventListener('click', () => newGame());
$('first').addEventListener('click', () => newGame({ level: first }));
// What closing the window is on the desktop: a quit request to the game.
$('quit').addEventListener('click', () => {
    if (document.body.dataset.state !== 'running')
        return;
    // The game waits while Esc's question stands: Quit answers it first.
    if (!$('asking').hidden)
        answered();
    Module._quit_request();
});

// Backspace on a generated level's won page goes on to another like it, not to a shipped level;
// from the game, or from the next choice offered there.
window.addEventListener('keydown', e => {
    if (e.key === 'Backspace' && screens.shown() === 'won' && generated() && own.levels.length === 1 && page.playing === first
        && (e.target === canvas || e.target === document.body || e.target.closest?.('#new button'))) {
        e.preventDefault();
        e.stopImmediatePropagation();
        if (!e.repeat)
            newLevel().then(n => n.another());
    }
}, true);
keyboard(canvas, { restart });
touch($('well'), document.querySelectorAll('.pad button:not(#escape)'), screens.onward);
fit($('stage'), $('well'));

// Once the game has shown its first screen, when it next waits.
function afterFirst() {
    if (page.shown)
        return;
    page.shown = true;
    setTimeout(() => {
        newLevel();
        import('./offline.mjs').then(m => m.keepOffline());
    });
}

window.Module = {
    canvas,
    onScreen(screen, k) {
        screens.onScreen(screen, k);
        afterFirst();
    },
    onBox: (arrow, x, y, w, h) => aid.onBox(arrow, x, y, w, h),
    print: text => console.log(text),
    printErr: text => console.warn(text),
    async onRuntimeInitialized() {
        // The levels go where the game reads them, as the files they are, before it starts.
        own.levels.forEach((l, i) => Module.FS.writeFile(`/game/nivel${first + i}.in`, l.bytes));
        Module.FS.chdir('/game');
        await held();
        Module._start_at(start);
        document.body.dataset.state = 'running';
        aid.buttons();
        canvas.focus({ preventScroll: true });
        Module.callMain([]);
    },
    onExit: () => end(),
    onAbort: what => end(`The game stopped: ${what}`),
};
loadGame(window.Module);
canvas.focus({ preventScroll: true });
