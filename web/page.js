// The page around the game: keyboard focus on the canvas, the browser's key auto-repeat kept
// from the game, levels of the player's own (chosen, dropped or in the address), and the end.
'use strict';

const canvas = document.getElementById('canvas');
const ended = document.getElementById('ended');
const statusLine = document.getElementById('status');
const first = 1, last = 9;  // the game plays nivel1.in .. nivel9.in

// --- your own levels -------------------------------------------------------------------

// #level=3,100,300,25,25,... : one level file's numbers, a comma between two. More than one
// level=... joined by & are levels 1, 2, ...
function levelsFromAddress() {
    const found = [];
    for (const part of location.hash.replace(/^#/, '').split('&')) {
        const m = /^level=(.*)$/s.exec(part);
        if (!m)
            continue;
        let text;
        try {
            text = decodeURIComponent(m[1]);
        } catch {
            text = m[1];
        }
        found.push({ name: `level ${found.length + 1} from the address`, bytes: new TextEncoder().encode(text.replace(/,/g, ' ') + '\n') });
    }
    return found.slice(0, last);
}

// Files the player chose or dropped, kept for this tab only, byte for byte.
function levelsChosen() {
    try {
        const saved = JSON.parse(sessionStorage.getItem('slidebox-levels') || '[]');
        return saved.map(l => ({ name: l.name, bytes: Uint8Array.from(atob(l.data), c => c.charCodeAt(0)) }));
    } catch {
        return [];
    }
}

// The address that plays a level file: its words, a comma between two.
function link(bytes) {
    const words = new TextDecoder().decode(bytes).split(/[ \t\n\v\f\r]+/).filter(w => w !== '');
    return location.origin + location.pathname + '#level=' + words.map(encodeURIComponent).join(',');
}

async function choose(files) {
    const chosen = [...files].sort((a, b) => a.name.localeCompare(b.name, undefined, { numeric: true })).slice(0, last);
    if (chosen.length === 0)
        return;
    const saved = [];
    for (const f of chosen) {
        const bytes = new Uint8Array(await f.arrayBuffer());
        let s = '';
        for (let i = 0; i < bytes.length; i += 0x8000)
            s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        saved.push({ name: f.name, data: btoa(s) });
    }
    try {
        sessionStorage.setItem('slidebox-levels', JSON.stringify(saved));
    } catch {
        statusLine.textContent = 'Those files are too large to keep in this tab.';
        return;
    }
    // A new game, from level 1: the address's own level gives way to the files.
    history.replaceState(null, '', location.pathname + location.search);
    location.reload();
}

const fromAddress = levelsFromAddress();
const own = fromAddress.length ? fromAddress : levelsChosen();

document.getElementById('files').addEventListener('change', e => choose(e.target.files));
const drop = document.getElementById('drop');
document.addEventListener('dragover', e => {
    e.preventDefault();
    drop.hidden = false;
});
document.addEventListener('dragleave', e => {
    if (e.relatedTarget === null)
        drop.hidden = true;
});
document.addEventListener('drop', e => {
    e.preventDefault();
    drop.hidden = true;
    choose(e.dataTransfer.files);
});
const shipped = document.getElementById('shipped');
shipped.addEventListener('click', () => {
    sessionStorage.removeItem('slidebox-levels');
    history.replaceState(null, '', location.pathname + location.search);
    location.reload();
});
// A link opened in this tab starts its game at once.
window.addEventListener('hashchange', () => location.reload());

if (own.length) {
    shipped.hidden = false;
    const share = document.getElementById('share');
    share.append(`Playing ${own.length === 1 ? 'your level' : 'your ' + own.length + ' levels'} as level 1${own.length > 1 ? ' to ' + own.length : ''}, then the shipped ones.`);
    for (const l of own) {
        const p = document.createElement('div');
        const a = document.createElement('a');
        a.href = link(l.bytes);
        a.textContent = a.href;
        p.append(`Link to ${l.name}: `, a);
        share.append(p);
    }
}

// --- the keyboard ----------------------------------------------------------------------

// Keys belong to the game unless a control of the page has them.
function forPage(target) {
    return target instanceof Element && target !== canvas && target.closest('input, button, a, select, textarea, label');
}

// The game never switches key repeat on: a held key gives one press and one release, so the
// browser's repeats, and any second press of a key already down, stop here, before the
// game's own listeners on the document.
const held = new Set();
window.addEventListener('keydown', e => {
    if (forPage(e.target)) {
        e.stopImmediatePropagation();
        return;
    }
    // No key scrolls the page or goes back; the browser keeps its shortcuts and F keys.
    if (!e.ctrlKey && !e.metaKey && !e.altKey && !/^F\d+$/.test(e.key))
        e.preventDefault();
    if (document.activeElement !== canvas)
        canvas.focus({ preventScroll: true });
    if (e.repeat || held.has(e.code)) {
        e.stopImmediatePropagation();
        return;
    }
    held.add(e.code);
}, true);
window.addEventListener('keyup', e => {
    held.delete(e.code);
    if (forPage(e.target))
        e.stopImmediatePropagation();
}, true);
window.addEventListener('keypress', e => {
    if (forPage(e.target))
        e.stopImmediatePropagation();
}, true);
// Releases are lost while the page has no focus; the game is told of them on the way out.
window.addEventListener('blur', () => held.clear());
document.addEventListener('mousedown', e => {
    if (!forPage(e.target)) {
        e.preventDefault();
        canvas.focus({ preventScroll: true });
    }
});

// --- the game --------------------------------------------------------------------------

function end(why) {
    document.body.dataset.state = 'ended';
    quit.disabled = true;
    ended.hidden = false;
    if (why)
        statusLine.textContent = why;
    document.getElementById('again').focus();
}
document.getElementById('again').addEventListener('click', () => location.reload());
// What closing the window is on the desktop: a quit request to the game.
const quit = document.getElementById('quit');
quit.addEventListener('click', () => {
    if (document.body.dataset.state === 'running')
        Module._quit_request();
});

document.body.dataset.state = 'loading';
var Module = {
    canvas,
    print: text => console.log(text),
    printErr: text => console.warn(text),
    setStatus: text => { if (text) statusLine.textContent = text; else statusLine.textContent = ''; },
    onRuntimeInitialized() {
        // The levels go where the game reads them, as the files they are, before it starts.
        own.forEach((l, i) => FS.writeFile(`/game/nivel${first + i}.in`, l.bytes));
        FS.chdir('/game');
        document.body.dataset.state = 'running';
        canvas.focus({ preventScroll: true });
        Module.callMain([]);
    },
    onExit: () => end(),
    onAbort: what => end(`The game stopped: ${what}`),
};
canvas.focus({ preventScroll: true });
