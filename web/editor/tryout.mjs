// "Try it": the level played on the editor's picture by the game's own rules, the checker's
// steer and step compiled with the game, at the game page's pace (frames a second from the
// same header); arrow keys or swipes, until "Won in N moves" or "Lost"; Escape goes back.
import { frameRate, mostBehind } from '../constants.mjs';

const keys = { ArrowUp: 0, ArrowLeft: 1, ArrowDown: 2, ArrowRight: 3 };  // the checker's arrows
const swipeFrom = 24;   // screen pixels a finger must travel to be a swipe

// io: { checker(), text(), draw(box), overlay(), say(why), begin(), back(), el, button }
export function tryout(io) {
    const st = { on: false, box: null, r: null, keys: [], moves: 0, owed: 0, at: 0, frame: 0, swipe: null };

    const said = () => {
        if (st.r.outcome === 1)
            io.say(`Won in ${st.moves} move${st.moves === 1 ? '' : 's'}. Escape goes back to editing.`);
        else if (st.r.outcome === 2)
            io.say('Lost. Escape goes back to editing.');
    };
    // Drawn, and told on the picture's element for whoever reads the page: on, resting, won, lost.
    const show = () => {
        io.draw([st.r.x, st.r.y, st.box[2], st.box[3]]);
        io.el.dataset.tried = ['', 'won', 'lost'][st.r.outcome] || (st.r.moving ? 'moving' : 'resting');
        io.el.dataset.moves = st.moves;
    };

    function start() {
        const c = io.checker();
        if (!c)
            return;
        st.on = true;
        st.r = c.tryStart(io.text());
        st.box = c.read(io.text()).patrat;
        Object.assign(st, { keys: [], moves: 0, owed: 0, at: performance.now() });
        io.begin();
        io.overlay();
        io.button.textContent = 'Back to editing';
        io.button.setAttribute('aria-pressed', 'true');
        document.body.dataset.trying = 'true';
        show();
        io.say(document.body.dataset.pointer === 'touch'
            ? 'Trying the level: swipe to slide the box; the first move is free. Tap "Back to editing" to edit.'
            : 'Trying the level: the arrow keys slide the box; the first move is free. Escape goes back to editing.');
        said();
        st.frame = requestAnimationFrame(run);
    }

    function stop() {
        st.on = false;
        cancelAnimationFrame(st.frame);
        io.button.textContent = 'Try it';
        io.button.setAttribute('aria-pressed', 'false');
        delete document.body.dataset.trying;
        delete io.el.dataset.tried;
        io.say();
        io.back();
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
            if (!was.moving && (st.r.moving || st.r.outcome !== 0 || st.r.x !== was.x || st.r.y !== was.y))
                st.moves++;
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
    document.addEventListener('keydown', e => {
        if (!st.on)
            return;
        if (e.key === 'Escape') {
            e.preventDefault();
            stop();
        } else if (e.key in keys) {
            e.preventDefault();
            st.keys.push(keys[e.key]);
        }
    }, true);
    // While trying, the picture takes swipes, never the editor's drags.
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
            return;
        st.keys.push(Math.abs(dx) > Math.abs(dy) ? (dx > 0 ? keys.ArrowRight : keys.ArrowLeft) : (dy > 0 ? keys.ArrowDown : keys.ArrowUp));
    }, true);
    io.el.addEventListener('pointermove', e => st.on && e.stopImmediatePropagation(), true);

    return { on: () => st.on, stop };
}
