// The player's own levels, each { name, bytes }: from the address
// (#level=3,100,300,25,25,...&level=...), or files chosen or dropped, kept for the tab byte for
// byte. The game plays at most nine; the rest are named as left out.
import { levelTexts } from './address.mjs';
import { last } from './place.mjs';

const savedKey = 'slidebox-levels';

function fromAddress() {
    return levelTexts(location.hash).map((text, i) => ({ name: `level ${i + 1} from the address`, bytes: new TextEncoder().encode(text) }));
}

function fromTab() {
    try {
        const saved = JSON.parse(sessionStorage.getItem(savedKey) || 'null');
        if (!saved)
            return null;
        return { levels: saved.levels.map(l => ({ name: l.name, bytes: Uint8Array.from(atob(l.data), c => c.charCodeAt(0)) })), left: saved.left };
    } catch {
        return null;
    }
}

// What to play: { set, levels, left } where set names the set for the kept place (null: the
// shipped levels alone) and left lists the names of the levels beyond nine.
export function ownLevels() {
    const address = fromAddress();
    if (address.length)
        return { set: location.hash, levels: address.slice(0, last), left: address.slice(last).map(l => l.name) };
    const tab = fromTab();
    if (tab && tab.levels.length)
        return { set: 'files: ' + tab.levels.map(l => l.name).join('/'), levels: tab.levels, left: tab.left };
    return { set: null, levels: [], left: [] };
}

// Keeps chosen files for the tab, first nine in name order; false when the tab cannot hold them.
export async function keepChosen(files) {
    const chosen = [...files].sort((a, b) => a.name.localeCompare(b.name, undefined, { numeric: true }));
    const levels = [];
    for (const f of chosen.slice(0, last)) {
        const bytes = new Uint8Array(await f.arrayBuffer());
        let s = '';
        for (let i = 0; i < bytes.length; i += 0x8000)
            s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        levels.push({ name: f.name, data: btoa(s) });
    }
    try {
        sessionStorage.setItem(savedKey, JSON.stringify({ levels, left: chosen.slice(last).map(f => f.name) }));
        return true;
    } catch {
        return false;
    }
}

export function forgetChosen() {
    sessionStorage.removeItem(savedKey);
}
