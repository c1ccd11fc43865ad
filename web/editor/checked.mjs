// The checker's answers about the level shown: each text asked about once (quickly during a
// drag, in full where it is let go), and each answer brought to the page: the level as the
// checker clipped it, its marks, its lines (lines.mjs), less the warnings a text read only in
// part does not give.
import { showAnswer } from './lines.mjs';

const $ = id => document.getElementById(id);

// Answer a with only the warnings about what the game reads of its text, and how many are left
// out: one read only in part leaves the pieces past the word it stops at with the values they
// had before, none of them the author's.
export function onlyRead(a) {
    const r = a.read;
    if (!r || r.taken >= r.needed)
        return { answer: a, left: 0 };
    const given = p => p !== null && p !== undefined && p >= 0 && p < r.whole;
    const kept = a.fairness.filter(w => given(w.piece) && (!(w.other >= 0) || given(w.other)));
    return { answer: { ...a, fairness: kept }, left: a.fairness.length - kept.length };
}

// io: { send(text, quick): the text to the checker's workers, shown(): the state shown,
// trying(): whether Try it plays on the picture, draw(level): the level drawn as the checker
// clipped it, marks(m): the checker's marks drawn on their layer, overlay(): the overlay drawn
// again, linked: what the answer's links do (lines.mjs) }.
export function checked(io) {
    const c = {
        answer: null, // the last answer
        marks: null,  // the marks on their layer, as an answer brought them
        asked: null,  // the text last asked about
        quick: false, // and whether quickly
    };
    return {
        ask(text, quick) {
            if (text === c.asked && !(c.quick && !quick))
                return;
            c.asked = text;
            c.quick = quick;
            $('answer').dataset.state = 'pending';
            io.send(text, quick);
        },
        // The last answer when it is about this text, else null.
        about: text => (c.answer && c.answer.text === text ? c.answer : null),

        answered(a, busy) {
            const current = a.text === io.shown().text;
            $('answer').dataset.state = current && !busy && !a.quick ? 'current' : 'pending';
            if (a.error) {
                $('verdict').textContent = `The checker failed: ${a.error}`;
                $('verdict').className = 'unreadable';
                return;
            }
            const { answer, left } = onlyRead(a);
            $('unread-left').textContent = left ? ` ${left} warning${left > 1 ? 's' : ''} about the pieces past it, which the text does not give, ${left > 1 ? 'are' : 'is'} not shown.` : '';
            c.answer = a = answer;
            // The level as the checker's sketch has it, clipped as the game clips it.
            const clipped = { box: a.sketch.patrat, obstacles: a.sketch.obstacol, exit: a.sketch.iesire };
            if (current && !io.trying() && JSON.stringify(clipped) !== JSON.stringify(io.shown().level))
                io.draw(clipped);
            // The checker's own drawing of --picture's marks, where they lie; drawn again only
            // when they are others than those on the layer.
            if (a.marks !== c.marks) {
                io.marks(a.marks);
                c.marks = a.marks;
            }
            showAnswer(a, io.linked);
            io.overlay();
        },
    };
}
