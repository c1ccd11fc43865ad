// The level being edited, as plain data: the box, the obstacles and the exit, each [x, y, w, h]
// in the window's coordinates, and the level file's text written from them. Pieces are
// numbered as the checker numbers them: 0 the box, 1..20 obstacle k, 21 the exit. A level is
// never changed in place: every edit makes a new one, so that undo can keep the old.
import { fieldRange, obstacleLimit } from '../constants.mjs';
import { boxPiece, exitPiece, pieceName } from '../page/words.mjs';

export { boxPiece, exitPiece, obstacleLimit, pieceName };
// A piece's name at the start of a sentence: "Box", "Obstacle 3".
export const capitalName = p => pieceName(p)[0].toUpperCase() + pieceName(p).slice(1);
// The file's ranges, the reader's own (signed 16-bit x and y, unsigned 16-bit w and h).
export const range = fieldRange;
const fields = ['x', 'y', 'w', 'h'];

export function clampField(field, v) {
    const [lo, hi] = range[field];
    return Math.min(hi, Math.max(lo, Math.round(Number(v) || 0)));
}

export function clampRect(r) {
    return r.map((v, i) => clampField(fields[i], v));
}

// Level 1's layout, for a fresh page: Right, Up, Right.
export function starter() {
    return { box: [100, 450, 25, 25], obstacles: [[500, 450, 25, 25], [500, 200, 25, 25]], exit: [700, 200, 25, 25] };
}

// The level's file, one rectangle per line as the shipped levels are written.
export function textOf(l) {
    const line = r => r.join(' ') + '\n';
    return `${l.obstacles.length}\n${line(l.box)}${l.obstacles.map(line).join('')}${line(l.exit)}`;
}

// The level the checker's read() leaves: { n, patrat, obstacol: [entry 1, ...], iesire }.
export function fromRead(r) {
    return { box: [...r.patrat], obstacles: r.obstacol.slice(0, r.n).map(o => [...o]), exit: [...r.iesire] };
}

export function pieces(l) {
    return [boxPiece, ...l.obstacles.map((_, i) => i + 1), exitPiece];
}

export function rectOf(l, p) {
    if (p === boxPiece)
        return l.box;
    if (p === exitPiece)
        return l.exit;
    return l.obstacles[p - 1];
}

export function exists(l, p) {
    return p !== null && p !== undefined && rectOf(l, p) !== undefined;
}

export function withRect(l, p, r) {
    r = clampRect(r);
    if (p === boxPiece)
        return { ...l, box: r };
    if (p === exitPiece)
        return { ...l, exit: r };
    const obstacles = l.obstacles.slice();
    obstacles[p - 1] = r;
    return { ...l, obstacles };
}

// A new obstacle last, or why the game has no room for it.
export function withObstacle(l, r) {
    if (l.obstacles.length >= obstacleLimit)
        return { refused: `a level holds at most ${obstacleLimit} obstacles: the game reads no more than ${obstacleLimit}` };
    return { level: { ...l, obstacles: [...l.obstacles, clampRect(r)] }, piece: l.obstacles.length + 1 };
}

// What a change from level a to level b moved, added and removed, as lines an author reads: an
// obstacle in both at the same place is kept; one gone and one come of the same size, moved.
export function changes(a, b) {
    const at = r => `(${r[0]}, ${r[1]})`, size = r => `${r[2]} × ${r[3]}`;
    const same = (p, q) => p.join() === q.join();
    const said = [];
    for (const [p, name] of [[boxPiece, 'the box'], [exitPiece, 'the exit']]) {
        const r = rectOf(a, p), q = rectOf(b, p);
        if (!same(r, q))
            said.push(`${name} moved from ${at(r)} ${size(r)} to ${at(q)} ${size(q)}`);
    }
    const gone = a.obstacles.map((r, i) => ({ r, k: i + 1 })), come = b.obstacles.map((r, i) => ({ r, k: i + 1 }));
    for (let i = gone.length - 1; i >= 0; i--) {
        const j = come.findIndex(c => same(c.r, gone[i].r));
        if (j >= 0) {
            come.splice(j, 1);
            gone.splice(i, 1);
        }
    }
    for (let i = 0; i < gone.length;) {
        const j = come.findIndex(c => c.r[2] === gone[i].r[2] && c.r[3] === gone[i].r[3]);
        if (j < 0) {
            i++;
            continue;
        }
        said.push(`obstacle ${gone[i].k} moved from ${at(gone[i].r)} to ${at(come[j].r)}, now obstacle ${come[j].k}`);
        come.splice(j, 1);
        gone.splice(i, 1);
    }
    for (const g of gone)
        said.push(`obstacle ${g.k} at ${at(g.r)} ${size(g.r)} removed`);
    for (const c of come)
        said.push(`obstacle ${c.k} at ${at(c.r)} ${size(c.r)} added`);
    return said;
}
