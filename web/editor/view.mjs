// The level drawn as the game draws its first play frame (joker.jpg, then the obstacles, the
// box and the exit over them, in the window's 800 x 600 coordinates), and the editor's own
// marks on a layer above it: the selection with its handles, the pieces a fairness rule warns
// about, the obstacles' numbers, the near misses and tempting traps the checker measures, a
// drag's guide and a place an answer line names. The legend under the picture names each.
import { boxColour, exitColour, obstacleColour, windowHeight as height, windowWidth as width } from '../constants.mjs';
import { exitPiece, boxPiece, pieces, rectOf } from './level.mjs';

export { width, height };
export const colours = { select: '#3ad7ff', warn: '#ff9d1a', near: '#9dff5d', tempting: '#ff7ab0', guide: '#ffffff', place: '#ffffff' };
const selectColour = colours.select, warnColour = colours.warn;
const handleGap = 6;  // screen pixels between a piece and its handles, which leave its corner free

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
// Each handle sits outside the rectangle, gap level pixels off it, so that the top-left
// corner, the one point that counts in play, stays in view and moves the piece when dragged.
export function handlePoint(r, hd, gap = 0) {
    const [x, y, w, h] = r;
    return [hd.l ? x - gap : hd.r ? x + w + gap : x + w / 2, hd.t ? y - gap : hd.b ? y + h + gap : y + h / 2];
}

// The handle of r within `reach` level pixels of p, the nearest; null when none is or when p
// lies on the piece itself, which moves it.
export function handleAt(r, p, reach, gap = 0) {
    if (p[0] >= r[0] && p[0] < r[0] + r[2] && p[1] >= r[1] && p[1] < r[1] + r[3])
        return null;
    let best = null, bestD = Infinity;
    for (const hd of handles) {
        const [hx, hy] = handlePoint(r, hd, gap);
        const d = Math.max(Math.abs(p[0] - hx), Math.abs(p[1] - hy));
        if (d <= reach && d < bestD) {
            best = hd;
            bestD = d;
        }
    }
    return best;
}
export const gapOf = px => handleGap * px;

// The pieces at p, the one drawn on top first: the exit, then the box, then the obstacles from
// the last. A piece smaller than 2 * reach is taken from a little around it, so that it can be caught.
export function piecesAt(level, p, reach) {
    const order = [exitPiece, boxPiece, ...pieces(level).filter(k => k !== boxPiece && k !== exitPiece).reverse()];
    return order.filter(k => {
        const [x, y, w, h] = rectOf(level, k);
        const px = Math.max(0, reach - w / 2), py = Math.max(0, reach - h / 2);
        return p[0] >= x - px && p[0] < x + w + px && p[1] >= y - py && p[1] < y + h + py;
    });
}

function outline(ctx, r, colour, px, dash = []) {
    ctx.save();
    ctx.strokeStyle = colour;
    ctx.lineWidth = 2 * px;
    ctx.setLineDash(dash.map(d => d * px));
    ctx.strokeRect(r[0] - px, r[1] - px, Math.max(r[2], 0) + 2 * px, Math.max(r[3], 0) + 2 * px);
    ctx.restore();
}

// A label's text in a dark box: at(w, h) is where its box would go, which is held inside the
// window and moved the least way off every box in `clear` (the selected piece's handles), so
// that a handle never covers a number or an offset, however small the piece is on the screen.
function label(ctx, text, colour, px, at, clear = []) {
    ctx.save();
    ctx.font = `${12 * px}px sans-serif`;
    ctx.textBaseline = 'top';
    const w = ctx.measureText(text).width + 4 * px, h = 14 * px;
    const [left, top] = clearOf(at(w, h), w, h, clear);
    ctx.fillStyle = 'rgba(0, 0, 0, 0.75)';
    ctx.fillRect(left, top, w, h);
    ctx.fillStyle = colour;
    ctx.fillText(text, left + 2 * px, top + px);
    ctx.restore();
}

// The place for a w x h box nearest [x, y], within the window, that meets none of the boxes
// [left, top, right, bottom] in clear: its edges tried against theirs, and the window's.
function clearOf([x, y], w, h, clear) {
    const inside = ([l, t]) => [Math.max(0, Math.min(width - w, l)), Math.max(0, Math.min(height - h, t))];
    const meets = ([l, t]) => clear.some(b => l < b[2] && l + w > b[0] && t < b[3] && t + h > b[1]);
    const first = inside([x, y]);
    if (!meets(first))
        return first;
    const lefts = [x, 0, width - w, ...clear.flatMap(b => [b[2], b[0] - w])];
    const tops = [y, 0, height - h, ...clear.flatMap(b => [b[3], b[1] - h])];
    let best = first, bestD = Infinity;
    for (const l of lefts)
        for (const t of tops) {
            const p = inside([l, t]), d = (p[0] - x) ** 2 + (p[1] - y) ** 2;
            if (d < bestD && !meets(p)) {
                best = p;
                bestD = d;
            }
        }
    return best;
}

function segment(ctx, a, b, colour, px, dash = []) {
    ctx.save();
    ctx.strokeStyle = colour;
    ctx.lineWidth = 2 * px;
    ctx.setLineDash(dash.map(d => d * px));
    ctx.beginPath();
    ctx.moveTo(a[0], a[1]);
    ctx.lineTo(b[0], b[1]);
    ctx.stroke();
    ctx.restore();
}

// What the checker measures and the lines only say: each near miss on the way, from the corner
// slid past to the box's line; each tempting trap, from its place to the exit's row or column.
function measured(ctx, level, m, px, clear) {
    for (const p of m.passes.filter(p => p.kind === 1)) {
        const o = level.obstacles[p.obstacle - 1];
        if (!o)
            continue;
        const across = p.arrow === 1 || p.arrow === 3;
        const to = across ? [o[0], o[1] - p.offset] : [o[0] - p.offset, o[1]];
        segment(ctx, [o[0], o[1]], to, colours.near, px);
        // Beside the box's line, away from the obstacle's own number.
        label(ctx, `${Math.abs(p.offset)} px`, colours.near, px, w => [Math.min(o[0], to[0]) - 3 * px - w, Math.min(o[1], to[1]) - 16 * px], clear);
    }
    for (const t of m.tempting) {
        const [x, y] = t.at;
        const to = t.row ? [x, level.exit[1]] : [level.exit[0], y];
        segment(ctx, [x, y], to, colours.tempting, px, [5, 3]);
        ctx.strokeStyle = colours.tempting;
        ctx.lineWidth = 2 * px;
        ctx.strokeRect(x - 4 * px, y - 4 * px, 8 * px, 8 * px);
        label(ctx, `trap ${t.offset} px off`, colours.tempting, px, () => [x + 6 * px, y - 16 * px], clear);
    }
}

// A drag's guides: the rows and columns of the corners near the piece's, across the window.
function guides(ctx, guide, px) {
    for (const g of guide.lines) {
        const a = g.row ? [0, g.at] : [g.at, 0], b = g.row ? [width, g.at] : [g.at, height];
        segment(ctx, a, b, colours.guide, px, [6, 4]);
    }
}

// What each layer of marks shows now, so that the same marks are not drawn again: a drag
// draws them on its move and again, mostly alike, with the move's answer.
const layers = { drawn: new WeakMap() };

export function clearOverlay(ctx) {
    ctx.clearRect(0, 0, width, height);
    layers.drawn.delete(ctx);
}

// The editor's marks; px is one screen pixel in level pixels, so that they keep their size
// however the picture is scaled.
export function drawOverlay(ctx, { level, selected, warned = [], px = 1, numbers = true, measures = null, guide = null, place = null }) {
    const m = measures && measures.read ? { passes: measures.passes.filter(p => p.kind === 1), tempting: measures.tempting } : null;
    const key = JSON.stringify([level, selected, [...new Set(warned)], px, numbers, m && (m.passes.length || m.tempting.length) ? m : null,
        guide && guide.lines, place]);
    if (layers.drawn.get(ctx) === key)
        return;
    layers.drawn.set(ctx, key);
    ctx.clearRect(0, 0, width, height);
    const r = selected === null ? null : rectOf(level, selected);
    const handled = r ? handleBoxes(r, px) : [];
    // What a handle's box must leave clear around it: its stroke's half and a pixel.
    const clear = handled.map(([hx, hy, s]) => [hx - s - 1.5 * px, hy - s - 1.5 * px, hx + s + 1.5 * px, hy + s + 1.5 * px]);
    if (m)
        measured(ctx, level, m, px, clear);
    for (const k of new Set(warned))
        if (rectOf(level, k))
            outline(ctx, rectOf(level, k), warnColour, px, [4, 3]);
    if (numbers)
        level.obstacles.forEach((o, i) => {
            const right = o[0] + Math.max(o[2], 0) + 2 * px, wide = right + 20 * px > width;
            label(ctx, String(i + 1), '#fff', px, w => [wide ? o[0] - 2 * px - w : right, o[1]], clear);
        });
    if (guide)
        guides(ctx, guide, px);
    if (place) {
        ctx.save();
        for (const [c, w] of [['#000', 5], [colours.place, 2]]) {
            ctx.strokeStyle = c;
            ctx.lineWidth = w * px;
            ctx.beginPath();
            ctx.arc(place[0], place[1], 12 * px, 0, 2 * Math.PI);
            ctx.stroke();
        }
        ctx.restore();
    }
    if (!r)
        return;
    outline(ctx, r, selectColour, px);
    for (const [hx, hy, s] of handled) {
        ctx.fillStyle = '#fff';
        ctx.fillRect(hx - s, hy - s, 2 * s, 2 * s);
        ctx.strokeStyle = selectColour;
        ctx.lineWidth = px;
        ctx.strokeRect(hx - s, hy - s, 2 * s, 2 * s);
    }
}

// Each handle of r as drawn: its middle and half its side, in level pixels.
function handleBoxes(r, px) {
    return handles.map(hd => [...handlePoint(r, hd, gapOf(px)), 4 * px]);
}
