// Levels in the page's address: #level=A&level=B, each a level file's words with a comma
// between two; and levelgen's arguments, #gen=ARGS, for a level still to be searched. Shared by
// the game page and the editor.

export const levelCount = 9;  // the game plays nivel1.in .. nivel9.in, then starts again at 1
// Bytes of a level file the page and the editor take: levelcheck's own bound, far above any
// level the game can read (1 + 4 x 22 numbers).
export { fileLimit } from '../constants.mjs';

// A level text's words as the game's reader parts them, at C's spaces.
export const spaces = /[ \t\n\v\f\r]+/;
export const wordsOf = text => text.split(spaces).filter(w => w !== '');

// A level's part of the hash: level=, then the text's words, each encoded, a comma between two.
export const levelPart = text => 'level=' + wordsOf(text).map(encodeURIComponent).join(',');

// The hash that plays these level texts, in order; levelTexts gives them back.
export const levelHash = texts => '#' + texts.map(levelPart).join('&');

// Every level text the hash holds, in order.
export function levelTexts(hash) {
    const found = [];
    for (const part of hash.replace(/^#/, '').split('&')) {
        const m = /^level=(.*)$/s.exec(part);
        if (!m)
            continue;
        let text;
        try {
            text = decodeURIComponent(m[1]);
        } catch {
            text = m[1];
        }
        found.push(text.replace(/,/g, ' ') + '\n');
    }
    return found;
}

// levelgen's arguments in the address, or null.
export function genArgs(hash) {
    for (const part of hash.replace(/^#/, '').split('&')) {
        const m = /^gen=(.*)$/s.exec(part);
        if (!m)
            continue;
        let words = m[1];
        try {
            words = decodeURIComponent(words);
        } catch {
            // kept as it came: levelgen says what it makes of it
        }
        return words === '' ? [] : words.split(',');
    }
    return null;
}
