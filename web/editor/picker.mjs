// The sets kept in this browser, as the author picks among them: open one, start a new one,
// rename the one edited, delete one. Each set opened or new is shown in a history entry of its
// own, so that Back gives back the one left (storage.mjs).
const $ = id => document.getElementById(id);

// store: the storage (storage.mjs); io: { show(v): a kept set shown, or, null, a new one;
// say(why) }.
export function picker(store, io) {
    function begin(v) {
        store.begin();
        io.show(v);
        store.list();
    }

    $('open-set').addEventListener('click', async () => {
        const id = $('kept-sets').value;
        if (!id || id === store.named().id)
            return;
        const g = await store.get(id);
        if (g.dropped)
            return io.say(`That set was not opened: ${g.dropped}.`);
        begin(g.kept);
        store.owned();
        io.say(`Opened “${store.named().name}”; Back gives back the set before.`);
    });
    $('new-set').addEventListener('click', () => {
        begin(null);
        io.say('A new set; Back gives back the set before.');
    });
    $('set-name').addEventListener('change', () => {
        const name = $('set-name').value.trim().slice(0, 200);
        if (!name)
            return void ($('set-name').value = store.named().name);
        store.rename(name);
    });
    $('delete-set').addEventListener('click', async () => {
        const pick = $('kept-sets'), id = pick.value;
        if (!id)
            return;
        const name = pick.selectedOptions[0]?.textContent || id;
        if (!confirm(`Delete “${name}” from this browser? That cannot be undone.`))
            return;
        let mine;
        try {
            mine = await store.remove(id);
        } catch (e) {
            return io.say(`“${name}” was not deleted: ${e.message || e}.`);
        }
        io.say(mine ? `“${name}” is deleted from this browser; this tab still holds it until it is left, and a change keeps it again.`
            : `“${name}” is deleted from this browser.`);
        store.list();
    });
}
