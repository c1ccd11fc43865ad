// "Try it": the level played on the editor's picture by the game's own rules, the checker's
// steer and step compiled with the game, at the game page's pace (frames a second from the
// same header); arrow keys or swipes, until "Won in N moves" or "Lost"; Escape goes back.
// A try starts from the text's box or from any resting place: the text with its box moved
// there, read by the game's reader. R starts it again, Backspace takes the last move back,
// "Next move" takes one arrow of the checker's shortest way from where the box rests.
import { frameRate, mostBehind } from '../constants.mjs';
import { swipeArrow } from '../page/swipe.mjs';
import { width } from './view.mjs';

const keys = { ArrowUp: 0, ArrowLeft: 1, ArrowDown: 2, ArrowRight: 3 };  // the checker's arrows
const cornerReach = 12; // level pixels from an obstacle's corner a click picks it

// io: { checker(), text(), textAt([x, y]), corners(), draw(box), overlay(), say(why), begin(),
//       back(), el, button, next, undo, restart, here, outcome }
export function tryout(io) {
    const attempt = {
        on: false, box: null, r: null, keys: [], moves: 0, owed: 0, at: 0, frame: 0, swipe: null,
        from: '',     // the text this try starts from
        rests: [],    // where the box rested before each move taken
    };

    const said = () => {
        io.outcome.dataset.outcome = ['', 'won', 'lost'][attempt.r.outcome] || '';
        if (attempt.r.outcome === 1)
            io.outcome.textContent = `Won in ${attempt.moves} move${attempt.moves === 1 ? '' : 's'}.`;
        else if (attempt.r.outcome === 2)
            io.outcome.textContent = 'Lost.';
        else
            io.outcome.textContent = '';
    };
    // Drawn, and told on the picture's element for whoever reads the page: on, resting, won, lost.
    const show = () => {
        io.draw([attempt.r.x, attempt.r.y, attempt.box[2], attempt.box[3]]);
        io.el.dataset.tried = ['', 'won', 'lost'][attempt.r.outcome] || (attempt.r.moving ? 'moving' : 'resting');
        io.el.dataset.moves = attempt.moves;
        io.next.disabled = attempt.r.outcome !== 0;
        io.undo.disabled = attempt.rests.length === 0;
    };

    // The try from a text, its moves so far those given.
    function from(text, moves = 0, rests = []) {
        const c = io.checker();
        if (text === null)
            return;
        attempt.r = c.tryStart(text);
        attempt.box = c.read(text).patrat;
        Object.assign(attempt, { keys: [], moves, rests, owed: 0, at: performance.now() });
        show();
        said();
    }

    function start(text = io.text()) {
        if (!io.checker() || text === null)
            return;
        attempt.on = true;
        attempt.from = text;
        io.begin();
        io.overlay();
        io.button.textContent = 'Back to editing';
        io.button.setAttribute('aria-pressed', 'true');
        document.body.dataset.trying = 'true';
        from(text);
        io.say(matchMedia('(pointer: coarse)').matches
            ? 'Trying the level: swipe to slide the box; the first move is free; tap a corner to start there. Tap "Back to editing" to edit.'
            : 'Trying the level: the arrow keys slide the box; the first move is free. R starts again, Backspace takes a move back, a click on a corner starts there; Escape goes back to editing.');
        cancelAnimationFrame(attempt.frame);
        attempt.frame = requestAnimationFrame(run);
    }

    function stop() {
        attempt.on = false;
        cancelAnimationFrame(attempt.frame);
        io.button.textContent = 'Try it';
        io.button.setAttribute('aria-pressed', 'false');
        delete document.body.dataset.trying;
        delete io.el.dataset.tried;
        io.outcome.textContent = '';
        delete io.outcome.dataset.outcome;
        io.say();
        io.back();
    }

    const restart = () => from(attempt.from);
    // Back to where the box rested before the last move: the first rest is the try's start.
    function takeBack() {
        const rests = attempt.rests.slice(), at = rests.pop();
        if (!at)
            return;
        from(rests.length ? io.textAt(at, attempt.from) : attempt.from, attempt.moves - 1, rests);
    }
    // Where the box rests now as the try's start.
    function here() {
        if (attempt.r.moving || attempt.r.outcome !== 0)
            return;
        start(io.textAt([attempt.r.x, attempt.r.y], attempt.from));
    }
    // One arrow of the checker's shortest way from where the box rests.
    function next() {
        if (attempt.r.moving || attempt.r.outcome !== 0 || attempt.keys.length)
            return;
        const w = io.checker().way(attempt.from, attempt.rests.length ? [attempt.r.x, attempt.r.y] : null);
        if (!w.winnable || !w.way.length)
            return io.say('No way wins from here.');
        attempt.keys.push(w.way[0]);
    }

    // As many of the game's frames as the clock owes, each key taken on a frame of its own.
    function run(now) {
        if (!attempt.on)
            return;
        const c = io.checker();
        attempt.owed += frameRate * Math.min(now - attempt.at, mostBehind) / 1000;
        attempt.at = now;
        const before = attempt.r;
        while (attempt.r.outcome === 0 && attempt.keys.length) {
            const was = attempt.r;
            attempt.r = c.tryFrames(1, attempt.keys.shift());
            attempt.owed -= 1;
            // A key taken from rest moves the box at least one pixel, though it may stop there.
            if (!was.moving && (attempt.r.moving || attempt.r.outcome !== 0 || attempt.r.x !== was.x || attempt.r.y !== was.y)) {
                attempt.moves++;
                attempt.rests.push([was.x, was.y]);
            }
        }
        const frames = Math.floor(attempt.owed);
        if (frames > 0 && attempt.r.outcome === 0 && attempt.r.moving) {
            attempt.r = c.tryFrames(frames);
            attempt.owed -= frames;
        }
        if (!attempt.r.moving)
            attempt.owed = Math.min(attempt.owed, 1);
        if (attempt.r !== before) {
            show();
            said();
        }
        attempt.frame = requestAnimationFrame(run);
    }

    io.button.addEventListener('click', () => (attempt.on ? stop() : start()));
    io.next.addEventListener('click', () => attempt.on && next());
    io.undo.addEventListener('click', () => attempt.on && takeBack());
    io.restart.addEventListener('click', () => attempt.on && restart());
    io.here.addEventListener('click', () => attempt.on && here());
    // While trying, the editor's keys are the try's: none reaches the editor, Escape included,
    // so that the author's selection is there after it.
    document.addEventListener('keydown', e => {
        if (!attempt.on || e.ctrlKey || e.metaKey || e.altKey)
            return;
        const act = { Escape: stop, r: restart, R: restart, Backspace: takeBack }[e.key];
        if (act || e.key in keys) {
            e.preventDefault();
            e.stopImmediatePropagation();
        }
        if (act)
            act();
        else if (e.key in keys)
            attempt.keys.push(keys[e.key]);
    }, true);
    // While trying, the picture takes swipes and clicks on corners, never the editor's drags.
    io.el.addEventListener('pointerdown', e => {
        if (!attempt.on)
            return;
        e.stopImmediatePropagation();
        e.preventDefault();
        attempt.swipe = { id: e.pointerId, x: e.clientX, y: e.clientY };
    }, true);
    io.el.addEventListener('pointerup', e => {
        if (!attempt.on || !attempt.swipe || attempt.swipe.id !== e.pointerId)
            return;
        e.stopImmediatePropagation();
        const arrow = swipeArrow(e.clientX - attempt.swipe.x, e.clientY - attempt.swipe.y);
        attempt.swipe = null;
        if (!arrow)
            return picked(e);
        attempt.keys.push(keys[`Arrow${arrow}`]);
    }, true);
    io.el.addEventListener('pointermove', e => attempt.on && e.stopImmediatePropagation(), true);

    // A click near an obstacle's corner starts the try with the box resting there.
    function picked(e) {
        const b = io.el.getBoundingClientRect(), s = width / b.width;
        const p = [(e.clientX - b.left) * s, (e.clientY - b.top) * s];
        const near = io.corners()
            .map(c => ({ c, d: Math.hypot(c[0] - p[0], c[1] - p[1]) }))
            .filter(k => k.d <= cornerReach)
            .sort((a, b2) => a.d - b2.d)[0];
        if (near)
            start(io.textAt(near.c, attempt.from));
    }

    return { on: () => attempt.on, stop };
}
