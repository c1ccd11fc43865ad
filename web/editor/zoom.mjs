// Zoom, for placing a piece on a small screen: the picture drawn up to `most` times the size
// that fits, in a window over it that pans. Nothing of the level changes: a drag reads the
// pointer against the picture's place on the screen, so at zoom z a finger moves a piece by the
// level pixels it covered over z. Two fingers pinch and pan (gestures.mjs hands them over); the
// buttons zoom about the selected piece, or the middle of what is shown; a wheel pans.
import { width, height } from './view.mjs';

export const most = 8;
const sharpest = 4;  // the most times over its 800 x 600 the marks' canvas is drawn, for sharp text

// els: { view: the window, which scrolls; picture: what it holds, the canvases; overlay: the
// marks' canvas; tools: the buttons, [data-zoom] "in", "out" or "fit"; said: where the zoom is
// said }. io: { selected(): the selected piece's rectangle, or null; changed(): after a zoom }.
export function zoomer({ view, picture, overlay, tools, said }, io) {
    const zoomed = { z: 1, sharp: 1 };
    const mid = (a, b) => [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2];
    const apart = (a, b) => Math.hypot(b[0] - a[0], b[1] - a[1]);
    // The level's point under a point of the page, in CSS pixels from the viewport.
    const levelAt = p => {
        const b = picture.getBoundingClientRect(), s = width / b.width;
        return [(p[0] - b.left) * s, (p[1] - b.top) * s];
    };
    const middle = () => {
        const b = view.getBoundingClientRect();
        return [b.left + b.width / 2, b.top + b.height / 2];
    };

    // Zoom z, with the level's point `at` under the page's point `on` as far as the window's
    // edges let it be.
    function set(z, on = middle(), at = levelAt(on)) {
        z = Math.min(most, Math.max(1, z));
        zoomed.z = z;
        picture.style.width = z === 1 ? '' : `${z * 100}%`;
        view.toggleAttribute('data-zoomed', z > 1);
        const b = view.getBoundingClientRect(), s = picture.getBoundingClientRect().width / width;
        view.scrollLeft = z === 1 ? 0 : at[0] * s - (on[0] - b.left);
        view.scrollTop = z === 1 ? 0 : at[1] * s - (on[1] - b.top);
        const sharp = Math.min(sharpest, Math.ceil(z));
        if (sharp !== zoomed.sharp) {
            zoomed.sharp = sharp;
            overlay.width = width * sharp;
            overlay.height = height * sharp;
            overlay.getContext('2d').setTransform(sharp, 0, 0, sharp, 0, 0);
        }
        tell();
        io.changed();
    }
    const tell = () => {
        said.textContent = `× ${+zoomed.z.toFixed(1)}`;
        tools.querySelector('[data-zoom="in"]').disabled = zoomed.z === most;
        for (const how of ['out', 'fit'])
            tools.querySelector(`[data-zoom="${how}"]`).disabled = zoomed.z === 1;
    };

    tools.addEventListener('click', e => {
        const how = e.target.closest('[data-zoom]')?.dataset.zoom;
        const r = io.selected();
        if (how === 'in')
            set(zoomed.z * 2, middle(), r ? [r[0] + r[2] / 2, r[1] + r[3] / 2] : levelAt(middle()));
        else if (how === 'out')
            set(zoomed.z / 2);
        else if (how === 'fit')
            set(1);
    });
    tell();

    return {
        // Two fingers down at a and b: as they move, the picture is zoomed by how far apart
        // they are and the level's point between them stays between them.
        pinch(a, b) {
            const from = { z: zoomed.z, d: apart(a, b) || 1, at: levelAt(mid(a, b)) };
            return { move: (a, b) => set(from.z * apart(a, b) / from.d, mid(a, b), from.at) };
        },
    };
}
