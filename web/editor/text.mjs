// Changes on the picture made in the author's own text: only the numbers a change moves are
// written, where they stand, so that the layout, notes after the exit and obstacles past the
// 20 the game keeps stay as typed. Where each number lies comes from the game's own reader
// (the checker's fields()); a text it reads only in part is not changed here at all.
import { exitPiece, obstacleLimit, rectOf } from './level.mjs';

// Where the number filling the piece's x, y, w or h (i, 0 to 3) lies in the text, as the checker
// says what each number fills; undefined where the text does not give it.
const spanOf = (f, piece, i) => f.spans[f.of.findIndex(([p, c]) => p === piece && c === i)];

// Whether the text can be changed on the picture: null when it can, else where reading stops.
export function unreadable(f) {
    return f.taken < f.needed ? { stop: f.stop, taken: f.taken, needed: f.needed } : null;
}

// Replacements [start, end, with], applied from the last so that offsets stay good.
function applied(text, edits) {
    for (const [a, b, w] of edits.sort((p, q) => q[0] - p[0]))
        text = text.slice(0, a) + w + text.slice(b);
    return text;
}

// The text with the piece's rectangle now r: each of its four numbers rewritten only where it
// changed (a "+25" or "025" left as it is when its value stays).
export function moved(text, f, before, piece, r) {
    const old = rectOf(before, piece);
    const edits = [];
    for (let i = 0; i < 4; i++)
        if (old[i] !== r[i] && spanOf(f, piece, i))
            edits.push([...spanOf(f, piece, i), String(r[i])]);
    return applied(text, edits);
}

// A new obstacle after the last one the count gives, its line before the exit's; the count one
// more. Refused when the count already gives the game's most.
export function added(text, f, r) {
    if (f.count >= obstacleLimit)
        return { refused: `a level holds at most ${obstacleLimit} obstacles: the game reads no more than ${obstacleLimit}` +
                 (f.count > obstacleLimit ? ` (the count is ${f.count})` : '') };
    const exit = spanOf(f, exitPiece, 0)[0];
    const lineStart = text.lastIndexOf('\n', exit - 1) + 1;
    const indent = text.slice(lineStart, exit);
    // The exit on a line of its own: the obstacle gets a line of its own above it, indented alike.
    const insert = /^[ \t]*$/.test(indent) ? `${r.join(' ')}\n${indent}` : `${r.join(' ')} `;
    return { text: applied(text, [[f.spans[0][0], f.spans[0][1], String(Math.max(f.count, 0) + 1)], [exit, exit, insert]]) };
}

// The text without obstacle k: its four numbers gone, with its line when nothing else is left on
// it, and the count one less.
export function removed(text, f, k) {
    let a = spanOf(f, k, 0)[0], b = spanOf(f, k, 3)[1];
    const lineStart = text.lastIndexOf('\n', a - 1) + 1;
    let lineEnd = text.indexOf('\n', b);
    if (lineEnd < 0)
        lineEnd = text.length;
    if (/^[ \t]*$/.test(text.slice(lineStart, a)) && /^[ \t\r]*$/.test(text.slice(b, lineEnd))) {
        a = lineStart;
        b = Math.min(lineEnd + 1, text.length);
    } else {
        while (b < text.length && (text[b] === ' ' || text[b] === '\t'))
            b++;
    }
    return applied(text, [[f.spans[0][0], f.spans[0][1], String(f.count - 1)], [a, b, '']]);
}
