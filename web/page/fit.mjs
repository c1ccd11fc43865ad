// The game scaled to the room it has: the largest 4:3 stage that fits the well, in whole
// device pixels, redone whenever the well or the device pixel ratio changes.
import { windowHeight as h0, windowWidth as w0 } from '../constants.mjs';

export { w0, h0 };  // the game's window

export function fit(stage, well) {
    let ratio;
    function size() {
        const dpr = window.devicePixelRatio || 1;
        const room = well.getBoundingClientRect();
        const scale = Math.min(room.width / w0, room.height / h0);
        const w = Math.max(1, Math.floor(w0 * scale * dpr)), h = Math.floor(w * h0 / w0);
        stage.style.width = `${w / dpr}px`;
        stage.style.height = `${h / dpr}px`;
        stage.classList.toggle('sharp', w >= w0);
        if (dpr !== ratio) {
            ratio = dpr;
            matchMedia(`(resolution: ${dpr}dppx)`).addEventListener('change', size, { once: true });
        }
    }
    new ResizeObserver(size).observe(well);
    size();
}
