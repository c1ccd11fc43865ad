// Work too long for one task, done in slices: a generator function yields where its work may
// pause, and runs on in tasks of its own of some milliseconds each, so that typing and drawing
// get in between. A new run stops the one before; now() does a run whole at once.
const slice = 8;  // ms of work in one task

// A run of such work done whole at once; what it returns.
export function finish(run) {
    for (;;) {
        const r = run.next();
        if (r.done)
            return r.value;
    }
}

export function slices() {
    const running = { run: null, timer: 0 };
    const stop = () => {
        clearTimeout(running.timer);
        running.timer = 0;
        const run = running.run;
        running.run = null;
        run?.return();
    };
    const step = () => {
        running.timer = 0;
        const until = performance.now() + slice;
        try {
            while (running.run && performance.now() < until)
                if (running.run.next().done)
                    running.run = null;
        } catch (e) {
            running.run = null;
            throw e;
        }
        if (running.run)
            running.timer = setTimeout(step, 0);
    };
    return {
        // work begun after wait ms.
        later(work, wait = 0) {
            stop();
            running.run = work();
            running.timer = setTimeout(step, wait);
        },
        now(work) {
            stop();
            finish(work());
        },
        pending: () => running.run !== null,
    };
}
