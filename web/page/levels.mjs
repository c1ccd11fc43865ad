// The player's own levels, each { name, bytes, link }: from the address
// (#level=3,100,300,25,25,...&level=...), or files chosen or dropped, kept for the tab byte for
// byte. The game plays at most nine; the rest are named as left out.
import { fileLimit as levelLimit, levelTexts } from './address.mjs';
import { dayOf, dayWords } from './day.mjs';
import { last } from './place.mjs';
import { isRecord, isText, readStored, writeStored, forgetStored } from './stored.mjs';

const savedKey = 'slidebox-levels';
const nameLimit = 255, leftLimit = 1000;

function fromAddress() {
    const day = dayOf(location.hash);
    return levelTexts(location.hash).map((text, i) => ({ name: day && i === 0 ? `the level of the day, ${dayWords(day)}` : `level ${i + 1} of the link`, bytes: new TextEncoder().encode(text), link: true }));
}

const base64 = /^[A-Za-z0-9+/]*={0,2}$/;
function checked(saved) {
    if (!isRecord(saved) || !Array.isArray(saved.levels) || saved.levels.length < 1 || saved.levels.length > last)
        return null;
    if (!Array.isArray(saved.left) || saved.left.length > leftLimit || !saved.left.every(n => isText(n, nameLimit)))
        return null;
    const ok = l => isRecord(l) && isText(l.name, nameLimit) && isText(l.data, Math.ceil(levelLimit / 3) * 4) && base64.test(l.data);
    if (!saved.levels.every(ok))
        return null;
    return { levels: saved.levels.map(l => ({ name: l.name, bytes: Uint8Array.from(atob(l.data), c => c.charCodeAt(0)), link: false })), left: saved.left };
}

// What to play: { set, levels, left, link } where set names the set for the kept place (null:
// the shipped levels alone), left lists the names of the levels beyond nine, and link is true
// for levels from the address.
export function ownLevels() {
    const address = fromAddress();
    if (address.length)
        return { set: location.hash, levels: address.slice(0, last), left: address.slice(last).map(l => l.name), link: true };
    const tab = readStored('session', savedKey, checked, 'Your own levels');
    if (tab)
        return { set: 'files: ' + tab.levels.map(l => l.name).join('/'), levels: tab.levels, left: tab.left, link: false };
    return { set: null, levels: [], left: [], link: false };
}

const bytes = n => n.toLocaleString('en');

// Keeps chosen files for the tab, first nine in name order. Resolves to null when kept, else
// to why they were not (and the levels played are as they were).
export async function keepChosen(files) {
    const chosen = [...files].sort((a, b) => a.name.localeCompare(b.name, undefined, { numeric: true }));
    const big = chosen.slice(0, last).find(f => f.size > levelLimit);
    if (big)
        return `${big.name.slice(0, nameLimit)} is ${bytes(big.size)} bytes, more than the ${bytes(levelLimit)} (1 MiB) a level file may hold: no file was taken.`;
    const levels = [];
    for (const f of chosen.slice(0, last)) {
        const bytes = new Uint8Array(await f.arrayBuffer());
        let s = '';
        for (let i = 0; i < bytes.length; i += 0x8000)
            s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        levels.push({ name: f.name.slice(0, nameLimit), data: btoa(s) });
    }
    const left = chosen.slice(last, last + leftLimit).map(f => f.name.slice(0, nameLimit));
    if (!writeStored('session', savedKey, { levels, left }))
        return 'Those files are too large to keep in this tab: no file was taken.';
    return null;
}

export function forgetChosen() {
    forgetStored('session', savedKey);
}
