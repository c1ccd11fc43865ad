// Where the set is kept after a change: the tab's copy under the page's history entry
// (keep.mjs), the set's link in the address and in the page's links, and this browser's kept
// sets (sets.mjs), with their list; and, said under the set, what of it could not be kept.
import * as B from './sets.mjs';
import * as K from './keep.mjs';
import * as S from './share.mjs';
import { slices } from './slices.mjs';

const $ = id => document.getElementById(id);
// Characters of the set's texts past which the keeping waits for a pause in the typing.
const bigFrom = 64 * 1024;

// A set's name among those this browser keeps, until the author gives it one.
const fresh = () => ({ id: K.newId(), name: `Set of ${new Date().toISOString().slice(0, 19).replace('T', ' ')}` });

// io: { texts(): each level's text shown, words(): what the game reads of each (its link),
// cur(): the level open, kept(): { set, cur, snap, numbers } as keep.mjs keeps it, untouched():
// the fresh page's level as it came, say(why) }.
export function storage(io) {
    const kept = {
        entry: K.entry(),   // this history entry's name for the set kept in the tab
        wrote: '',          // the hash this page last put in its own address
        named: fresh(),     // the set's name among those this browser keeps
        link: '',           // the link that plays the set
        keeping: slices(),  // keeping the set and its link after a change
        tabSaid: '',        // why the tab has not kept all of the set, when it has not
        unsaved: '',        // why the browser has not kept the set, when it has not
        said: '',           // the two, as shown
        saving: null,       // the set being written to the browser's kept sets, a promise
        saveNext: null,     // the set to write after it
        savedOnce: false,   // whether the browser keeps this set already
        state: 'idle',      // the browser's write: idle, saving, saved or failed
    };

    // The set as kept: made afresh for each place it goes, as each trims its own.
    const asKept = () => ({ ...io.kept(), id: kept.named.id, name: kept.named.name });

    // The links, the address, the tab's copy and the browser's, a pause between two.
    function* keeping() {
        const all = io.words(), one = all[io.cur()];
        const set = asKept();
        save(asKept());
        const hash = yield* S.hashing(all);
        $('play').href = S.playLink([one]);
        kept.link = S.playLink(all);
        $('play-set').href = kept.link;
        $('play-set').hidden = all.length < 2;
        yield;
        kept.wrote = K.address(kept.entry, hash) ? hash : '';
        K.mark(kept.entry, kept.named.id);
        // A link longer than an address is not shown: the browser would lay all of it out, in a
        // long task; Copy link still copies it.
        const field = kept.wrote ? kept.link : '';
        if ($('link').value !== field)
            $('link').value = field;
        yield;
        const steps = yield* K.writing(kept.entry, { ...set, hash: kept.wrote });
        const why = [];
        if (!kept.wrote)
            why.push(`The set's link is ${K.size(hash.length)}, longer than an address takes (${K.size(K.addressMost)}): the address leaves it out, and the set is kept in this tab only; Download saves each level.`);
        if (steps > 0)
            why.push(`The tab's storage is full: the ${steps} oldest undo steps are not kept over a reload.`);
        if (steps < 0)
            why.push('The tab\'s storage cannot hold the set: a reload would lose it; Download saves each level.');
        if (kept.unsaved)
            why.push(kept.unsaved);
        kept.tabSaid = why.join(' ');
        showKept();
        $('kept').dataset.state = 'kept';
    }

    function showKept() {
        const said = [kept.tabSaid, kept.unsaved].filter(Boolean).join(' ');
        if (said !== kept.said) {
            kept.said = said;
            $('kept').textContent = said;
        }
    }

    function shown(state) {
        kept.state = state;
        $('named').dataset.state = state;
    }

    // The set written to this browser's kept sets, one write at a time, the newest waiting; the
    // fresh page's level, untouched, is not worth a place among them.
    function save(v) {
        if (io.untouched() && !kept.savedOnce)
            return;
        kept.saveNext = v;
        if (kept.saving)
            return;
        shown('saving');
        kept.saving = (async () => {
            while (kept.saveNext) {
                const v = kept.saveNext;
                kept.saveNext = null;
                const left = K.trimmed(v, B.charsMost);
                try {
                    await B.put(v.id, v.name, { set: v.set, cur: v.cur, snap: v.snap, numbers: v.numbers });
                    kept.savedOnce = true;
                    kept.unsaved = left ? `This browser keeps ${K.size(B.charsMost)} of a set: the ${left} oldest undo steps are not kept for the next visit.` : '';
                } catch (e) {
                    kept.unsaved = `This browser did not keep the set for the next visit (${e.message || e}): closing the tab would lose what it holds; "Download the set" saves it.`;
                }
            }
            kept.saving = null;
            shown(kept.unsaved.startsWith('This browser did not') ? 'failed' : 'saved');
            showKept();
            list();
        })();
    }

    // The sets kept in this browser, in their list, this one chosen.
    async function list() {
        let all = [];
        try {
            all = await B.list();
        } catch (e) {
            $('kept-sets').replaceChildren();
            $('sets-note').textContent = `This browser keeps no sets (${e.message || e}).`;
            return;
        }
        $('sets-note').textContent = `${all.length} of at most ${B.setsMost} sets kept in this browser for the next visit, ` +
            `each up to ${K.size(B.charsMost)} with its undo history`;
        const pick = $('kept-sets'), was = pick.value;
        pick.replaceChildren(...all.map(e => {
            const o = document.createElement('option');
            o.value = e.id;
            o.textContent = e.name + (e.id === kept.named.id ? ' (this one)' : '');
            return o;
        }));
        pick.value = all.some(e => e.id === was) ? was : kept.named.id;
        if ($('set-name') !== document.activeElement)
            $('set-name').value = kept.named.name;
    }

    // At once: for a link copied, and a page that goes.
    const now = () => kept.keeping.now(keeping);

    return {
        // Soon after a change rather than on every keystroke, since a large text makes each of
        // them slow, and in slices, so that typing on goes in between; a change meanwhile begins
        // them again.
        later() {
            const big = io.texts().reduce((n, t) => n + t.length, 0) > bigFrom;
            $('kept').dataset.state = 'keeping';
            kept.keeping.later(keeping, big ? 400 : 0);
        },
        now,
        // What a page that goes would lose: a change not yet kept, kept then.
        leaving() {
            if (kept.keeping.pending())
                now();
        },
        // Whether the browser refused the set, so that closing the tab would lose it.
        refused: () => kept.state === 'failed',
        link: () => kept.link,
        // The address as this page last wrote it.
        wrote: () => kept.wrote,
        entry: () => kept.entry,
        named: () => kept.named,
        list,
        // The tab's copy of this entry's set: { kept } or { dropped } or {} (keep.mjs).
        read: () => K.read(kept.entry),
        // The set this entry last showed, among the browser's: as read.
        async ofEntry() {
            return K.setOfEntry() && await B.get(K.setOfEntry()).catch(() => ({}));
        },
        // The set worked on last in this browser, or null.
        async last() {
            try {
                const [first] = await B.list();
                const g = first ? await B.get(first.id) : {};
                if (g.dropped)
                    io.say(`The set kept last in this browser was left out: ${g.dropped}.`);
                return g.kept || null;
            } catch {
                return null;
            }
        },
        // A set the browser keeps, by its id: { kept } or { dropped }.
        get: id => B.get(id).catch(e => ({ dropped: e.message || String(e) })),
        // The set is the browser's: saved or opened from there, or renamed by the author.
        owned() {
            kept.savedOnce = true;
        },
        // The set under the name a kept set gives it, or a fresh one.
        name(v) {
            kept.named = v?.id ? { id: v.id, name: v.name || fresh().name } : fresh();
        },
        rename(name) {
            kept.named.name = name;
            kept.savedOnce = true;
            now();
        },
        // A set deleted from the browser: when it is this one, it stays in the tab, and a change
        // keeps it again, under a name of its own.
        async remove(id) {
            await B.remove(id);
            if (id !== kept.named.id)
                return false;
            kept.named = fresh();
            kept.savedOnce = false;
            return true;
        },
        // Another set in a history entry of its own, so that Back gives back the one left.
        begin() {
            if (kept.keeping.pending())
                now();
            kept.entry = K.pushed();
            kept.wrote = '';
            kept.savedOnce = false;
        },
        // Back, Forward, or a link opened in this tab, to another entry: the set of the entry left
        // kept first, under that entry's name; what the entry come to kept, as read.
        entered(id) {
            if (kept.keeping.pending())
                now();
            kept.wrote = location.hash;
            if (id) {
                kept.entry = id;
                return K.read(id);
            }
            kept.entry = K.entry();
            return {};
        },
    };
}
