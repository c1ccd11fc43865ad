// docs/maintainers.md's table of the browser build's faces against the build itself: the
// functions the game's and the checker's WebAssembly export, and the fields of Module their and
// levelgen's JavaScript glue (the EM_JS functions, which the WebAssembly imports by name) reads or calls.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';
import { createRequire } from 'node:module';
import { root, site } from './screens.mjs';

const require = createRequire(import.meta.url);
const acorn = require('/usr/share/nodejs/acorn');
const walk = require('/usr/share/nodejs/acorn-walk');
const built = site;
const { files } = await import(path.join(built, 'files.mjs'));
const read = file => fs.readFileSync(path.join(built, files[file].name));

// What Emscripten and the C library export of their own.
const runtime = /^(memory|main|malloc|free|memcpy|stack(Save|Restore|Alloc)|__.*|dynCall_.*|asyncify_.*|emscripten_.*)$/;

function exported(program) {
    const wasm = new WebAssembly.Module(read(`${program}.wasm`));
    return WebAssembly.Module.exports(wasm).map(e => e.name).filter(n => !runtime.test(n));
}

// Module.NAME in each function of the glue the WebAssembly imports, by its own name or, in a
// build whose imports are renamed (levelgen's -O3), by the name the glue's table of imports gives
// it ({"j": search_step, ...}).
function hooks(program) {
    const wasm = new WebAssembly.Module(read(`${program}.wasm`));
    const imported = new Set(WebAssembly.Module.imports(wasm).map(i => i.name));
    const glue = acorn.parse(read(`${program}.js`).toString(), { ecmaVersion: 'latest', sourceType: 'module' });
    const names = new Set();
    walk.simple(glue, { Property(p) {
        if (imported.has(p.key.name ?? p.key.value) && p.value.type === 'Identifier')
            imported.add(p.value.name);
    } });
    walk.simple(glue, { FunctionDeclaration(f) {
        if (!imported.has(f.id.name))
            return;
        walk.simple(f, { MemberExpression(m) {
            if (m.object.type === 'Identifier' && m.object.name === 'Module' && !m.computed)
                names.add(`Module.${m.property.name}`);
        } });
    } });
    return [...names];
}

// The table's names by their face: `start_at(level)` | game export | ... gives start_at.
function guide() {
    const text = fs.readFileSync(path.join(root, 'docs', 'maintainers.md'), 'utf8');
    const faces = {};
    for (const m of text.matchAll(/^\| `([A-Za-z_.]+)[^`]*` \| ([a-z]+ [a-z]+) \|/gm))
        (faces[m[2]] ??= []).push(m[1]);
    return faces;
}

const cases = [
    { name: 'the game\'s exports', face: 'game export', built: () => exported('slidebox') },
    { name: 'the Module fields the game uses', face: 'game hook', built: () => hooks('slidebox') },
    { name: 'the checker\'s exports', face: 'checker export', built: () => exported('levelcheck') },
    { name: 'the Module fields the checker uses', face: 'checker hook', built: () => hooks('levelcheck') },
    { name: 'the Module fields levelgen uses', face: 'generator hook', built: () => hooks('levelgen') },
];

for (const c of cases) {
    test(`the maintainers' guide names ${c.name}, and none that is gone`, () => {
        const have = new Set(c.built()), named = new Set(guide()[c.face] ?? []);
        assert.deepEqual({
            'built, not in the guide': [...have].filter(n => !named.has(n)).sort(),
            'in the guide, not built': [...named].filter(n => !have.has(n)).sort(),
        }, { 'built, not in the guide': [], 'in the guide, not built': [] });
    });
}

test('the guide\'s table is found at all', () => {
    const faces = guide();
    assert.ok(faces['game export']?.length && faces['game hook']?.length && faces['checker export']?.length,
        `faces read from docs/maintainers.md: ${JSON.stringify(faces)}`);
});
