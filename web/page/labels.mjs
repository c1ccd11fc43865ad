// The on-screen keys say what they do on the screen the game shows, by the game's own key
// tables (keyEffects, made from them at build time). A key that does nothing there is dimmed
// and says so to a screen reader.
import { keyEffects } from '../constants.mjs';

const words = { quit: 'quit', play: 'play', help: 'help', nextLevel: 'menu, next level', sameLevel: 'menu, same level', steer: 'steer' };

// buttons: the game keys' buttons, each with data-key, and a <small> for its effect where it
// has room for one (the arrows show theirs).
export function label(buttons, screen) {
    for (const b of buttons) {
        const key = b.dataset.key, effect = words[keyEffects[screen]?.[key]], small = b.querySelector('small');
        if (small)
            small.textContent = effect ?? '';
        b.classList.toggle('idle', !effect);
        b.setAttribute('aria-label', effect ? `${key}: ${effect}` : `${key}, does nothing here`);
    }
}
