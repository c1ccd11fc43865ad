// Levels in and out of the editor: the game page's links (#level=A&level=B, each level file's
// words with a comma between two), a level file to download, and files the author opens.
// The words travel as they are; the checker's reader makes sense of them.

import { fileLimit, levelCount, levelHash, levelTexts } from '../page/address.mjs';

export { fileLimit, levelCount };

const words = text => text.split(/[ \t\n\v\f\r]+/).filter(w => w !== '');

// Each level's part of the hash, kept for the texts of the set, as a large text takes a while.
const parts = new Map();
function part(text) {
    if (!parts.has(text)) {
        if (parts.size > 32)
            parts.clear();
        parts.set(text, levelHash([words(text)]).slice(1));
    }
    return parts.get(text);
}

// The hash part for a set of level texts.
export function hashOf(texts) {
    return '#' + texts.map(part).join('&');
}

// Every level text a hash holds, those past nine too, so that the editor can say what it leaves out.
export const allTexts = hash => levelTexts(hash);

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

// The chosen files' texts, in name order as the game page takes them.
export async function opened(files) {
    const sorted = [...files].sort((a, b) => a.name.localeCompare(b.name, undefined, { numeric: true }));
    return Promise.all(sorted.map(f => f.text()));
}

// Onto the clipboard, or, where the page may not write there, selected for the author to copy.
export async function copy(text, field) {
    try {
        await navigator.clipboard.writeText(text);
        return true;
    } catch {
        field.select();
        return document.execCommand('copy');
    }
}
