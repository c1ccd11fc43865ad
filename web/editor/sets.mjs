// The sets kept in this browser across visits, in IndexedDB, each under a name the author can
// change: the set being edited is written after every change, and the next visit opens the one
// worked on last. A set's names and times live apart from its texts, so that the list is read
// without them. What is read back is checked as the tab's copy is (keep.mjs).
import { isRecord, isText } from '../page/stored.mjs';
import { isName, isSet } from './keep.mjs';

export const setsMost = 100;                 // sets kept in this browser
export const charsMost = 32 * 1024 * 1024;   // characters of one kept set, its undo history with it
const dbName = 'slidebox-editor', names = 'names', texts = 'sets';

const database = { db: null };

function db() {
    database.db ??= new Promise((resolve, reject) => {
        let r;
        try {
            r = indexedDB.open(dbName, 1);
        } catch (e) {
            return reject(e);
        }
        r.onupgradeneeded = () => {
            r.result.createObjectStore(names, { keyPath: 'id' });
            r.result.createObjectStore(texts, { keyPath: 'id' });
        };
        r.onsuccess = () => resolve(r.result);
        r.onerror = () => reject(r.error);
        r.onblocked = () => reject(new Error('another tab holds an older form of the kept sets'));
    });
    database.db.catch(() => { database.db = null; });
    return database.db;
}

const done = req => new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
});
const finished = tx => new Promise((resolve, reject) => {
    tx.oncomplete = () => resolve();
    tx.onerror = tx.onabort = () => reject(tx.error || new Error('the browser refused to keep it'));
});

const isEntry = e => isRecord(e) && isName(e.id) && isName(e.name) && Number.isFinite(e.saved);

// The kept sets, the last saved first: [{ id, name, saved, size }]; what is not one is left out.
export async function list() {
    const all = await done((await db()).transaction(names).objectStore(names).getAll());
    return all.filter(isEntry).sort((a, b) => b.saved - a.saved);
}

// One kept set: { kept } with its name and id, or { dropped: why }.
export async function get(id) {
    const tx = (await db()).transaction([names, texts]);
    const [entry, rec] = await Promise.all([done(tx.objectStore(names).get(id)), done(tx.objectStore(texts).get(id))]);
    if (!isEntry(entry) || !rec || !isSet(rec.kept, t => isText(t, charsMost)))
        return { dropped: 'it is not a set the editor keeps' };
    return { kept: { ...rec.kept, id, name: entry.name } };
}

// Writes a set under its id and name; refused when there are setsMost already.
export async function put(id, name, kept) {
    const d = await db();
    const count = await done(d.transaction(names).objectStore(names).count());
    const had = await done(d.transaction(names).objectStore(names).getKey(id));
    if (had === undefined && count >= setsMost)
        throw new Error(`this browser keeps at most ${setsMost} sets: delete one to keep this one`);
    const size = kept.set.reduce((n, l) => n + l.now.length, 0);
    const tx = d.transaction([names, texts], 'readwrite');
    tx.objectStore(names).put({ id, name, saved: Date.now(), size });
    tx.objectStore(texts).put({ id, kept });
    await finished(tx);
}

export async function rename(id, name) {
    const tx = (await db()).transaction(names, 'readwrite');
    const s = tx.objectStore(names);
    const e = await done(s.get(id));
    if (isEntry(e))
        s.put({ ...e, name });
    await finished(tx);
}

export async function remove(id) {
    const tx = (await db()).transaction([names, texts], 'readwrite');
    tx.objectStore(names).delete(id);
    tx.objectStore(texts).delete(id);
    await finished(tx);
}
