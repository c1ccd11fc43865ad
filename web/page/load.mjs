// The game fetched with its progress in sight: the WebAssembly (compiled as it arrives) and the
// data, the levels and pictures, counted into the bar over the game's place, the status said
// once. The game's script starts at once, under the name the build gave it (files.mjs); its data
// is handed over as one buffer filled as it arrives, and the game starts once that is whole.
// Each picture is decoded, off the page's thread, as soon as its bytes are in.
import { files, named, pictures } from '../files.mjs';

// Not toLocaleString: on a slow phone its first call alone takes a tenth of a second.
const kB = n => String(Math.round(n / 1000)).replace(/\B(?=(\d{3})+$)/g, ',');

export function loadGame(Module) {
    const $ = id => document.getElementById(id);
    const sizes = { wasm: files['slidebox.wasm'].size, data: files['slidebox.data'].size };
    const state = { wasm: 0, data: 0, total: sizes.wasm + sizes.data };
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
    const [wasm, wasmWhole] = fetched('slidebox.wasm', piece => {
        state.wasm += piece.length;
        show();
    }, { copy: true });
    // Compiled from the response itself, so that the browser keeps the compiled code with it.
    const compiled = wasm.then(r => WebAssembly.compileStreaming(r));
    const data = new Uint8Array(sizes.data), decoded = new Map();
    const [, dataWhole] = fetched('slidebox.data', piece => {
        if (state.data + piece.length > data.length)
            throw new Error(`slidebox.data: more than its ${data.length} bytes`);
        data.set(piece, state.data);
        state.data += piece.length;
        show();
        for (const [name, [start, end]] of Object.entries(pictures))
            if (end <= state.data && !decoded.has(name))
                decoded.set(name, createImageBitmap(new Blob([data.subarray(start, end)], { type: 'image/jpeg' })));
    });
    const dataChecked = dataWhole.then(() => {
        if (state.data !== data.length)
            throw new Error(`slidebox.data: ${state.data} of its ${data.length} bytes`);
    });

    Object.assign(Module, {
        getPreloadedPackage: () => data.buffer,
        // Where IMG_Load finds the pictures: those decoded here, in place of decoding them again.
        preloadPlugins: [{
            canHandle: name => decoded.has(name),
            // A picture that cannot be decoded is left out, so that IMG_Load gives null for it,
            // as on the desktop.
            handle(bytes, name, done) {
                decoded.get(name).then(picture => {
                    Module.preloadedImages[name] = picture;
                }, e => console.warn(`${name} cannot be decoded: ${e.message}`)).then(() => done(bytes));
            },
        }],
        // The runtime reads the data only once the module is running, so both must be whole.
        instantiateWasm(imports, done) {
            Promise.all([compiled, wasmWhole, dataChecked])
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
