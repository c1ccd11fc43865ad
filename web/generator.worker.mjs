// levelgen in a Web Worker: the module loads as the worker starts, and says so ("ready"); then
// each message runs one search, its arguments and any files it reads given, on the same module.
// Each better level found, and now and then the count tried, go back as it runs; then what
// levelgen printed and its exit status. The page ends the worker to stop a search.
const postEvery = 100; // ms between two progress messages that bring no better level
const run = { out: [], err: [], started: 0, lastPost: 0 };

const loaded = (async () => {
    const { named } = await import(new URL('files.mjs', import.meta.url).href);
    const { default: levelgen } = await import(new URL(named('levelgen.js'), import.meta.url).href);
    return levelgen({
        locateFile: file => new URL(named(file), import.meta.url).href,
        print: line => run.out.push(line),
        printErr: line => run.err.push(line),
        onStep: step => {
            const now = performance.now();
            if (!step.better && now - run.lastPost < postEvery)
                return;
            run.lastPost = now;
            postMessage({ step: { ...step, ms: now - run.started } });
        },
    });
})();
loaded.then(() => postMessage({ ready: true }), e => postMessage({ failed: String(e && e.message || e) }));

onmessage = async ({ data: { args, files = {} } }) => {
    try {
        const m = await loaded;
        Object.assign(run, { out: [], err: [], started: performance.now(), lastPost: 0 });
        for (const [name, text] of Object.entries(files))
            m.FS.writeFile(name, text);
        const status = m.callMain(args.map(String));
        // The next search on this module reads only the files it is given.
        for (const name of Object.keys(files))
            m.FS.unlink(name);
        const text = lines => lines.map(l => l + '\n').join('');
        postMessage({ done: { status, out: text(run.out), err: text(run.err), ms: performance.now() - run.started } });
    } catch (e) {
        postMessage({ failed: String(e && e.message || e) });
    }
};
