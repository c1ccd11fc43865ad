// The game by touch: the on-screen keys send their key's press when touched and its release
// when let go (so holding P darkens the menu as holding the key does), and a swipe anywhere in
// the game's band is an arrow, pressed when the finger has moved far enough and released when
// it lifts. Where `onward()` says so (the won and lost pages), a tap or a swipe is Backspace.
import { send } from './keys.mjs';
import { swipeArrow } from './swipe.mjs';

function pad(buttons) {
    for (const b of buttons) {
        const key = b.dataset.key;
        let down = null;  // the pointer holding this key
        const release = () => {
            if (down === null)
                return;
            down = null;
            b.classList.remove('down');
            send(key, false);
        };
        b.addEventListener('pointerdown', e => {
            e.preventDefault();  // no focus, no text selection, no mouse events after it
            if (down !== null)
                return;
            down = e.pointerId;
            b.setPointerCapture(e.pointerId);
            b.classList.add('down');
            send(key, true);
        });
        b.addEventListener('pointerup', release);
        b.addEventListener('pointercancel', release);
        b.addEventListener('lostpointercapture', release);
        // A long press must not open the browser's menu.
        b.addEventListener('contextmenu', e => e.preventDefault());
        // Enter or Space on the button, with the keyboard: one press and release.
        b.addEventListener('click', e => {
            if (e.detail === 0) {
                send(key, true);
                send(key, false);
            }
        });
    }
}

// The page's own controls over the game take their taps themselves.
const control = e => e.target instanceof Element && e.target.closest('button, a, input, select, .panel');

function swipes(stage, onward) {
    let start = null;  // { id, x, y, arrow }
    stage.addEventListener('pointerdown', e => {
        if (e.pointerType === 'mouse' || start !== null || control(e))
            return;
        start = { id: e.pointerId, x: e.clientX, y: e.clientY, arrow: null };
    });
    stage.addEventListener('pointermove', e => {
        if (start === null || e.pointerId !== start.id || start.arrow)
            return;
        const arrow = swipeArrow(e.clientX - start.x, e.clientY - start.y);
        if (!arrow)
            return;
        start.arrow = onward() ? 'Backspace' : arrow;
        send(start.arrow, true);
    });
    const lift = e => {
        if (start === null || e.pointerId !== start.id)
            return;
        if (start.arrow)
            send(start.arrow, false);
        else if (e.type === 'pointerup' && onward()) {
            send('Backspace', true);
            send('Backspace', false);
        }
        start = null;
    };
    stage.addEventListener('pointerup', lift);
    stage.addEventListener('pointercancel', lift);
}

export function touch(band, buttons, onward = () => false) {
    pad(buttons);
    swipes(band, onward);
}
