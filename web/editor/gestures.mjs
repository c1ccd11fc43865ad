// Editing with the mouse, a pen or a finger, through pointer events: a piece is selected and
// moved by dragging it, resized by its handles; a drag over the background draws out a new
// obstacle. The level changes live while a drag lasts and is handed over once at its end.
import { handleAt, pieceAt, width } from './view.mjs';
import { withObstacle, withRect, rectOf } from './level.mjs';

export const grid = 25;
// A finger needs a wider reach than a mouse; both in screen pixels.
const reach = { mouse: 7, pen: 7, touch: 16 };
const drawFrom = 4;  // screen pixels a drag on the background must go before it draws

// el: the top layer over the picture. ed: { level(), selected(), snap(), select(p),
// live(level, p), done(level, p), refused(why) }.
export function gestures(el, ed) {
    let g = null;

    const scale = () => width / el.getBoundingClientRect().width;  // level pixels per screen pixel
    const at = e => {
        const b = el.getBoundingClientRect(), s = scale();
        return [(e.clientX - b.left) * s, (e.clientY - b.top) * s];
    };
    const snapped = v => ed.snap() ? Math.round(v / grid) * grid : Math.round(v);

    el.addEventListener('pointerdown', e => {
        if (g || (e.pointerType === 'mouse' && e.button !== 0))
            return;
        e.preventDefault();
        el.focus({ preventScroll: true });
        const level = ed.level(), p = at(e), near = (reach[e.pointerType] || reach.mouse) * scale();
        const sel = ed.selected();
        const hd = sel !== null && rectOf(level, sel) ? handleAt(rectOf(level, sel), p, near) : null;
        if (hd) {
            g = { kind: 'resize', piece: sel, hd, from: rectOf(level, sel) };
        } else {
            const k = pieceAt(level, p, near);
            if (k !== null) {
                ed.select(k);
                g = { kind: 'move', piece: k, from: rectOf(level, k) };
            } else {
                ed.select(null);
                g = { kind: 'draw', piece: null, corner: [snapped(p[0]), snapped(p[1])] };
            }
        }
        Object.assign(g, { id: e.pointerId, start: p, before: level, level, now: level, moved: false });
        el.setPointerCapture(e.pointerId);
    });

    el.addEventListener('pointermove', e => {
        if (!g || e.pointerId !== g.id)
            return;
        const p = at(e), dx = p[0] - g.start[0], dy = p[1] - g.start[1];
        if (!g.moved && Math.hypot(dx, dy) / scale() < (g.kind === 'draw' ? drawFrom : 1))
            return;
        g.moved = true;
        if (g.kind === 'move') {
            const [x, y, w, h] = g.from;
            g.now = withRect(g.level, g.piece, [snapped(x + dx), snapped(y + dy), w, h]);
        } else if (g.kind === 'resize') {
            g.now = withRect(g.level, g.piece, resized(g.from, g.hd, dx, dy, snapped));
        } else {
            const r = spanned(g.corner, [snapped(p[0]), snapped(p[1])]);
            if (g.piece === null) {
                const added = withObstacle(g.level, r);
                if (added.refused) {
                    ed.refused(added.refused);
                    g = null;
                    return;
                }
                g.level = added.level;
                g.piece = added.piece;
                ed.select(g.piece);
            }
            g.now = withRect(g.level, g.piece, r);
        }
        ed.live(g.now, g.piece);
    });

    const finish = e => {
        if (!g || e.pointerId !== g.id)
            return;
        const { now, piece, moved } = g;
        g = null;
        if (moved)
            ed.done(now, piece);
    };
    el.addEventListener('pointerup', finish);
    // A drag the browser takes away (a scroll, a second finger) leaves the level as it was.
    el.addEventListener('pointercancel', e => {
        if (!g || e.pointerId !== g.id)
            return;
        const { before } = g;
        g = null;
        ed.live(before, null);
    });
}

// The rectangle from one corner to the other, whichever way the drag went.
function spanned(a, b) {
    return [Math.min(a[0], b[0]), Math.min(a[1], b[1]), Math.abs(a[0] - b[0]), Math.abs(a[1] - b[1])];
}

// r with the handle's edges moved by (dx, dy), snapped; an edge stops at the opposite one.
function resized(r, hd, dx, dy, snapped) {
    let [x0, y0] = r, x1 = r[0] + r[2], y1 = r[1] + r[3];
    if (hd.l) x0 = Math.min(snapped(x0 + dx), x1);
    if (hd.r) x1 = Math.max(snapped(x1 + dx), x0);
    if (hd.t) y0 = Math.min(snapped(y0 + dy), y1);
    if (hd.b) y1 = Math.max(snapped(y1 + dy), y0);
    return [x0, y0, x1 - x0, y1 - y0];
}
