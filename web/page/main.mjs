// The page around the game: it starts the game at the player's place, says which level is
// played, offers a choice of level and a restart, checks the player's own levels before play,
// and says when the game has ended. It talks to the game only through the keyboard's events and
// a few exported functions: start_at, level_playing, quit_request.
import './newlevel.mjs';
import { fit } from './fit.mjs';
import { keyboard } from './keys.mjs';
import { forgetChosen, keepChosen, ownLevels } from './levels.mjs';
import { first, forgetOwn, keep, kept, last } from './place.mjs';
import { report } from './report.mjs';
import { touch } from './touch.mjs';

const $ = id => document.getElementById(id);
const canvas = $('canvas'), statusLine = $('status');
const own = ownLevels();
const start = kept(own.set);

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
let playing = start;
function show(k) {
    playing = k;
    $('where').textContent = named(k);
    $('pick').value = String(k);
}
for (let k = first; k <= last; k++)
    $('pick').append(new Option(k <= own.levels.length ? `${k}: ${own.levels[k - 1].name}` : String(k), String(k)));
show(start);
$('pick').addEventListener('change', e => newGame({ level: Number(e.target.value) }));
const restart = () => newGame({ level: playing });
$('restart').addEventListener('click', restart);

// The level counter as the game moves it: shown, and kept as the place reached.
function follow() {
    const k = Module._level_playing();
    if (k !== playing && k >= first && k <= last) {
        show(k);
        keep(own.set, k);
    }
}

// --- the player's own levels ---------------------------------------------------------

async function choose(files) {
    if (files.length === 0)
        return;
    if (!await keepChosen(files)) {
        statusLine.textContent = 'Those files are too large to keep in this tab.';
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
const checked = own.levels.length ? report(own.levels, own.left, $('report')) : Promise.resolve();

// --- the game ----------------------------------------------------------------------------

let following;
// A reload within a poll's time of a level change keeps the level too.
window.addEventListener('pagehide', () => {
    if (document.body.dataset.state === 'running')
        follow();
});
function end(why) {
    clearInterval(following);
    document.body.dataset.state = 'ended';
    $('quit').disabled = $('restart').disabled = true;
    $('again').textContent = `Start again at level ${playing}`;
    $('ended').hidden = false;
    if (why)
        statusLine.textContent = why;
    $('again').focus();
}
$('again').addEventListener('click', () => newGame());
$('first').addEventListener('click', () => newGame({ level: first }));
// What closing the window is on the desktop: a quit request to the game.
$('quit').addEventListener('click', () => {
    if (document.body.dataset.state === 'running')
        Module._quit_request();
});

keyboard(canvas, { restart });
touch($('stage'), document.querySelectorAll('.pad button'));
fit($('stage'), $('well'));

window.Module = {
    canvas,
    print: text => console.log(text),
    printErr: text => console.warn(text),
    setStatus: text => { statusLine.textContent = text || ''; },
    async onRuntimeInitialized() {
        // The levels go where the game reads them, as the files they are, before it starts.
        own.levels.forEach((l, i) => Module.FS.writeFile(`/game/nivel${first + i}.in`, l.bytes));
        Module.FS.chdir('/game');
        await checked;
        Module._start_at(start);
        document.body.dataset.state = 'running';
        canvas.focus({ preventScroll: true });
        following = setInterval(follow, 200);
        Module.callMain([]);
    },
    onExit: () => end(),
    onAbort: what => end(`The game stopped: ${what}`),
};
const game = document.createElement('script');
game.src = 'slidebox.js';
document.body.append(game);
canvas.focus({ preventScroll: true });
