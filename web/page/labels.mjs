// The on-screen keys say what they do on the screen the game shows, by the game's own rules:
// Backspace moves on from help and from play too, E quits only on the menu. A key that does
// nothing there is dimmed and says so to a screen reader.
const effects = {
    menu: { P: 'play', H: 'help', E: 'quit' },
    help: { Backspace: 'menu, next level' },
    play: { Backspace: 'menu, next level', Up: 'steer', Down: 'steer', Left: 'steer', Right: 'steer' },
    won: { Backspace: 'menu, next level' },
    lost: { Backspace: 'menu, same level' },
};

// buttons: the game keys' buttons, each with data-key, and a <small> for its effect where it
// has room for one (the arrows show theirs).
export function label(buttons, screen) {
    for (const b of buttons) {
        const key = b.dataset.key, effect = effects[screen]?.[key], small = b.querySelector('small');
        if (small)
            small.textContent = effect ?? '';
        b.classList.toggle('idle', !effect);
        b.setAttribute('aria-label', effect ? `${key}: ${effect}` : `${key}, does nothing here`);
    }
}
