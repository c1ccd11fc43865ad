// The editor's keys: Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo (Cmd on a Mac), wherever the
// focus is; out of the text and the number fields, the arrows nudge the selection by a pixel
// (with Shift by the grid's step), Delete and Backspace delete it, Escape lets it go, and Tab on
// the picture goes through the pieces. While a level is tried, the try has the keys (tryout.mjs).

// What a key does: ['undo'], ['redo'], ['nudge', dx, dy], ['delete'], ['escape'], ['tab', back],
// or null. k: { key, shiftKey, ctrlKey, metaKey, altKey } as a keydown has them; typing: the
// key goes into a text or a number; onPicture: the picture has the focus; selected: a piece is;
// step: the grid's, a nudge's with Shift.
export function action(k, { typing = false, onPicture = false, selected = false, step = 1 } = {}) {
    const mod = k.ctrlKey || k.metaKey;
    if (mod && !k.altKey && (k.key === 'z' || k.key === 'Z'))
        return [k.shiftKey ? 'redo' : 'undo'];
    if (mod && !k.altKey && (k.key === 'y' || k.key === 'Y'))
        return ['redo'];
    if (typing || mod || k.altKey)
        return null;
    const by = k.shiftKey ? step : 1;
    const arrows = { ArrowLeft: [-by, 0], ArrowRight: [by, 0], ArrowUp: [0, -by], ArrowDown: [0, by] };
    if (arrows[k.key])
        return selected ? ['nudge', ...arrows[k.key]] : null;
    if (k.key === 'Delete' || k.key === 'Backspace')
        return ['delete'];
    if (k.key === 'Escape')
        return ['escape'];
    if (k.key === 'Tab' && onPicture)
        return ['tab', k.shiftKey];
    return null;
}

const typingIn = t => t instanceof HTMLTextAreaElement || (t instanceof HTMLInputElement && !['checkbox', 'button', 'file'].includes(t.type));

// on: { idle(): whether the keys are the editor's, selected(), undo(), redo(), nudge(dx, dy),
// delete(), escape(), tab(back): whether it moved (past the last piece, Tab goes on out of the
// picture) }; picture: the picture's element; step: the grid's.
export function keyboard(picture, step, on) {
    document.addEventListener('keydown', e => {
        if (!on.idle())
            return;
        const a = action(e, { typing: typingIn(e.target), onPicture: e.target === picture, selected: on.selected(), step });
        if (!a || (a[0] === 'tab' && !on.tab(a[1])))
            return;
        // Escape does what it does too: it closes a dialog open.
        if (a[0] !== 'escape')
            e.preventDefault();
        if (a[0] !== 'tab')
            on[a[0]](...a.slice(1));
    });
}
