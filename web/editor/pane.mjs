// The selected piece's number fields and the text pane beside the picture: each shows the level
// as it is, and a number or a text typed into them is a change of the level (edits.mjs).
import * as L from './level.mjs';

const $ = id => document.getElementById(id);
const fields = ['x', 'y', 'w', 'h'];
// Characters past which the text's lines are not wrapped: the browser wraps a text afresh on
// every key typed, in a long task for some hundreds of KiB.
const unwrappedFrom = 64 * 1024;

// io: { level(): the level shown, selected(): the piece selected or null, field(i, name,
// value): a number typed into the i-th field, typed(text): the text typed, its line ends as the
// file has them, crlf(): whether the file's lines end in CRLF }.
export function pane(io) {
    const text = $('text');

    function showFields() {
        const s = io.selected(), r = s === null ? null : L.rectOf(io.level(), s);
        $('selected').textContent = r ? L.capitalName(s) : 'Nothing selected';
        fields.forEach((f, i) => {
            const input = $(f);
            input.disabled = !r;
            if (document.activeElement !== input || !r)
                input.value = r ? r[i] : '';
        });
        $('delete').disabled = s === null || s === L.boxPiece || s === L.exitPiece;
    }

    // typed: the text as typed into the pane, left as it is. file: the file's name as shown.
    function showText(t, { typed = false, file }) {
        // The text pane shows every line end as a new line, as a browser's text box holds them.
        const shown = t.includes('\r') ? t.replace(/\r\n?/g, '\n') : t;
        if (!typed && text.value !== shown)
            text.value = shown;
        if ($('file-name').textContent !== file)
            $('file-name').textContent = file;
        const wrap = t.length > unwrappedFrom ? 'off' : 'soft';
        if (text.wrap !== wrap)
            text.wrap = wrap;
    }

    fields.forEach((f, i) => {
        const input = $(f);
        input.min = L.range[f][0];
        input.max = L.range[f][1];
        const apply = () => {
            if (input.value !== '' && Number.isFinite(Number(input.value)))
                io.field(i, f, input.value);
        };
        input.addEventListener('input', apply);
        input.addEventListener('change', () => {
            apply();
            showFields();
        });
    });
    text.addEventListener('input', () => io.typed(io.crlf() ? text.value.replace(/\n/g, '\r\n') : text.value));
    return { showFields, showText };
}
