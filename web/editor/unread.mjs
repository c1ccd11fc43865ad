// A text the game reads only in part: the picture cannot say which number a piece's move would
// change, so it changes nothing until the text is mended, or the author asks for it written
// afresh. The box that says where reading stops, its button that shows the word there, and the
// question before the text is written afresh.
import { textOf } from './level.mjs';
import { unreadable } from './text.mjs';
import { difference, said } from './difference.mjs';

const $ = id => document.getElementById(id);

// io: { shown(): the state shown, fields(text): the reader's (the checker's fields()), text: the
// text pane, write(text): the text written afresh, a step of the undo }.
export function readInPart(io) {
    // Where reading stops, when the game would read the text shown only in part; else null.
    const stop = () => (io.shown().whole === false ? unreadable(io.fields(io.shown().text)) : null);

    // asked: said as the answer to a change on the picture, which changed nothing.
    function show(asked = false) {
        const u = stop(), t = io.shown().text;
        const box = $('unread');
        box.hidden = !u;
        if (!u)
            return;
        const word = u.stop ? t.slice(...u.stop) : '';
        const line = u.stop ? t.slice(0, u.stop[0]).split('\n').length : t.split('\n').length;
        $('unread-why').textContent = (asked ? 'Nothing changed: ' : '') + (word
            ? `the game reads this text only up to “${word.length > 40 ? word.slice(0, 40) + '…' : word}” on line ${line}; mend it in the text to edit on the picture.`
            : `the text ends after ${u.taken} of the ${u.needed} numbers the level needs; add them to edit on the picture.`);
        box.classList.toggle('asked', asked);
    }

    function showWord() {
        const u = stop();
        if (!u)
            return;
        const t = io.shown().text;
        const [a, b] = u.stop || [t.length, t.length];
        io.text.focus();
        io.text.setSelectionRange(a, b);
    }

    // Written afresh from the picture, one rectangle per line: asked first, with every line that
    // changes shown, as the author's layout and words go for the numbers the game would keep.
    function rewrite() {
        const to = textOf(io.shown().level), from = io.shown().text;
        const d = difference(from, to);
        const gone = d.filter(c => c.sign === '-').length, come = d.filter(c => c.sign === '+').length;
        $('afresh-diff').textContent = said(d);
        $('afresh-count').textContent = `${gone} line${gone === 1 ? '' : 's'} of the text go, ${come} come in their place`;
        const box = $('afresh');
        box.returnValue = '';
        box.onclose = () => {
            if (box.returnValue === 'write' && io.shown().text === from)
                io.write(to);
        };
        box.showModal();
    }

    $('unread-show').addEventListener('click', showWord);
    $('unread-rewrite').addEventListener('click', rewrite);
    return { stop, show };
}
