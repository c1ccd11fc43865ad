// Which lines one text changes in another, for the author to read before a text is replaced:
// the lines of the longest run the two share kept, the others said as gone or come, with their
// line numbers. A tab and a line's end that the eye would miss are shown.
const shown = l => l === '' ? '(blank)' : l.replace(/\t/g, '⇥').replace(/\r$/, '␍').replace(/ +$/, s => '·'.repeat(s.length));

// [{ sign: '-' or '+', line, text }] in the order the lines stand.
export function difference(a, b) {
    const x = a.split('\n'), y = b.split('\n');
    // A text's last line end leaves an empty last "line": no line of its own.
    if (x.at(-1) === '' && x.length > 1) x.pop();
    if (y.at(-1) === '' && y.length > 1) y.pop();
    const n = x.length, m = y.length;
    // How many lines x[i..] and y[j..] share at most, row by row from the end.
    const w = m + 1, run = new Uint32Array((n + 1) * w);
    for (let i = n - 1; i >= 0; i--)
        for (let j = m - 1; j >= 0; j--)
            run[i * w + j] = x[i] === y[j] ? run[(i + 1) * w + j + 1] + 1 : Math.max(run[(i + 1) * w + j], run[i * w + j + 1]);
    const out = [];
    let i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && x[i] === y[j]) {
            i++;
            j++;
        } else if (j >= m || (i < n && run[(i + 1) * w + j] >= run[i * w + j + 1])) {
            out.push({ sign: '-', line: i + 1, text: x[i++] });
        } else {
            out.push({ sign: '+', line: j + 1, text: y[j++] });
        }
    }
    return out;
}

// The same as lines to read: "- 3: 400  100 25 25".
export const said = d => d.map(c => `${c.sign} ${c.line}: ${shown(c.text)}`).join('\n');
