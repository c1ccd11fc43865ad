// Which set the editor opens: at the start of a visit, the set this tab kept, the browser's copy
// of this history entry's, the set worked on last in this browser, the address's levels, or
// level 1's layout; at Back, Forward or a link opened in the tab, the set of the entry come to.
// The editor's own calls open them.

const noLevel = hash => `The address holds no level (${hash.slice(0, 40)})`;
const linked = hash => Boolean(hash) && hash !== '#';

// io: { store: the set kept (storage.mjs), hash(): the address's, entry(): this history entry's
// name (keep.mjs's entryOf), restore(kept): a kept set opened as it was, fromLink(hash): the
// address's set opened, false when it holds no level, fresh(): level 1's layout opened,
// say(why), said(): what is said now }.
export function visits(io) {
    const { store } = io;
    return {
        async start() {
            const k = store.read();
            if (k.kept && (k.kept.hash === io.hash() || (!k.kept.hash && !io.hash()))) {
                io.restore(k.kept);
                store.owned();
            } else {
                // The entry's own set, from the browser's copy; else a visit with no link of its
                // own opens the set worked on last in this browser.
                const mine = await store.ofEntry();
                const last = mine?.kept || linked(io.hash()) ? null : await store.last();
                if (mine?.kept) {
                    io.restore(mine.kept);
                    store.owned();
                    io.say(`The browser's copy of “${mine.kept.name}” is opened.`);
                } else if (last) {
                    io.restore(last);
                    store.owned();
                    io.say(`The set worked on last in this browser, “${last.name}”, is opened.`);
                } else if (!io.fromLink(io.hash())) {
                    io.fresh();
                    if (linked(io.hash()))
                        io.say(`${noLevel(io.hash())}: the editor starts from level 1's layout.`);
                }
                if (k.dropped)
                    io.say(`What this tab kept of the editor was left out: ${k.dropped}. ${io.said()}`.trim());
            }
            store.list();
        },

        // Each history entry keeps its own set, so the set of the entry left is kept first,
        // under that entry's name, and the entry come to gives back its own, or, new, opens its
        // link as a set of its own.
        entered() {
            const id = io.entry();
            if (id === store.entry()) {
                // The same entry with another address: a link typed over it.
                const hash = io.hash();
                if (hash && hash !== store.wrote())
                    io.fromLink(hash) || io.say(`${noLevel(hash)}: the set is as it was.`);
                return;
            }
            const k = store.entered(id);
            if (k.kept)
                return io.restore(k.kept);
            if (k.dropped)
                io.say(`What this tab kept of the editor was left out: ${k.dropped}.`);
            if (io.fromLink(io.hash()))
                store.name(null);
            else
                io.say(`${noLevel(io.hash())}: the set is as it was.`);
        },
    };
}
