// Editing with the mouse, a pen or a finger, through pointer events: a piece is selected and
// moved by dragging it, resized by its handles; a drag over the background draws out a new
// obstacle. The level changes live while a drag lasts and is handed over once at its end. A
// click that does not move picks the piece under the one selected, in turn.
import { gapOf, handleAt, piecesAt, width } from './view.mjs';
import { pieceName, pieces, withObstacle, withRect, rectOf } from './level.mjs';

export const grid = 25;
// A finger needs a wider reach than a mouse; both in screen pixels.
const reach = { mouse: 7, pen: 7, touch: 16 };
const drawFrom = 4;  // screen pixels a drag on the background must go before it draws
const guideFrom = 25; // level pixels within which another corner's row or column guides a drag

// el: the top layer over the picture. ed: { level(), selected(), snap(), editable(), select(p),
// live(level, p, guide), done(level, p), refused(why), small(box): a drag let go before it drew
// an obstacle as large as the box, zoom: zoom.mjs's, which two fingers pinch }.
export function gestures(el, ed) {
    let g = null;
    // The fingers down, and the pinch they make once there are two: two fingers zoom and pan,
    // never edit, until every one is lifted; a drag the first had begun is let go, the level
    // as it was.
    const two = { fingers: new Map(), pinch: null };
    const pinched = e => {
        if (e.pointerType !== 'touch' || !ed.zoom)
            return false;
        if (e.isPrimary) {
            two.fingers.clear();
            two.pinch = null;
        }
        two.fingers.set(e.pointerId, [e.clientX, e.clientY]);
        if (two.fingers.size === 2) {
            if (g) {
                const { before } = g;
                g = null;
                ed.live(before, null);
            }
            two.pinch = ed.zoom.pinch(...two.fingers.values());
        }
        return two.pinch !== null;
    };

    const scale = () => width / el.getBoundingClientRect().width;  // level pixels per screen pixel
    const at = e => {
        const b = el.getBoundingClientRect(), s = scale();
        return [(e.clientX - b.left) * s, (e.clientY - b.top) * s];
    };
    const snapped = v => ed.snap() ? Math.round(v / grid) * grid : Math.round(v);

    el.addEventListener('pointerdown', e => {
        if (pinched(e))
            return e.preventDefault();
        if (g || (e.pointerType === 'mouse' && e.button !== 0))
            return;
        e.preventDefault();
        el.focus({ preventScroll: true });
        const level = ed.level(), p = at(e), near = (reach[e.pointerType] || reach.mouse) * scale();
        const sel = ed.selected();
        const hd = sel !== null && rectOf(level, sel) ? handleAt(rectOf(level, sel), p, near, gapOf(scale())) : null;
        const under = piecesAt(level, p, near);
        if (hd) {
            g = { kind: 'resize', piece: sel, hd, from: rectOf(level, sel) };
        } else if (under.length) {
            // The piece selected keeps the click, so that a second one can reach the next below.
            const k = under.includes(sel) ? sel : under[0];
            ed.select(k);
            g = { kind: 'move', piece: k, from: rectOf(level, k), under, again: k === sel };
        } else {
            ed.select(null);
            g = { kind: 'draw', piece: null, corner: [snapped(p[0]), snapped(p[1])] };
        }
        Object.assign(g, { id: e.pointerId, start: p, before: level, level, now: level, moved: false, raw: -Infinity, at: p });
        el.setPointerCapture(e.pointerId);
    });

    // A drag follows the pointer as its moves come in, not at the next frame: raw moves no
    // closer than rawGap ms, and the frame's own move for a place they left out.
    const rawGap = 8;
    const follow = (e, raw) => {
        if (!g || e.pointerId !== g.id)
            return;
        if (raw && e.timeStamp - g.raw < rawGap)
            return;
        const p = at(e);
        if (g.moved && p[0] === g.at[0] && p[1] === g.at[1])
            return;
        if (raw)
            g.raw = e.timeStamp;
        g.at = p;
        drag(p);
    };
    el.addEventListener('pointermove', e => {
        if (!two.fingers.has(e.pointerId))
            return;
        two.fingers.set(e.pointerId, [e.clientX, e.clientY]);
        if (two.pinch && two.fingers.size === 2)
            two.pinch.move(...two.fingers.values());
    });
    const lifted = e => {
        two.fingers.delete(e.pointerId);
        if (!two.fingers.size)
            two.pinch = null;
    };
    el.addEventListener('pointerup', lifted);
    el.addEventListener('pointercancel', lifted);
    if ('onpointerrawupdate' in el)
        el.addEventListener('pointerrawupdate', e => follow(e, true));
    el.addEventListener('pointermove', e => follow(e, false));
    const drag = p => {
        const dx = p[0] - g.start[0], dy = p[1] - g.start[1];
        if (!g.moved && Math.hypot(dx, dy) / scale() < (g.kind === 'draw' ? drawFrom : 1))
            return;
        if (!g.moved && !ed.editable()) {
            g = null;
            return;
        }
        g.moved = true;
        let guide = null;
        if (g.kind === 'move') {
            const [x, y, w, h] = g.from;
            g.now = withRect(g.level, g.piece, [snapped(x + dx), snapped(y + dy), w, h]);
            guide = guideFor(g.now, g.piece);
        } else if (g.kind === 'resize') {
            g.now = withRect(g.level, g.piece, resized(g.from, g.hd, dx, dy, snapped));
        } else {
            const r = spanned(g.corner, [snapped(p[0]), snapped(p[1])]);
            // No obstacle smaller than the box: drawn out only once it is as large, and gone
            // again while the drag is back under that.
            if (!asLarge(r, g.before.box)) {
                if (g.piece !== null) {
                    g.level = g.now = g.before;
                    g.piece = null;
                    ed.select(null);
                    ed.live(g.before, null);
                }
                return;
            }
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
        ed.live(g.now, g.piece, guide);
    };

    const finish = e => {
        if (!g || e.pointerId !== g.id)
            return;
        const { now, piece, moved, again, under, kind, before } = g;
        g = null;
        if (kind === 'draw' && moved && piece === null)
            ed.small(before.box);
        else if (moved)
            ed.done(now, piece);
        else if (again && under.length > 1)
            ed.select(under[(under.indexOf(piece) + 1) % under.length]);
    };
    el.addEventListener('pointerup', finish);
    // The pointer says what a press would do: move a piece, resize it, or draw one.
    el.addEventListener('pointermove', e => {
        if (g || e.pointerType !== 'mouse')
            return;
        const level = ed.level(), p = at(e), near = reach.mouse * scale(), sel = ed.selected();
        const hd = sel !== null && rectOf(level, sel) ? handleAt(rectOf(level, sel), p, near, gapOf(scale())) : null;
        el.style.cursor = hd ? cursors[hd.name] : piecesAt(level, p, near).length ? 'move' : 'crosshair';
    });
    // A drag the browser takes away (a scroll, a second finger) leaves the level as it was.
    el.addEventListener('pointercancel', e => {
        if (!g || e.pointerId !== g.id)
            return;
        const { before } = g;
        g = null;
        ed.live(before, null);
    });
}

const asLarge = (r, box) => r[2] >= Math.max(1, box[2]) && r[3] >= Math.max(1, box[3]);

// The rectangle from one corner to the other, whichever way the drag went.
function spanned(a, b) {
    return [Math.min(a[0], b[0]), Math.min(a[1], b[1]), Math.abs(a[0] - b[0]), Math.abs(a[1] - b[1])];
}

// r with the handle's edges moved by (dx, dy), snapped; an edge dragged past the opposite one
// turns the rectangle over, as the pointer is then on the other side of it.
function resized(r, hd, dx, dy, snapped) {
    let [x0, y0] = r, x1 = r[0] + r[2], y1 = r[1] + r[3];
    if (hd.l) x0 = snapped(x0 + dx);
    if (hd.r) x1 = snapped(x1 + dx);
    if (hd.t) y0 = snapped(y0 + dy);
    if (hd.b) y1 = snapped(y1 + dy);
    return spanned([x0, y0], [x1, y1]);
}

const cursors = { nw: 'nwse-resize', se: 'nwse-resize', ne: 'nesw-resize', sw: 'nesw-resize', n: 'ns-resize', s: 'ns-resize', e: 'ew-resize', w: 'ew-resize' };

// The nearest row and the nearest column of another piece's corner within guideFrom pixels of the
// moved piece's corner, and the offset said as the author reads it.
export function guideFor(level, piece) {
    const [x, y] = rectOf(level, piece);
    let row = null, column = null;
    for (const k of pieces(level)) {
        if (k === piece)
            continue;
        const [ox, oy] = rectOf(level, k);
        const dy = y - oy, dx = x - ox;
        if (Math.abs(dy) <= guideFrom && (!row || Math.abs(dy) < Math.abs(row.off)))
            row = { row: true, at: oy, off: dy, piece: k };
        if (Math.abs(dx) <= guideFrom && (!column || Math.abs(dx) < Math.abs(column.off)))
            column = { row: false, at: ox, off: dx, piece: k };
    }
    const lines = [row, column].filter(Boolean);
    if (!lines.length)
        return null;
    const said = lines.map(l => `${l.off === 0 ? 'on' : `${Math.abs(l.off)} px off`} ${pieceName(l.piece)}'s ${l.row ? 'row' : 'column'}`);
    return { lines, said: said.join('; ') };
}
