// Files opened into the set: after its levels, as many as it has room for, or in the fresh
// page's level's place when that is all it holds; one step of the undo, said with what was left
// out. A file larger than a level file could be is not read at all. A set's file (share.mjs)
// holds its levels with their names, each level's text as it was.
import { fileMost, keptMost, levelsMost, size } from './keep.mjs';
import { crlf, opened } from './share.mjs';

const names = files => files.map(f => f.name.length > 60 ? f.name.slice(0, 60) + '…' : f.name).join(', ');

// set: the set (set.mjs); stateOf(text): the text as the game reads it. Returns { at, said }:
// where the first level opened came, or null when none did, and the words for it.
export async function opening(files, set, stateOf) {
    const sorted = [...files].sort((a, b) => a.name.localeCompare(b.name, undefined, { numeric: true }));
    const all = await opened(sorted, fileMost, levelsMost * keptMost);
    const big = all.filter(f => f.big), bad = all.filter(f => f.bad);
    const fit = all.flatMap(f => f.levels || []);
    const fresh = set.bare();
    const room = levelsMost - (fresh ? 0 : set.size());
    const taken = fit.slice(0, room), left = fit.slice(room);
    const why = [];
    if (big.length)
        why.push(`${names(big)} ${big.length > 1 ? 'are' : 'is'} larger than ${size(fileMost)}, more than any level file holds: not opened.`);
    if (bad.length)
        why.push(`${names(bad)}: ${bad.map(f => f.bad).join('; ')}: not opened.`);
    if (left.length)
        why.push(`A set holds at most ${levelsMost} levels: ${names(left)} ${left.length > 1 ? 'were' : 'was'} left out.`);
    if (!taken.length)
        return { at: null, said: why.join(' ') };
    const at = set.arrived(fresh ? 0 : set.size(), taken.map(f => stateOf(f.text)), fresh, taken.map(f => f.name));
    why.unshift(`Opened as level${taken.length > 1 ? 's' : ''} ${at + 1}${taken.length > 1 ? ` to ${at + taken.length}` : ''}: ${names(taken)}.`);
    const mixed = taken.filter(f => /\r\n/.test(f.text) && !crlf(f.text));
    if (mixed.length)
        why.push(`${names(mixed)} ${mixed.length > 1 ? 'mix' : 'mixes'} line ends: the text shows each as a new line, and typing into it ends every line with LF alone.`);
    why.push('Undo takes them out again.');
    return { at, said: why.join(' ') };
}
