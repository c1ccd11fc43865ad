// levelgen in the browser: the desktop's level search, built to WebAssembly (levelgen.js and
// levelgen.wasm beside this file), run in a Web Worker so that the page never waits on it.
//
//   generate(args, onProgress, { signal, files })  a Promise of the level's text: what the
//       desktop's `levelgen ARGS...` prints for the same arguments, byte for byte (for --help,
//       its usage)
//   args        levelgen's own arguments, as strings: ['8', '5', '--tempting', '1']
//   onProgress  called with { tried, tries, better, valid, score, level, summary, ms } as the
//               search goes: better when `level` holds a level better than all before it (a
//               valid one, with all that was asked, beats any that is not), valid when the best
//               so far is valid, summary the progress line's words for it
//   signal      an AbortSignal: aborting stops the search at once, and the promise then gives
//               the best valid level found so far
//   files       { name: text } written where levelgen reads them (for --from)
//
// A search that ends without a level rejects with a GenerateError: status 1 when none was found
// (or it was stopped before one was), 2 for bad arguments; its message is what levelgen said on
// standard error, its usage included.
export class GenerateError extends Error {
    constructor(message, status, { stopped = false } = {}) {
        super(message);
        this.status = status;
        this.stopped = stopped;
    }
}

export function generate(args, onProgress = () => {}, { signal, files } = {}) {
    return new Promise((resolve, reject) => {
        const worker = new Worker(new URL('generator.worker.mjs', import.meta.url), { type: 'module' });
        const run = { best: null, ended: false };
        const end = () => {
            run.ended = true;
            worker.terminate();
            signal?.removeEventListener('abort', stop);
        };
        function stop() {
            if (run.ended)
                return;
            end();
            if (run.best !== null)
                resolve(run.best);
            else
                reject(new GenerateError('levelgen: stopped before a level with all that was asked was found', 1, { stopped: true }));
        }
        if (signal?.aborted)
            return stop();
        signal?.addEventListener('abort', stop);
        worker.onmessage = ({ data }) => {
            if (run.ended)
                return;
            if (data.step) {
                if (data.step.better && data.step.valid)
                    run.best = data.step.level;
                onProgress(data.step);
            } else if (data.done) {
                end();
                if (data.done.status === 0)
                    resolve(data.done.out);
                else
                    reject(new GenerateError(data.done.err, data.done.status));
            } else {
                end();
                reject(new GenerateError(`levelgen did not run: ${data.failed}`, 2));
            }
        };
        worker.onerror = e => {
            if (run.ended)
                return;
            end();
            reject(new GenerateError(`levelgen did not run: ${e.message || 'the worker failed to load'}`, 2));
        };
        worker.postMessage({ args: args.map(String), files });
    });
}
