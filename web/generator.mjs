// levelgen in the browser: the desktop's level search, built to WebAssembly (levelgen.js and
// levelgen.wasm beside this file), run in a Web Worker so that the page never waits on it. A
// worker that has finished a search is kept for the next, so that only the first loads it.
//
//   generate(args, onProgress, { signal, files })  a Promise of the level's text: what the
//       desktop's `levelgen ARGS...` prints for the same arguments, byte for byte (for --help,
//       its usage)
//   args        levelgen's own arguments, as strings: ['8', '5', '--tempting', '1']
//   onProgress  called with { tried, tries, better, valid, score, level, moves, has, summary,
//               ms } as the search goes: better when `level` holds a level better than all
//               before it (a valid one, with all that was asked, beats any that is not), valid
//               when the best so far is valid; moves its shortest win and has, for each quality
//               asked in the order of levelgen's options, { option, asked, have, most }: what it
//               has of `option` ("--decoys"), asked at least, or at most when most (the random
//               arrows' share, in percent); summary the same in levelgen's progress line's words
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

// A worker whose module has loaded, kept for the next search; a search that is stopped takes
// its worker with it.
const spare = { worker: null, ready: null };

function worker() {
    if (spare.worker) {
        const w = { worker: spare.worker, ready: spare.ready };
        spare.worker = spare.ready = null;
        return w;
    }
    const w = new Worker(new URL('generator.worker.mjs', import.meta.url), { type: 'module' });
    const ready = new Promise((resolve, reject) => {
        w.onmessage = ({ data }) => data.ready ? resolve() : reject(new GenerateError(`levelgen did not run: ${data.failed}`, 2));
        w.onerror = e => reject(new GenerateError(`levelgen did not run: ${e.message || 'the worker failed to load'}`, 2));
    });
    return { worker: w, ready };
}

export function generate(args, onProgress = () => {}, { signal, files } = {}) {
    return new Promise((resolve, reject) => {
        const { worker: w, ready } = worker();
        const run = { best: null, ended: false };
        const end = ({ keep = false } = {}) => {
            run.ended = true;
            signal?.removeEventListener('abort', stop);
            w.onmessage = w.onerror = null;
            if (keep && !spare.worker)
                Object.assign(spare, { worker: w, ready: Promise.resolve() });
            else
                w.terminate();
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
        const failed = e => {
            if (run.ended)
                return;
            end();
            reject(e);
        };
        if (signal?.aborted)
            return stop();
        signal?.addEventListener('abort', stop);
        ready.then(() => {
            if (run.ended)
                return;
            w.onmessage = ({ data }) => {
                if (run.ended)
                    return;
                if (data.step) {
                    if (data.step.better && data.step.valid)
                        run.best = data.step.level;
                    onProgress(data.step);
                } else if (data.done) {
                    end({ keep: true });
                    if (data.done.status === 0)
                        resolve(data.done.out);
                    else
                        reject(new GenerateError(data.done.err, data.done.status));
                } else {
                    failed(new GenerateError(`levelgen did not run: ${data.failed}`, 2));
                }
            };
            w.onerror = e => failed(new GenerateError(`levelgen did not run: ${e.message || 'the worker failed'}`, 2));
            w.postMessage({ args: args.map(String), files });
        }, failed);
    });
}
