// Levels in the page's address: #level=A&level=B, each a level file's words with a comma
// between two. Shared by the game page and the editor.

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
