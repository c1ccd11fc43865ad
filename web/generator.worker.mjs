// One levelgen search in a Web Worker: its arguments and any files it reads come in one
// message; each better level found, and now and then the count tried, go back as it runs; then
// what levelgen printed and its exit status. The page ends the worker to stop the search.
const state = { lastPost: 0 };
const postEvery = 100; // ms between two progress messages that bring no better level

onmessage = async ({ data: { args, files = {} } }) => {
    const out = [], err = [];
    const started = performance.now();
    try {
        const { default: levelgen } = await import(new URL('levelgen.js', import.meta.url).href);
        const m = await levelgen({
            locateFile: file => new URL(file, import.meta.url).href,
            print: line => out.push(line),
            printErr: line => err.push(line),
            onStep: step => {
                const now = performance.now();
                if (!step.better && now - state.lastPost < postEvery)
                    return;
                state.lastPost = now;
                postMessage({ step: { ...step, ms: now - started } });
            },
        });
        for (const [name, text] of Object.entries(files))
            m.FS.writeFile(name, text);
        const status = m.callMain(args.map(String));
        const text = lines => lines.map(l => l + '\n').join('');
        postMessage({ done: { status, out: text(out), err: text(err), ms: performance.now() - started } });
    } catch (e) {
        postMessage({ failed: String(e && e.message || e) });
    }
};
