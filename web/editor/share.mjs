// Levels in and out of the editor: the game page's links (#level=A&level=B, each level file's
// words with a comma between two), a level file to download, and files the author opens.
// The words travel as they are; the checker's reader makes sense of them.

import { fileLimit, levelCount, levelPart, levelTexts, spaces } from '../page/address.mjs';
import { finish } from './slices.mjs';
import { textOf } from './level.mjs';

export { fileLimit, levelCount };

// Each level's part of the hash, kept for the texts of the set, as a large text takes a while:
// made a stretch of words at a time, a yield between two: the same as levelPart makes of the
// whole. How levelPart starts a level and parts two words, from levelPart itself.
const hashParts = { parts: new Map() };
const stretch = 64 * 1024;  // characters of a text whose words are put in the hash at once
const start = levelPart(''), comma = levelPart('a b').slice(start.length + 1, -1);

function* part(text) {
    if (!hashParts.parts.has(text)) {
        const made = [];
        for (let at = 0; at < text.length;) {
            // To the first space past a stretch, so that no word is cut.
            let to = Math.min(text.length, at + stretch);
            if (to < text.length) {
                const space = text.slice(to).search(spaces);
                to = space < 0 ? text.length : to + space;
            }
            const w = levelPart(text.slice(at, to)).slice(start.length);
            if (w)
                made.push(w);
            at = to;
            if (at < text.length)
                yield;
        }
        if (hashParts.parts.size > 32)
            hashParts.parts.clear();
        hashParts.parts.set(text, start + made.join(comma));
    }
    return hashParts.parts.get(text);
}

// The hash part for a set of level texts, made in stretches.
export function* hashing(texts) {
    const all = [];
    for (const t of texts)
        all.push(yield* part(t));
    return '#' + all.join('&');
}

// The same at once.
export const hashOf = texts => finish(hashing(texts));

// Every level text a hash holds, those past nine too, so that the editor can say what it leaves out.
export const allTexts = hash => levelTexts(hash);

// What the game reads of a level, for its link: of a text read whole, the numbers up to the
// exit, 20 obstacles at most; of one read in part, the numbers it takes, as written, and the
// word it stops at, so that the game stops there too. f: the reader's fields of the text.
export function gameWords(state, f) {
    if (state.whole)
        return textOf(state.level);
    const w = f.spans.map(([a, b]) => state.text.slice(a, b));
    if (f.stop)
        w.push(state.text.slice(...f.stop));
    return w.join(' ') + '\n';
}

// The game page, beside the editor's, playing the set.
export function playLink(texts, here = location.href) {
    return new URL('index.html', here).href + hashOf(texts);
}

export function download(text, name) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
}

// Whether every line of a text ends in CRLF.
export const crlf = t => t.includes('\r\n') && !/(^|[^\r])\n/.test(t);

// A whole set in one file: a first line of its own, then each level's file name and length in
// characters on a line, and its text as it is, line ends and all.
const setHead = 'slidebox level set\n';
export function setFile(levels) {
    return setHead + levels.map(l => `${l.name.replace(/[\r\n]/g, ' ')}\n${l.text.length}\n${l.text}\n`).join('');
}

// The levels of a set's file, [{ name, text }], or null when it is not one.
function setOf(t) {
    if (!t.startsWith(setHead))
        return null;
    const levels = [];
    for (let at = setHead.length; at < t.length;) {
        const nl = t.indexOf('\n', at), nl2 = nl < 0 ? -1 : t.indexOf('\n', nl + 1);
        if (nl2 < 0)
            return null;
        const name = t.slice(at, nl), n = Number(t.slice(nl + 1, nl2));
        if (!name || !Number.isInteger(n) || n < 0 || nl2 + 1 + n + 1 > t.length || t[nl2 + 1 + n] !== '\n')
            return null;
        levels.push({ name: name.slice(0, 200), text: t.slice(nl2 + 1, nl2 + 1 + n) });
        at = nl2 + 1 + n + 1;
    }
    return levels;
}

// The chosen files, in name order as the game page takes them: each { name, levels: [{ name,
// text }] }, a set's file its levels; or { name, big } past the bounds (a level file's, or a
// set's for a file that begins as one), or { name, bad: why }.
export async function opened(files, levelMost, setMost) {
    const sorted = [...files].sort((a, b) => a.name.localeCompare(b.name, undefined, { numeric: true }));
    return Promise.all(sorted.map(async f => {
        const isSet = (await f.slice(0, setHead.length).text()) === setHead;
        if (f.size > (isSet ? setMost : levelMost))
            return { name: f.name, big: true };
        const t = await f.text();
        if (!isSet)
            return { name: f.name, levels: [{ name: f.name, text: t }] };
        const levels = setOf(t);
        return levels ? { name: f.name, levels } : { name: f.name, bad: 'it begins as a set\'s file but its levels are cut short' };
    }));
}

// Onto the clipboard, or, where the page may not write there, selected for the author to copy.
export async function copy(text, field) {
    try {
        await navigator.clipboard.writeText(text);
        return true;
    } catch {
        if (field.value !== text)
            field.value = text;
        field.select();
        return document.execCommand('copy');
    }
}
