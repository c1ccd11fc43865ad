// "Try it": the level played on the editor's picture by the game's own rules, the checker's
// steer and step compiled with the game, at the game page's pace (frames a second from the
// same header); arrow keys or swipes, until "Won in N moves" or "Lost"; Escape goes back.
// A try starts from the text's box or from any resting place: the text with its box moved
// there, read by the game's reader. R starts it again, Backspace takes the last move back,
// "Next move" takes one arrow of the checker's shortest way from where the box rests.
import { frameRate, mostBehind } from '../constants.mjs';
import { width } from './view.mjs';

const keys = { ArrowUp: 0, ArrowLeft: 1, ArrowDown: 2, ArrowRight: 3 };  // the checker's arrows
const swipeFrom = 24;   // screen pixels a finger must travel to be a swipe
const cornerReach = 12; // level pixels from an obstacle's corner a click picks it

// io: { checker(), text(), textAt([x, y]), corners(), draw(box), overlay(), say(why), begin(),
//       back(), el, button, next, undo, restart, here, outcome }
export function tryout(io) {
    const st = {
        on: false, box: null, r: null, keys: [], moves: 0, owed: 0, at: 0, frame: 0, swipe: null,
        from: '',     // the text this try starts from
        rests: [],    // where the box rested before each move taken
    };

    const said = () => {
        io.outcome.dataset.outcome = ['', 'won', 'lost'][st.r.outcome] || '';
        if (st.r.outcome === 1)
            io.outcome.textContent = `Won in ${st.moves} move${st.moves === 1 ? '' : 's'}.`;
        else if (st.r.outcome === 2)
            io.outcome.textContent = 'Lost.';
        else
            io.outcome.textContent = '';
    };
    // Drawn, and told on the picture's element for whoever reads the page: on, resting, won, lost.
    const show = () => {
        io.draw([st.r.x, st.r.y, st.box[2], st.box[3]]);
        io.el.dataset.tried = ['', 'won', 'lost'][st.r.outcome] || (st.r.moving ? 'moving' : 'resting');
        io.el.dataset.moves = st.moves;
        io.next.disabled = st.r.outcome !== 0;
        io.undo.disabled = st.rests.length === 0;
    };

    // The try from a text, its moves so far those given.
    function from(text, moves = 0, rests = []) {
        const c = io.checker();
        if (text === null)
            return;
        st.r = c.tryStart(text);
        st.box = c.read(text).patrat;
        Object.assign(st, { keys: [], moves, rests, owed: 0, at: performance.now() });
        show();
        said();
    }

    function start(text = io.text()) {
        if (!io.checker() || text === null)
            return;
        st.on = true;
        st.from = text;
        io.begin();
        io.overlay();
        io.button.textContent = 'Back to editing';
        io.button.setAttribute('aria-pressed', 'true');
        document.body.dataset.trying = 'true';
        from(text);
        io.say(document.body.dataset.pointer === 'touch'
            ? 'Trying the level: swipe to slide the box; the first move is free; tap a corner to start there. Tap "Back to editing" to edit.'
            : 'Trying the level: the arrow keys slide the box; the first move is free. R starts again, Backspace takes a move back, a click on a corner starts there; Escape goes back to editing.');
        cancelAnimationFrame(st.frame);
        st.frame = requestAnimationFrame(run);
    }

    function stop() {
        st.on = false;
        cancelAnimationFrame(st.frame);
        io.button.textContent = 'Try it';
        io.button.setAttribute('aria-pressed', 'false');
        delete document.body.dataset.trying;
        delete io.el.dataset.tried;
        io.outcome.textContent = '';
        delete io.outcome.dataset.outcome;
        io.say();
        io.back();
    }

    const restart = () => from(st.from);
    // Back to where the box rested before the last move: the first rest is the try's start.
    function takeBack() {
        const rests = st.rests.slice(), at = rests.pop();
        if (!at)
            return;
        from(rests.length ? io.textAt(at, st.from) : st.from, st.moves - 1, rests);
    }
    // Where the box rests now as the try's start.
    function here() {
        if (st.r.moving || st.r.outcome !== 0)
            return;
        start(io.textAt([st.r.x, st.r.y], st.from));
    }
    // One arrow of the checker's shortest way from where the box rests.
    function next() {
        if (st.r.moving || st.r.outcome !== 0 || st.keys.length)
            return;
        const w = io.checker().way(st.from, st.rests.length ? [st.r.x, st.r.y] : null);
        if (!w.winnable || !w.way.length)
            return io.say('No way wins from here.');
        st.keys.push(w.way[0]);
    }

    // As many of the game's frames as the clock owes, each key taken on a frame of its own.
    function run(now) {
        if (!st.on)
            return;
        const c = io.checker();
        st.owed += frameRate * Math.min(now - st.at, mostBehind) / 1000;
        st.at = now;
        const before = st.r;
        while (st.r.outcome === 0 && st.keys.length) {
            const was = st.r;
            st.r = c.tryFrames(1, st.keys.shift());
            st.owed -= 1;
            // A key taken from rest moves the box at least one pixel, though it may stop there.
            if (!was.moving && (st.r.moving || st.r.outcome !== 0 || st.r.x !== was.x || st.r.y !== was.y)) {
                st.moves++;
                st.rests.push([was.x, was.y]);
            }
        }
        const frames = Math.floor(st.owed);
        if (frames > 0 && st.r.outcome === 0 && st.r.moving) {
            st.r = c.tryFrames(frames);
            st.owed -= frames;
        }
        if (!st.r.moving)
            st.owed = Math.min(st.owed, 1);
        if (st.r !== before) {
            show();
            said();
        }
        st.frame = requestAnimationFrame(run);
    }

    io.button.addEventListener('click', () => (st.on ? stop() : start()));
    io.next.addEventListener('click', () => st.on && next());
    io.undo.addEventListener('click', () => st.on && takeBack());
    io.restart.addEventListener('click', () => st.on && restart());
    io.here.addEventListener('click', () => st.on && here());
    // While trying, the editor's keys are the try's: none reaches the editor, Escape included,
    // so that the author's selection is there after it.
    document.addEventListener('keydown', e => {
        if (!st.on || e.ctrlKey || e.metaKey || e.altKey)
            return;
        const act = { Escape: stop, r: restart, R: restart, Backspace: takeBack }[e.key];
        if (act || e.key in keys) {
            e.preventDefault();
            e.stopImmediatePropagation();
        }
        if (act)
            act();
        else if (e.key in keys)
            st.keys.push(keys[e.key]);
    }, true);
    // While trying, the picture takes swipes and clicks on corners, never the editor's drags.
    io.el.addEventListener('pointerdown', e => {
        if (!st.on)
            return;
        e.stopImmediatePropagation();
        e.preventDefault();
        st.swipe = { id: e.pointerId, x: e.clientX, y: e.clientY };
    }, true);
    io.el.addEventListener('pointerup', e => {
        if (!st.on || !st.swipe || st.swipe.id !== e.pointerId)
            return;
        e.stopImmediatePropagation();
        const dx = e.clientX - st.swipe.x, dy = e.clientY - st.swipe.y;
        st.swipe = null;
        if (Math.max(Math.abs(dx), Math.abs(dy)) < swipeFrom)
            return picked(e);
        st.keys.push(Math.abs(dx) > Math.abs(dy) ? (dx > 0 ? keys.ArrowRight : keys.ArrowLeft) : (dy > 0 ? keys.ArrowDown : keys.ArrowUp));
    }, true);
    io.el.addEventListener('pointermove', e => st.on && e.stopImmediatePropagation(), true);

    // A click near an obstacle's corner starts the try with the box resting there.
    function picked(e) {
        const b = io.el.getBoundingClientRect(), s = width / b.width;
        const p = [(e.clientX - b.left) * s, (e.clientY - b.top) * s];
        const near = io.corners()
            .map(c => ({ c, d: Math.hypot(c[0] - p[0], c[1] - p[1]) }))
            .filter(k => k.d <= cornerReach)
            .sort((a, b2) => a.d - b2.d)[0];
        if (near)
            start(io.textAt(near.c, st.from));
    }

    return { on: () => st.on, stop };
}
