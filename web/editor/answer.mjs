// Asks the checker's worker about level texts. One question is out at a time; while it is, a
// newer text replaces any that waits, so a drag asks only about where the piece is now.

export function answerer(answered) {
    const worker = new Worker(new URL('worker.mjs', import.meta.url), { type: 'module' });
    let busy = false, waiting = null;
    const send = text => {
        busy = true;
        worker.postMessage({ text });
    };
    worker.onmessage = ({ data }) => {
        busy = false;
        if (waiting !== null) {
            send(waiting);
            waiting = null;
        }
        answered(data, busy);
    };
    worker.onerror = e => {
        busy = false;
        answered({ text: null, error: e.message || 'the checker could not start' }, false);
    };
    return text => {
        if (busy)
            waiting = text;
        else
            send(text);
    };
}
