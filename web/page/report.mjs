// What the checker says of each of the player's own levels before it is played: the lines
// levelcheck prints on standard error for that file (what the game would not read, what it
// leaves out), never its verdict, so that no solution is given away. A level read whole gets a
// link holding just the numbers the game reads, up to the exit, and a Copy button.
import { levelHash } from './address.mjs';

function line(cls, ...content) {
    const p = document.createElement('div');
    p.className = cls;
    p.append(...content);
    return p;
}

// The address that plays these levels: their numbers as the game's reader takes them.
function address(reads) {
    const numbers = reads.map(r => [r.n, ...r.patrat, ...r.obstacol.slice(0, Math.max(r.n, 0)).flat(), ...r.iesire]);
    return location.origin + location.pathname + levelHash(numbers);
}

export function linkLine(label, href) {
    const a = document.createElement('a');
    a.href = href;
    a.textContent = href;
    const copy = document.createElement('button');
    copy.type = 'button';
    copy.textContent = 'Copy';
    copy.setAttribute('aria-label', `Copy ${label}`);
    copy.addEventListener('click', async () => {
        try {
            await navigator.clipboard.writeText(href);
            copy.textContent = 'Copied';
        } catch {
            copy.textContent = 'Copy failed';
        }
        setTimeout(() => { copy.textContent = 'Copy'; }, 2000);
    });
    return line('link', `${label}: `, a, copy);
}

// Checks every level and fills `into`; resolves when done, whether or not the checker loaded.
export async function report(levels, left, into) {
    const n = levels.length;
    into.append(line('playing', `Playing ${n === 1 ? 'your level' : 'your ' + n + ' levels'} as level 1${n > 1 ? ' to ' + n : ''}, then the shipped ones.`));
    if (left.length)
        into.append(line('said', `The game plays nine levels: ${left.length === 1 ? left[0] + ' was' : left.join(', ') + ' were'} left out.`));
    let checker;
    try {
        const { loadChecker } = await import('../checker.mjs');
        checker = await loadChecker(new URL('..', import.meta.url));
    } catch (e) {
        into.append(line('said', `These levels could not be checked (${e.message}); they are played as the game reads them.`));
        return;
    }
    const whole = [];
    for (const l of levels) {
        const said = checker.check(l.bytes, l.name).err;
        const read = checker.read(l.bytes);
        const block = line('level', line('name', l.name));
        for (const s of said)
            block.append(line('said', s));
        if (read.taken >= read.needed) {
            whole.push(read);
            block.append(linkLine(`link to ${l.name}`, address([read])));
        } else {
            block.append(line('note', 'It is played as the game reads it; a level read only in part gets no link.'));
        }
        into.append(block);
    }
    if (whole.length > 1 && whole.length === n)
        into.append(linkLine(`link to all ${n}`, address(whole)));
}
