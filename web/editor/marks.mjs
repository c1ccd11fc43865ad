// What levelcheck --picture draws over the level, drawn from the checker's sketch pixel for
// pixel as the picture has it: the way the box's corner travels, three pixels wide, the
// arrowheads, the crosses on loss lines, the numbered and lettered plates, and the magenta
// outline round each dead end. On a layer of its own, cleared each time.

const way = '#fff', plate = '#000', trap = '#f0f';

// Digits and the letters U, L, D, R, three by five, two pixels a dot.
const glyphs = {
    0: '111101101101111', 1: '010110010010111', 2: '111001111100111', 3: '111001111001111',
    4: '101101111001001', 5: '111100111001111', 6: '111100111101111', 7: '111001001010010',
    8: '111101111101111', 9: '111101111001111', U: '101101101101111', L: '100100100100111',
    D: '110101101101110', R: '110101110101101',
};
const dotSize = 2, glyphW = 3 * dotSize, glyphH = 5 * dotSize, gap = 2, margin = 2;
const plateW = text => text.length * (glyphW + gap) - gap + 2 * margin, plateH = glyphH + 2 * margin;

// Steps of each arrow, 0 Up, 1 Left, 2 Down, 3 Right.
const dx = [0, -1, 0, 1], dy = [-1, 0, 1, 0];

function block(ctx, x, y, w, h, colour) {
    ctx.fillStyle = colour;
    ctx.fillRect(x, y, w, h);
}

function outline(ctx, [x, y, rw, rh]) {
    const w = rw > 0 ? rw : 1, h = rh > 0 ? rh : 1;
    const x0 = x - 4, y0 = y - 4, x1 = x + w + 3, y1 = y + h + 3;
    block(ctx, x0, y0, x1 - x0 + 1, 2, trap);
    block(ctx, x0, y1 - 1, x1 - x0 + 1, 2, trap);
    block(ctx, x0, y0, 2, y1 - y0 + 1, trap);
    block(ctx, x1 - 1, y0, 2, y1 - y0 + 1, trap);
}

// Every pixel of a stretch in a row or a column, each a dot three pixels wide.
function line(ctx, { from: [x0, y0], to: [x1, y1] }) {
    block(ctx, Math.min(x0, x1) - 1, Math.min(y0, y1) - 1, Math.abs(x1 - x0) + 3, Math.abs(y1 - y0) + 3, way);
}

function arrowhead(ctx, { at: [x, y], arrow }) {
    for (let t = 0; t <= 14; t++) {
        const half = Math.trunc(7 * (14 - t) / 14);
        const cx = x + dx[arrow] * (6 + t), cy = y + dy[arrow] * (6 + t);
        for (let s = -half; s <= half; s++)
            block(ctx, cx + dy[arrow] * s, cy + dx[arrow] * s, 1, 1, way);
    }
}

function cross(ctx, [x, y]) {
    for (let t = -6; t <= 6; t++) {
        block(ctx, x + t - 1, y + t - 1, 3, 3, way);
        block(ctx, x + t - 1, y - t - 1, 3, 3, way);
    }
}

// A plate above and left of the corner, moved across a line where the window's edge is near.
function label(ctx, { at: [x, y], text }) {
    let px = x - 4 - plateW(text), py = y - 4 - plateH;
    if (px < 0)
        px = x + 4;
    if (py < 0)
        py = y + 4;
    block(ctx, px, py, plateW(text), plateH, plate);
    [...text].forEach((ch, k) => {
        const g = glyphs[ch] || '0'.repeat(15);
        const gx = px + margin + k * (glyphW + gap), gy = py + margin;
        for (let j = 0; j < 5; j++)
            for (let i = 0; i < 3; i++)
                if (g[j * 3 + i] === '1')
                    block(ctx, gx + i * dotSize, gy + j * dotSize, dotSize, dotSize, way);
    });
}

// In the picture's order, so that no later stretch of the way covers a mark.
export function drawMarks(ctx, sketch) {
    ctx.clearRect(0, 0, 800, 600);
    if (!sketch)
        return;
    sketch.dead_ends.forEach(r => outline(ctx, r));
    sketch.way.forEach(l => line(ctx, l));
    sketch.arrowheads.forEach(a => arrowhead(ctx, a));
    sketch.crosses.forEach(p => cross(ctx, p));
    sketch.labels.forEach(l => label(ctx, l));
}
