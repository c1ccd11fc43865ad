// The keyboard between the page and the game. The game takes every key from the document (the
// runtime listens there), except Tab and Shift+Tab, which move through the page's controls, R,
// the page's restart, and keys typed on a control. The game never switches key repeat on: a
// held key is one press and one release, so the browser's repeats, and a second press of a key
// already down, stop here too.

// The keys the game knows, as a keyboard's events give them: key, code and keyCode (the
// runtime reads the last).
export const gameKeys = {
    P: ['p', 'KeyP', 80], H: ['h', 'KeyH', 72], E: ['e', 'KeyE', 69],
    Backspace: ['Backspace', 'Backspace', 8], Escape: ['Escape', 'Escape', 27],
    Up: ['ArrowUp', 'ArrowUp', 38], Down: ['ArrowDown', 'ArrowDown', 40],
    Left: ['ArrowLeft', 'ArrowLeft', 37], Right: ['ArrowRight', 'ArrowRight', 39],
};

const filter = { canvas: null };  // the game's, once keyboard() has set the filter up

// A control of the page has the key: a button, a field, a link; or a modal dialog, wherever the
// focus is, its Escape closing it.
function forPage(target) {
    if (document.querySelector('dialog:modal'))
        return true;
    return target instanceof Element && target !== filter.canvas && target.closest('input, button, a, select, textarea, label');
}

const plain = e => !e.ctrlKey && !e.metaKey && !e.altKey;

// Sets the filter up; `restart` is called for R.
export function keyboard(game, { restart }) {
    filter.canvas = game;
    const held = new Set();
    window.addEventListener('keydown', e => {
        if (forPage(e.target) || e.key === 'Tab') {
            e.stopImmediatePropagation();
            return;
        }
        if (e.code === 'KeyR' && plain(e) && !e.shiftKey) {
            e.preventDefault();
            e.stopImmediatePropagation();
            if (!e.repeat)
                restart();
            return;
        }
        // No key scrolls the page or goes back; the browser keeps its shortcuts and F keys.
        if (plain(e) && !/^F\d+$/.test(e.key))
            e.preventDefault();
        if (document.activeElement !== filter.canvas)
            filter.canvas.focus({ preventScroll: true });
        if (e.repeat || held.has(e.code)) {
            e.stopImmediatePropagation();
            return;
        }
        held.add(e.code);
    }, true);
    window.addEventListener('keyup', e => {
        held.delete(e.code);
        if (forPage(e.target) || e.key === 'Tab' || e.code === 'KeyR')
            e.stopImmediatePropagation();
    }, true);
    window.addEventListener('keypress', e => {
        if (forPage(e.target))
            e.stopImmediatePropagation();
    }, true);
    // Releases are lost while the page has no focus; the game is told of them on the way out.
    window.addEventListener('blur', () => held.clear());
    // A click outside the page's controls gives the game the keyboard back.
    document.addEventListener('mousedown', e => {
        if (!forPage(e.target)) {
            e.preventDefault();
            filter.canvas.focus({ preventScroll: true });
        }
    });
}

// A key of gameKeys pressed (down true) or released, as the keyboard would send it, through
// the same filter.
export function send(name, down) {
    const [key, code, keyCode] = gameKeys[name];
    const e = new KeyboardEvent(down ? 'keydown' : 'keyup', { key, code, bubbles: true, cancelable: true });
    // The runtime reads keyCode, which a made event does not carry by itself.
    Object.defineProperty(e, 'keyCode', { value: keyCode });
    Object.defineProperty(e, 'which', { value: keyCode });
    filter.canvas.dispatchEvent(e);
}
