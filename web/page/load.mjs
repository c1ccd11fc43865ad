// The game fetched with its progress in sight: the WebAssembly (compiled as it arrives) and the
// data, the levels and pictures, counted into the bar over the game's place, the status said
// once. The game's script starts at once, under the name the build gave it (files.mjs), and the
// game starts as soon as its WebAssembly is in, while its data still comes: each file of the data
// (packed.mjs) is written where the game reads it once its bytes are in, each picture decoded off
// the page's thread first, and the game waits for a picture only where it first draws it
// (web/platform.cpp), so that the menu is drawn while the other pictures still come.
import { files, named } from '../files.mjs';
import { packed } from '../packed.mjs';

// Not toLocaleString: on a slow phone its first call alone takes a tenth of a second.
const kB = n => String(Math.round(n / 1000)).replace(/\B(?=(\d{3})+$)/g, ',');

// Where the game reads its files.
const folder = '/game';

// The pictures are decoded in a worker, started as soon as the page's module runs: on the page's
// thread, each one's blob and the start of its decoding took a slow phone some 30 ms of the
// game's start. Should the worker not start, they are decoded here.
// A picture's entry in packed.mjs carries its type (the browser's copy may be a JPEG or a WebP).
const decoder = { worker: new Worker(new URL('pictures.worker.js', import.meta.url)), waiting: new Map(),
                  left: packed.filter(([, , , type]) => type).length };
const decodeHere = (bytes, type) => createImageBitmap(new Blob([bytes], { type }));
decoder.worker.onmessage = ({ data: { name, picture, error } }) => {
    const [done, refused] = decoder.waiting.get(name);
    decoder.waiting.delete(name);
    if (--decoder.left === 0)
        decoder.worker.terminate();
    picture ? done(picture) : refused(new Error(error));
};
decoder.worker.onerror = () => {
    decoder.worker = null;
    for (const [done, refused, bytes, type] of decoder.waiting.values())
        decodeHere(bytes, type).then(done, refused);
    decoder.waiting.clear();
};
function decode(name, bytes, type) {
    if (!decoder.worker)
        return decodeHere(bytes, type);
    return new Promise((done, refused) => {
        decoder.waiting.set(name, [done, refused, bytes, type]);
        // Its own bytes, not a view of the whole data's.
        const own = bytes.slice();
        decoder.worker.postMessage({ name, bytes: own, type }, [own.buffer]);
    });
}

export function loadGame(Module) {
    const $ = id => document.getElementById(id);
    const sizes = { wasm: files['slidebox.wasm'].size, data: files['slidebox.data'].size };
    const state = { wasm: 0, data: 0, total: sizes.wasm + sizes.data, running: false, left: packed.length, handed: [] };
    // Each file of the data: whether its bytes are taken, and when it is in for the game.
    const coming = new Map(packed.map(([name, start, end, type, w, h]) => {
        const file = { start, end, type, w, h, taken: false, in: false };
        file.arrived = new Promise(resolve => { file.resolve = resolve; });
        return [name, file];
    }));
    $('progress').max = state.total;
    $('loading-said').textContent = 'Loading the game…';
    function show() {
        $('progress').value = state.wasm + state.data;
        $('loaded').textContent = `${kB(state.wasm + state.data)} of ${kB(state.total)} kB`;
    }
    show();
    function failed(e) {
        $('loading-said').textContent = `The game could not be loaded (${e.message || e}). Reload the page to try again.`;
    }

    // The file's response, and its body given to `take` piece by piece as it comes (from a copy
    // when the response is read too).
    function fetched(name, take, { copy = false } = {}) {
        const response = fetch(named(name)).then(r => {
            if (!r.ok)
                throw new Error(`${name}: ${r.status} ${r.statusText}`);
            return r;
        });
        const whole = response.then(async r => {
            const reader = (copy ? r.clone() : r).body.getReader();
            for (let piece; !(piece = await reader.read()).done;)
                take(piece.value);
        });
        return [response, whole];
    }

    // Files handed to the game once its runtime runs; a level of the player's own, written there
    // by then, stays. Where IMG_Load finds a picture: decoded here, in place of decoding it again.
    function hand() {
        for (const [name, bytes, picture] of state.handed.splice(0)) {
            const path = `${folder}/${name}`;
            if (!Module.FS.analyzePath(path).exists)
                Module.FS.writeFile(path, bytes);
            if (picture)
                Module.preloadedImages[path] = picture;
            const file = coming.get(name);
            file.in = true;
            file.resolve();
            if (--state.left === 0)
                $('loading').hidden = true;
        }
    }
    function arrived(name, bytes, picture = null) {
        state.handed.push([name, bytes, picture]);
        if (state.running)
            hand();
    }

    const [wasm, wasmWhole] = fetched('slidebox.wasm', piece => {
        state.wasm += piece.length;
        show();
    }, { copy: true });
    // Compiled from the response itself, so that the browser keeps the compiled code with it.
    const compiled = wasm.then(r => WebAssembly.compileStreaming(r));
    const data = new Uint8Array(sizes.data);
    const [, dataWhole] = fetched('slidebox.data', piece => {
        if (state.data + piece.length > data.length)
            throw new Error(`slidebox.data: more than its ${data.length} bytes`);
        data.set(piece, state.data);
        state.data += piece.length;
        show();
        for (const [name, file] of coming) {
            if (file.taken || file.end > state.data)
                continue;
            file.taken = true;
            const bytes = data.subarray(file.start, file.end);
            if (!file.type)
                arrived(name, bytes);
            else
                // A picture that cannot be decoded is left out, so that the game has none, as on
                // the desktop.
                decode(name, bytes, file.type).then(picture => arrived(name, bytes, picture), e => {
                    console.warn(`${name} cannot be decoded: ${e.message}`);
                    arrived(name, bytes);
                });
        }
    });
    dataWhole.then(() => {
        if (state.data !== data.length)
            throw new Error(`slidebox.data: ${state.data} of its ${data.length} bytes`);
    }).catch(failed);

    const entry = file => coming.get(file.startsWith(folder + '/') ? file.slice(folder.length + 1) : file);
    Object.assign(Module, {
        preRun: [...(Module.preRun || []), () => {
            Module.FS.mkdir(folder);
            state.running = true;
            hand();
        }],
        // Asked by the game's IMG_Load: whether a file of the data is still to come, and when it is in.
        dataComing: file => entry(file)?.in === false,
        dataIn: file => entry(file)?.arrived ?? Promise.resolve(),
        // A picture's width and height, known before its bytes are in; null for another file.
        pictureSize: file => (e => e?.type ? [e.w, e.h] : null)(entry(file)),
        instantiateWasm(imports, done) {
            Promise.all([compiled, wasmWhole])
                .then(([m]) => WebAssembly.instantiate(m, imports).then(instance => done(instance, m)))
                .catch(failed);
            return {};
        },
    });
    const game = document.createElement('script');
    game.src = named('slidebox.js');
    game.onerror = () => failed(new Error(`${named('slidebox.js')} did not load`));
    document.body.append(game);
}
