// The level drawn as the game draws its first play frame (joker.jpg, then the obstacles, the
// box and the exit over them, in the window's 800 x 600 coordinates), and the editor's own
// marks on a layer above it: the selection with its handles, and the pieces a fairness rule
// warns about.
import { exitPiece, boxPiece, pieces, rectOf } from './level.mjs';

export const width = 800, height = 600;
const obstacleColour = 'rgb(156, 131, 139)', boxColour = 'rgb(233, 242, 48)', exitColour = 'rgb(224, 81, 70)';
const selectColour = '#3ad7ff', warnColour = '#ff9d1a';

const background = new Image();
export const backgroundReady = new Promise(resolve => {
    background.onload = () => resolve(true);
    background.onerror = () => resolve(false);
});
background.src = new URL('joker.jpg', import.meta.url).href;

// A fill as SDL's clips it to the window: canvas fills clip to the same pixels.
function fill(ctx, r, colour) {
    if (r[2] > 0 && r[3] > 0) {
        ctx.fillStyle = colour;
        ctx.fillRect(r[0], r[1], r[2], r[3]);
    }
}

// The first play frame of `level` into ctx, which is width x height in the level's pixels.
export function drawFrame(ctx, level) {
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, width, height);
    if (background.complete && background.naturalWidth)
        ctx.drawImage(background, 0, 0);
    for (const o of level.obstacles)
        fill(ctx, o, obstacleColour);
    fill(ctx, level.box, boxColour);
    fill(ctx, level.exit, exitColour);
}

// Handles: which edges of the rectangle each one moves, and where it sits.
export const handles = [
    { name: 'nw', l: 1, t: 1 }, { name: 'n', t: 1 }, { name: 'ne', r: 1, t: 1 }, { name: 'e', r: 1 },
    { name: 'se', r: 1, b: 1 }, { name: 's', b: 1 }, { name: 'sw', l: 1, b: 1 }, { name: 'w', l: 1 },
];
export function handlePoint(r, hd) {
    const [x, y, w, h] = r;
    return [hd.l ? x : hd.r ? x + w : x + w / 2, hd.t ? y : hd.b ? y + h : y + h / 2];
}

// The handle of r within `reach` level pixels of p, the nearest; null when none is. Inside a
// small piece the reach shrinks, so that its middle still moves it.
export function handleAt(r, p, reach) {
    const inside = p[0] >= r[0] && p[0] < r[0] + r[2] && p[1] >= r[1] && p[1] < r[1] + r[3];
    if (inside)
        reach = Math.min(reach, Math.min(r[2], r[3]) / 4);
    let best = null, bestD = Infinity;
    for (const hd of handles) {
        const [hx, hy] = handlePoint(r, hd);
        const d = Math.max(Math.abs(p[0] - hx), Math.abs(p[1] - hy));
        if (d <= reach && d < bestD) {
            best = hd;
            bestD = d;
        }
    }
    return best;
}

// The piece drawn on top at p: the exit, then the box, then the obstacles from the last.
// A piece smaller than 2 * reach is taken from a little around it, so that it can be caught.
export function pieceAt(level, p, reach) {
    const order = [exitPiece, boxPiece, ...pieces(level).filter(k => k !== boxPiece && k !== exitPiece).reverse()];
    for (const k of order) {
        const [x, y, w, h] = rectOf(level, k);
        const px = Math.max(0, reach - w / 2), py = Math.max(0, reach - h / 2);
        if (p[0] >= x - px && p[0] < x + w + px && p[1] >= y - py && p[1] < y + h + py)
            return k;
    }
    return null;
}

function outline(ctx, r, colour, px, dash = []) {
    ctx.save();
    ctx.strokeStyle = colour;
    ctx.lineWidth = 2 * px;
    ctx.setLineDash(dash.map(d => d * px));
    ctx.strokeRect(r[0] - px, r[1] - px, Math.max(r[2], 0) + 2 * px, Math.max(r[3], 0) + 2 * px);
    ctx.restore();
}

// The editor's marks; px is one screen pixel in level pixels, so that they keep their size
// however the picture is scaled.
export function drawOverlay(ctx, { level, selected, warned = [], px = 1 }) {
    ctx.clearRect(0, 0, width, height);
    for (const k of new Set(warned))
        if (rectOf(level, k))
            outline(ctx, rectOf(level, k), warnColour, px, [4, 3]);
    if (selected === null || !rectOf(level, selected))
        return;
    const r = rectOf(level, selected);
    outline(ctx, r, selectColour, px);
    const s = 4 * px;
    for (const hd of handles) {
        const [hx, hy] = handlePoint(r, hd);
        ctx.fillStyle = '#fff';
        ctx.fillRect(hx - s, hy - s, 2 * s, 2 * s);
        ctx.strokeStyle = selectColour;
        ctx.lineWidth = px;
        ctx.strokeRect(hx - s, hy - s, 2 * s, 2 * s);
    }
}
