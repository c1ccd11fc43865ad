// Help with a level, the page's and not the desktop game's: a hint (the next arrow of a shortest
// way from where the box rests, levelcheck's first, drawn beside the box and said), a move taken
// back (the level played again with the box where it rested before that move), and the way
// shown (after asking, the shortest win played from the level's start, an arrow at each rest).
import { w0, h0 } from './fit.mjs';
import { send } from './keys.mjs';
import * as tally from './tally.mjs';
import { arrowNames, wayOf } from './way.mjs';

const $ = id => document.getElementById(id);
const glyphs = ['\u2191', '\u2190', '\u2193', '\u2192'];
// Each arrow's way across and down: the mark stands beside the box on that side, the box in sight.
const ways = [[0, -1], [-1, 0], [0, 1], [1, 0]];
// A moment between the arrows of the way shown, so that each slide can be followed.
const showPause = 250;

const state = { screen: 'none', on: null, showing: null, asked: 0 };

// Words under the game and in the live region.
function tell(words) {
    $('told').textContent = words;
    state.on.say(words);
}

function unmark() {
    $('hint-mark').hidden = true;
}

function buttons() {
    const play = state.screen === 'play', running = state.on.running();
    $('hint').disabled = !running || !play || state.showing !== null;
    $('back').disabled = !running || !(play || state.screen === 'lost') || !tally.canTakeBack() || state.showing !== null;
    $('show').disabled = !running || state.screen === 'none';
}

// A moment to wait for a box that has just landed to be told at rest.
const landing = 200;

async function hint() {
    state.on.focusGame();
    const k = state.on.level(), at = await tally.rested(landing);
    if (!at) {
        tell('The box is sliding: ask again when it rests.');
        return;
    }
    const asked = ++state.asked;
    const w = await wayOf(k, at);
    // Another question, or a move, since: this answer is stale.
    if (asked !== state.asked || tally.resting() !== at)
        return;
    if (!w) {
        tell('No hint: the checker could not be loaded.');
    } else if (!w.read) {
        tell('No hint for a level the game reads only in part.');
    } else if (!w.winnable || w.way.length === 0) {
        tell('No way to the exit from here: restart, or take back a move.');
    } else {
        tally.hinted();
        const arrow = w.way[0], mark = $('hint-mark');
        mark.dataset.arrow = glyphs[arrow];
        const [width, height] = tally.boxSize(), [dx, dy] = ways[arrow];
        mark.style.left = `${(at[0] + width / 2 + dx * width * 1.5) / w0 * 100}%`;
        mark.style.top = `${(at[1] + height / 2 + dy * height * 1.5) / h0 * 100}%`;
        mark.hidden = false;
        tell(`Hint: ${arrowNames[arrow]}.`);
    }
}

function takeBack() {
    state.on.focusGame();
    const at = tally.takeBack();
    if (!at)
        return;
    unmark();
    tell('A move taken back.');
    state.on.placeAt(state.on.level(), at);
}

async function showWay() {
    $('show-asking').hidden = true;
    const k = state.on.level(), w = await wayOf(k);
    if (!w || !w.read || !w.winnable) {
        tell(w && w.read ? 'This level cannot be won: there is no way to show.' : 'There is no way to show for this level.');
        return;
    }
    state.showing = { level: k, way: w.way, next: 0, started: false };
    state.on.restartAt(k);
}

// The next arrow of the way shown, at a rest.
function showNext() {
    const s = state.showing;
    if (!s || !s.started || s.next >= s.way.length)
        return;
    const arrow = arrowNames[s.way[s.next++]];
    setTimeout(() => {
        if (state.showing !== s || state.screen !== 'play')
            return;
        send(arrow, true);
        send(arrow, false);
    }, showPause);
}

// on: { level() the level played, running() whether the game runs, say(words), restartAt(k),
// placeAt(k, [x, y]) the level again with the box placed }.
export function aids(on) {
    state.on = on;
    $('hint').addEventListener('click', hint);
    $('back').addEventListener('click', takeBack);
    $('show').addEventListener('click', () => {
        $('show-asking').hidden = false;
        $('show-yes').focus();
    });
    $('show-no').addEventListener('click', () => {
        $('show-asking').hidden = true;
        on.focusGame();
    });
    $('show-yes').addEventListener('click', () => {
        showWay();
        on.focusGame();
    });
    buttons();
    return {
        // Every screen the game shows, before the page's own words for it.
        onScreen(screen, k) {
            state.screen = screen;
            unmark();
            const s = state.showing;
            if (screen === 'play') {
                tally.playing(k);
                $('told').textContent = '';
                // The way shown begins at the play screen its restart leads to.
                if (s && !s.started && s.level === k) {
                    s.started = true;
                    tally.shown();
                } else {
                    state.showing = null;
                }
            } else if (s && s.started) {
                state.showing = null;
            }
            buttons();
        },
        onBox(arrow, x, y, w, h) {
            tally.onBox(arrow, x, y, w, h);
            if (arrow >= 0) {
                unmark();
                state.asked++;
            } else {
                showNext();
            }
            buttons();
        },
        buttons,
    };
}
