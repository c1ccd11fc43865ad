// Asks the checker's workers about level texts. Two workers, so that a drag's newest place never
// waits for the answer about the one before it; when both are busy, a newer text replaces any that
// waits, so a drag asks only about where the piece is now. An answer older than one already
// given is dropped. A quick question (a drag's) leaves out the random player's games. Each
// worker's last marks are kept here, for its answers that bring the same again; an answer's
// marks are { bitmap, at }, the page's to draw but not to close.
const workers = 2;

export function answerer(answered) {
    const questions = { asked: 0, shown: 0, waiting: null, pool: [] };
    const send = (w, q) => {
        w.busy = ++questions.asked;
        w.worker.postMessage(q);
    };
    // Whether a question newer than answer k is still out.
    const newer = k => questions.waiting !== null || questions.pool.some(w => w.busy > k);
    for (let i = 0; i < workers; i++) {
        const w = { worker: new Worker(new URL('worker.mjs', import.meta.url), { type: 'module' }), busy: 0, marks: null };
        w.worker.onmessage = ({ data }) => {
            const k = w.busy;
            w.busy = 0;
            if (questions.waiting !== null) {
                send(w, questions.waiting);
                questions.waiting = null;
            }
            if (data.marks === 'same') {
                data.marks = w.marks;
            } else if (data.marks) {
                w.marks?.bitmap?.close();
                w.marks = data.marks;
            }
            if (k < questions.shown)
                return;
            questions.shown = k;
            answered(data, newer(k));
        };
        w.worker.onerror = e => {
            w.busy = 0;
            answered({ text: null, error: e.message || 'the checker could not start' }, false);
        };
        questions.pool.push(w);
    }
    return (text, quick = false) => {
        const free = questions.pool.find(w => !w.busy);
        if (free)
            send(free, { text, quick });
        else
            questions.waiting = { text, quick };
    };
}
