// What the checker says of each of the player's own levels before it is played: the lines
// levelcheck prints on standard error for that file (what the game would not read, what it
// leaves out) and the rules of a fair level it breaks, never its verdict, so that no solution
// is given away. A level read whole gets a link holding just the numbers the game reads, up to
// the exit, and a Copy button.
import { levelHash } from './address.mjs';
import { first, last } from './place.mjs';
import { said, text, warningWords } from './words.mjs';

function line(cls, ...content) {
    const p = document.createElement('div');
    p.className = cls;
    p.append(...content);
    return p;
}

// The address that plays these levels: their numbers as the game's reader takes them.
function address(reads) {
    const numbers = reads.map(r => [r.n, ...r.patrat, ...r.obstacol.slice(0, Math.max(r.n, 0)).flat(), ...r.iesire]);
    return location.origin + location.pathname + levelHash(numbers.map(n => n.join(' ')));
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

// Which shipped levels follow n of one's own, in words.
function following(n) {
    if (n >= last)
        return 'no shipped level follows';
    return n + 1 === last ? `then shipped level ${last}` : `then shipped levels ${n + 1} to ${last}`;
}

// Checks every level and fills `into`; resolves, whether or not the checker loaded, to
// { partial, startWon }: the names of the levels the game reads only in part, which are not played
// until the player says so, and the numbers of those whose box starts on the exit's corner (an
// empty level among them), won before a move.
export async function report({ levels, left, link }, into) {
    const n = levels.length;
    const whose = link ? (n === 1 ? "the link's level" : `the link's ${n} levels`) : (n === 1 ? 'your level' : `your ${n} levels`);
    into.append(line('playing', `Playing ${whose} as level${n > 1 ? 's' : ''} ${first}${n > 1 ? ' to ' + n : ''}; ${following(n)}.`));
    if (left.length)
        into.append(line('said', `The game plays nine levels: ${left.length === 1 ? left[0] + ' was' : left.join(', ') + ' were'} left out.`));
    let checker;
    try {
        const { loadChecker } = await import('../checker.mjs');
        checker = await loadChecker(new URL('..', import.meta.url));
    } catch (e) {
        into.append(line('said', `These levels could not be checked (${e.message}); they are played as the game reads them.`));
        return { partial: [], startWon: [] };
    }
    const whole = [], partial = [], startWon = [];
    for (const [i, l] of levels.entries()) {
        // A link's words speak of its numbers, as it has no lines.
        const check = checker.check(l.bytes, l.name), words = said(check, { link: l.link });
        const read = checker.read(l.bytes);
        if (read.patrat[0] === read.iesire[0] && read.patrat[1] === read.iesire[1])
            startWon.push(first + i);
        const block = line('level', line('name', l.name));
        for (const s of words.err)
            block.append(line('said', text(s)));
        if (read.taken >= read.needed) {
            whole.push(read);
            for (const w of check.unfair)
                block.append(line('fair', text(warningWords(w))));
            block.append(linkLine(`link to ${l.name}`, address([read])));
        } else {
            partial.push(l.name);
            block.append(line('note', 'It is not played until you choose to play it as the game reads it; a level read only in part gets no link.'));
        }
        into.append(block);
    }
    if (whole.length > 1 && whole.length === n)
        into.append(linkLine(`link to all ${n}`, address(whole)));
    return { partial, startWon };
}
