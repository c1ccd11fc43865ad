// The page's and the editor's modules that touch no page, under node alone: the level text
// rewritten in place, the undo's states and bursts, the set's levels and its changes, the level
// shown and its changes, the warnings an answer keeps of a text read in part, the set a visit
// or a history entry opens, the editor's keys, the level as data, the levels of an address and
// a set's link, work done in slices, and a finger's move as an arrow. The fields a rewrite takes
// are written out here for small texts, as the checker's fields() gives them: where each number
// lies, [start, end), and what it fills.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

// The modules as the build leaves them, beside the numbers it makes from the C++ (constants.mjs).
import { added, moved, removed, unreadable } from '../../build-web/editor/text.mjs';
import { addSetStep, commit, history, redo, replace, undo } from '../../build-web/editor/history.mjs';
import { bursts, pause } from '../../build-web/editor/bursts.mjs';
import { levelSet } from '../../build-web/editor/set.mjs';
import { opening } from '../../build-web/editor/opening.mjs';
import { fileMost } from '../../build-web/editor/keep.mjs';
import { action } from '../../build-web/editor/keyboard.mjs';
import { clampField, clampRect, exitPiece, fromRead, obstacleLimit, starter, textOf, withObstacle, withRect } from '../../build-web/editor/level.mjs';
import { genArgs, levelHash, levelTexts } from '../../build-web/page/address.mjs';
import { finish, slices } from '../../build-web/editor/slices.mjs';
import { gameWords, hashOf, playLink } from '../../build-web/editor/share.mjs';
import { edits } from '../../build-web/editor/edits.mjs';
import { onlyRead } from '../../build-web/editor/checked.mjs';
import { visits } from '../../build-web/editor/visit.mjs';
import { swipeArrow, swipeStart } from '../../build-web/page/swipe.mjs';

// "1\n+100 0450 25 25\n  500 450 25 25\n700 200 25 25\nnotes\n": a count, the box written with a
// sign and a leading zero, one obstacle indented, the exit, a note.
const signed = {
    text: '1\n+100 0450 25 25\n  500 450 25 25\n700 200 25 25\nnotes\n',
    level: { box: [100, 450, 25, 25], obstacles: [[500, 450, 25, 25]], exit: [700, 200, 25, 25] },
    fields: {
        count: 1, taken: 13, needed: 13, stop: null,
        spans: [[0, 1], [2, 6], [7, 11], [12, 14], [15, 17], [20, 23], [24, 27], [28, 30], [31, 33], [34, 37], [38, 41], [42, 44], [45, 47]],
        of: [[-1, 0], [0, 0], [0, 1], [0, 2], [0, 3], [1, 0], [1, 1], [1, 2], [1, 3], [21, 0], [21, 1], [21, 2], [21, 3]],
    },
};

describe('a level text changed where its numbers stand', () => {
    const { text, level, fields } = signed;
    const cases = [
        { name: 'the box moved across: its x alone written, its y as typed', change: t => moved(t, fields, level, 0, [125, 450, 25, 25]),
          want: '1\n125 0450 25 25\n  500 450 25 25\n700 200 25 25\nnotes\n' },
        { name: 'the box moved down: its +100 kept', change: t => moved(t, fields, level, 0, [100, 475, 25, 25]),
          want: '1\n+100 475 25 25\n  500 450 25 25\n700 200 25 25\nnotes\n' },
        { name: 'the box moved nowhere: the text as it was', change: t => moved(t, fields, level, 0, [100, 450, 25, 25]), want: text },
        { name: 'the exit resized', change: t => moved(t, fields, level, exitPiece, [700, 200, 50, 25]),
          want: '1\n+100 0450 25 25\n  500 450 25 25\n700 200 50 25\nnotes\n' },
        { name: 'an obstacle added: its line above the exit, the count one more', change: t => added(t, fields, [375, 275, 25, 25]).text,
          want: '2\n+100 0450 25 25\n  500 450 25 25\n375 275 25 25\n700 200 25 25\nnotes\n' },
        { name: 'obstacle 1 removed: its indented line gone, the count one less', change: t => removed(t, fields, 1),
          want: '0\n+100 0450 25 25\n700 200 25 25\nnotes\n' },
    ];
    for (const c of cases)
        test(c.name, () => assert.equal(c.change(text), c.want));

    test('an obstacle past the game\'s most is refused, with the count when it is over', () => {
        const full = { ...fields, count: obstacleLimit }, over = { ...fields, count: 25 };
        assert.match(added(text, full, [0, 0, 1, 1]).refused, new RegExp(`at most ${obstacleLimit} obstacles`));
        assert.doesNotMatch(added(text, full, [0, 0, 1, 1]).refused, /the count is/);
        assert.match(added(text, over, [0, 0, 1, 1]).refused, /\(the count is 25\)$/);
    });

    test('a text read only in part cannot be changed on the picture; one read whole can', () => {
        assert.equal(unreadable(fields), null);
        assert.deepEqual(unreadable({ ...fields, taken: 6, stop: [20, 21] }), { stop: [20, 21], taken: 6, needed: 13 });
    });
});

describe('the undo\'s states', () => {
    const s = text => ({ text });
    const cases = [
        { name: 'a state after another, undone and redone', run: h => [commit(h, s('b')), undo(h), redo(h)], now: 'b', results: [true, true, true] },
        { name: 'the same text again is no new state', run: h => [commit(h, s('a'))], now: 'a', results: [false] },
        { name: 'nothing to undo or redo at first', run: h => [undo(h), redo(h)], now: 'a', results: [false, false] },
        { name: 'a new state after an undo drops what was undone', run: h => [commit(h, s('b')), undo(h), commit(h, s('c')), redo(h)],
          now: 'c', results: [true, true, true, false] },
        { name: 'a state put in its step\'s place is undone with it, and drops what was undone',
          run: h => [commit(h, s('b')), commit(h, s('c')), undo(h), replace(h, s('d')), redo(h), undo(h)], now: 'a', results: [true, true, true, true, false, true] },
        { name: 'the first state is never replaced', run: h => [replace(h, s('b')), undo(h)], now: 'a', results: [false, false] },
        { name: 'a state after a change to the set is not replaced, so that Undo still meets the change',
          run: h => [addSetStep(h, { set: 'take', n: 1, fresh: false }), replace(h, s('b'))], now: 'a', results: [undefined, false] },
    ];
    for (const c of cases)
        test(c.name, () => {
            const h = history(s('a'));
            assert.deepEqual(c.run(h), c.results);
            assert.equal(h.now.text, c.now);
        });
});

describe('the undo\'s bursts', () => {
    // Each case: ['made', what] an edit, ['wait', ms], ['joins', what, whether], ['end'].
    const cases = [
        { name: 'edits typed into one place less than a pause apart are one burst', run: [['made', 'text'], ['wait', pause - 1], ['joins', 'text', true]] },
        { name: 'a pause ends the burst', run: [['made', 'x'], ['wait', pause], ['joins', 'x', false]] },
        { name: 'another place typed into is another burst', run: [['made', 'x'], ['joins', 'y', false], ['joins', 'x', true]] },
        { name: 'an edit not typed ends the burst', run: [['made', 'nudge'], ['made', null], ['joins', 'nudge', false], ['joins', null, false]] },
        { name: 'an undo or another level ends it', run: [['made', 'text'], ['end'], ['joins', 'text', false]] },
        { name: 'each edit of a burst starts its pause again', run: [['made', 'w'], ['wait', pause - 1], ['made', 'w'], ['wait', pause - 1], ['joins', 'w', true]] },
    ];
    for (const c of cases)
        test(c.name, () => {
            let now = 5000;
            const b = bursts(() => now);
            for (const [what, arg, whether] of c.run)
                if (what === 'wait')
                    now += arg;
                else if (what === 'joins')
                    assert.equal(b.joins(arg), whether, `joins(${arg})`);
                else
                    b[what](arg);
        });
});

describe('the set\'s levels and its changes, undone and redone', () => {
    const fresh = textOf(starter());
    // A set of the texts given, each state its text alone; the set's texts and the one open.
    const made = texts => {
        const set = levelSet(text => ({ text }));
        set.load(texts);
        return set;
    };
    const seen = set => ({ texts: set.levels().map(h => h.now.text), cur: set.cur() });
    test('levels that came in together go out and come back together, each time said', () => {
        const set = made(['a']);
        set.arrived(1, [{ text: 'b' }, { text: 'c' }]);
        assert.deepEqual(seen(set), { texts: ['a', 'b', 'c'], cur: 1 });
        assert.equal(set.back('undo').said, 'Levels 2 to 3 are out of the set; Redo puts them back.');
        assert.deepEqual(seen(set), { texts: ['a'], cur: 0 });
        assert.deepEqual(set.back('redo'), { to: 1, said: 'Levels 2 to 3 are back in the set; Undo takes them out.' });
        assert.deepEqual(seen(set), { texts: ['a', 'b', 'c'], cur: 1 });
    });
    test('a level removed comes back with its own undo history, where it was', () => {
        const set = made(['a', 'b', 'c']);
        set.choose(1);
        commit(set.history(), { text: 'b2' });
        assert.equal(set.remove(), 'Level 2 is removed, with its undo history; Undo puts it back.');
        assert.deepEqual(seen(set), { texts: ['a', 'c'], cur: 1 });
        set.back('undo');
        assert.deepEqual(seen(set), { texts: ['a', 'b2', 'c'], cur: 1 });
        assert.equal(set.back('undo'), null, 'the level\'s own step is no change to the set');
        assert.equal(undo(set.history()), true);
        assert.equal(set.history().now.text, 'b');
    });
    test('the only level is not removed; a full set takes no more, and puts back none until there is room', () => {
        const one = made(['a']);
        assert.equal(one.remove(), null);
        const set = made(['1', '2', '3', '4', '5', '6', '7', '8', '9']);
        assert.match(set.add({ text: 'x' }).refused, /at most 9 levels/);
        set.remove();
        set.add({ text: 'x' });
        assert.deepEqual(seen(set), { texts: ['2', '3', '4', '5', '6', '7', '8', '9', 'x'], cur: 8 });
        set.choose(0);
        assert.deepEqual(set.back('undo'), { to: null, said: 'A set holds at most 9 levels: remove one to put back the 1 taken out.' });
        assert.equal(set.size(), 9, 'nothing put back');
        set.choose(8);
        set.back('undo');
        set.choose(0);
        assert.equal(set.back('undo').to, 0, 'put back once there is room');
        assert.deepEqual(seen(set).texts, ['1', '2', '3', '4', '5', '6', '7', '8', '9']);
    });
    test('files opened in place of the fresh page\'s level give it back when undone, and take its place again when redone', () => {
        const set = made([fresh]);
        assert.equal(set.bare(), true);
        set.arrived(0, [{ text: 'f1' }, { text: 'f2' }], true);
        set.back('undo');
        assert.deepEqual(seen(set), { texts: [fresh], cur: 0 });
        set.back('redo');
        assert.deepEqual(seen(set), { texts: ['f1', 'f2'], cur: 0 });
    });
    test('a set as kept is given back with its steps and its changes to the set', () => {
        const set = made(['a', 'b']);
        commit(set.history(), { text: 'a2' });
        set.arrived(2, [{ text: 'c' }], false, ['c.in']);
        set.choose(1);
        set.remove();
        const kept = set.kept(), again = made(['z']);
        again.restore({ set: kept, cur: set.cur() });
        assert.deepEqual(again.kept(), kept);
        assert.equal(again.levels()[1].file, 'c.in');
        again.back('undo');
        assert.deepEqual(seen(again).texts, ['a2', 'b', 'c']);
    });
});

describe('the level\'s changes', () => {
    const { text, level, fields } = signed;
    // An editor of the set of texts given: each text's level signed's, or one of those given;
    // each text's fields signed's, or, read only in part, a text's that stops short.
    const editor = (texts = [text], { levels = {}, partly = false } = {}) => {
        const clock = { now: 5000 }, said = [], refused = [];
        const stateOf = t => ({ text: t, level: levels[t] ?? level, whole: !partly });
        const set = levelSet(stateOf);
        set.load(texts);
        const e = edits({
            set, stateOf, fields: () => (partly ? { ...fields, taken: 5, stop: [15, 17] } : fields),
            refuseUnread: () => refused.push('refused'), say: (why = '') => said.push(why), render: () => {}, open: () => {},
        }, () => clock.now);
        e.opened();
        return { e, set, said, refused, wait: ms => { clock.now += ms; }, steps: () => set.history().past.length };
    };
    const boxRight = '1\n125 0450 25 25\n  500 450 25 25\n700 200 25 25\nnotes\n';
    test('texts typed less than a pause apart are one step, which one undo takes back; a pause makes another', () => {
        const t = editor();
        t.e.typed({ text: 'a', level });
        t.wait(pause - 1);
        t.e.typed({ text: 'ab', level });
        assert.equal(t.steps(), 1);
        t.wait(pause);
        t.e.typed({ text: 'abc', level });
        assert.equal(t.steps(), 2);
        t.e.back('undo');
        t.e.back('undo');
        assert.equal(t.e.shown().text, text);
    });
    test('a text typed without the piece selected leaves nothing selected, one with it keeps it; a piece selected lets a marked place go', () => {
        const t = editor(), none = { box: level.box, obstacles: [], exit: level.exit };
        t.e.select(0);
        t.e.typed({ text: 'b', level });
        assert.equal(t.e.selected(), 0);
        t.e.mark([5, 5]);
        t.e.select(1);
        assert.deepEqual([t.e.selected(), t.e.place()], [1, null], 'a piece selected lets the place marked go');
        t.e.typed({ text: 'c', level: none });
        assert.equal(t.e.selected(), null);
    });
    test('Tab goes through the pieces, the box first, and past the last leaves the selection as it was', () => {
        const cases = [[null, false, 0], [null, true, exitPiece], [0, false, 1], [1, true, 0], [exitPiece, false, null], [0, true, null]];
        for (const [from, backward, want] of cases) {
            const t = editor();
            t.e.select(from);
            assert.equal(t.e.next(backward), want, `from ${from}${backward ? ', backward' : ''}`);
            assert.equal(t.e.selected(), want ?? from);
        }
    });
    test('a number typed is written where it stands, in the file\'s range', () => {
        const cases = [[0, 'x', '125', boxRight], [1, 'y', '99999', '1\n+100 32767 25 25\n  500 450 25 25\n700 200 25 25\nnotes\n']];
        for (const [i, name, value, want] of cases) {
            const t = editor();
            t.e.select(0);
            t.e.field(i, name, value);
            assert.equal(t.e.shown().text, want, `${name} = ${value}`);
        }
    });
    test('a drag\'s level is shown and no step until it is let go, where it is one', () => {
        const t = editor(), moved = { ...level, box: [125, 450, 25, 25] };
        t.e.live(moved, 0);
        assert.deepEqual([t.e.shown().text, t.e.selected(), t.steps()], [boxRight, 0, 0]);
        t.e.edit(moved, 0);
        assert.deepEqual([t.e.shown().text, t.steps()], [boxRight, 1]);
        assert.equal(t.set.history().past[0].text, text);
    });
    test('a text read only in part is changed from no control but the text: each says so and makes no step', () => {
        const t = editor([text], { partly: true });
        t.e.select(0);
        t.e.nudge(1, 0);
        t.e.field(0, 'x', '125');
        t.e.add([0, 0, 25, 25]);
        t.e.select(1);
        t.e.remove();
        assert.deepEqual([t.refused.length, t.steps(), t.e.shown().text], [4, 0, text]);
    });
});

describe('the warnings an answer keeps of a text read only in part', () => {
    // Read 9 numbers: the count, the box and obstacle 1; obstacle 2 and the exit keep the
    // values they had before.
    const warnings = [{ piece: 0 }, { piece: 1, other: 0 }, { piece: 1, other: -1 }, { piece: 2 }, { piece: 1, other: 2 },
        { piece: exitPiece }, { piece: null }];
    const cases = [
        { name: 'a text read whole keeps them all', read: { taken: 13, needed: 13, whole: exitPiece + 1 }, kept: warnings, left: 0 },
        { name: 'no reading, all kept', read: undefined, kept: warnings, left: 0 },
        { name: 'nine numbers read: those about the box and obstacle 1 alone', read: { taken: 9, needed: 13, whole: 2 }, kept: warnings.slice(0, 3), left: 4 },
        { name: 'eight: obstacle 1 not whole, the box alone', read: { taken: 8, needed: 13, whole: 1 }, kept: warnings.slice(0, 1), left: 6 },
        { name: 'past the game\'s 20 obstacles, the exit\'s number is the text\'s obstacle 21: not the exit', read: { taken: 90, needed: 93, whole: 21 },
          kept: warnings.slice(0, 5), left: 2 },
    ];
    for (const c of cases)
        test(c.name, () => {
            const { answer, left } = onlyRead({ text: 't', read: c.read, fairness: warnings });
            assert.deepEqual([answer.fairness, left], [c.kept, c.left]);
        });
});

describe('the set a visit or a history entry opens', () => {
    // A visit with the address `hash`: what the tab kept (read), the browser's copy of this
    // entry's set (ofEntry), the set worked on last (last), the address's levels (a link holds
    // some when it has "level="); each call the editor would make written down in turn.
    const visit = ({ hash = '', read = {}, ofEntry, last = null, entry = 'e1', entered = {}, wrote = '' }) => {
        const log = [];
        let said = '';
        const store = {
            read: () => read, ofEntry: async () => ofEntry, last: async () => (log.push(['last']), last), list: () => log.push(['list']),
            owned: () => log.push(['owned']), entry: () => 'e1', wrote: () => wrote, entered: () => entered, name: v => log.push(['name', v]),
        };
        const v = visits({
            store, hash: () => hash, entry: () => entry, restore: k => log.push(['restore', k.name]),
            fromLink: h => (log.push(['link', h]), h.includes('level=')), fresh: () => log.push(['fresh']),
            say: (why = '') => { said = why; }, said: () => said,
        });
        return { v, log, said: () => said };
    };
    const starts = [
        { name: 'the tab\'s copy, for the same address, opened as the set the browser keeps', at: { hash: '#level=1', read: { kept: { name: 'T', hash: '#level=1' } } },
          log: [['restore', 'T'], ['owned'], ['list']], said: '' },
        { name: 'the tab\'s copy for another address passed over: the address\'s levels, and no last set asked for', at: { hash: '#level=2', read: { kept: { name: 'T', hash: '#level=1' } } },
          log: [['link', '#level=2'], ['list']], said: '' },
        { name: 'the browser\'s copy of this entry\'s set', at: { hash: '#level=2', ofEntry: { kept: { name: 'Mine' } } },
          log: [['restore', 'Mine'], ['owned'], ['list']], said: 'The browser\'s copy of “Mine” is opened.' },
        { name: 'no address of its own: the set worked on last', at: { hash: '#', last: { name: 'Last' } },
          log: [['last'], ['restore', 'Last'], ['owned'], ['list']], said: 'The set worked on last in this browser, “Last”, is opened.' },
        { name: 'no address and no set kept: level 1\'s layout, nothing said', at: {},
          log: [['last'], ['link', ''], ['fresh'], ['list']], said: '' },
        { name: 'an address with no level: level 1\'s layout, and why', at: { hash: '#nothing' },
          log: [['link', '#nothing'], ['fresh'], ['list']], said: 'The address holds no level (#nothing): the editor starts from level 1\'s layout.' },
        { name: 'what the tab kept but could not give back said before what is opened', at: { read: { dropped: 'it was cut short' }, last: { name: 'Last' } },
          log: [['last'], ['restore', 'Last'], ['owned'], ['list']],
          said: 'What this tab kept of the editor was left out: it was cut short. The set worked on last in this browser, “Last”, is opened.' },
    ];
    for (const c of starts)
        test(`a visit: ${c.name}`, async () => {
            const t = visit(c.at);
            await t.v.start();
            assert.deepEqual([t.log, t.said()], [c.log, c.said]);
        });
    const entries = [
        { name: 'a link typed over this entry\'s address opens its set', at: { hash: '#level=3', wrote: '#level=1' }, log: [['link', '#level=3']], said: '' },
        { name: 'the address as this page wrote it: nothing opened', at: { hash: '#level=1', wrote: '#level=1' }, log: [], said: '' },
        { name: 'an address with no level typed over it: the set as it was, and why', at: { hash: '#x' }, log: [['link', '#x']],
          said: 'The address holds no level (#x): the set is as it was.' },
        { name: 'another entry gives back its own set', at: { entry: 'e2', entered: { kept: { name: 'E2' } } }, log: [['restore', 'E2']], said: '' },
        { name: 'a new entry opens its link as a set of its own', at: { entry: null, hash: '#level=4' }, log: [['link', '#level=4'], ['name', null]], said: '' },
        { name: 'a new entry whose set could not be read says so', at: { entry: 'e2', hash: '#level=4', entered: { dropped: 'bad' } },
          log: [['link', '#level=4'], ['name', null]], said: 'What this tab kept of the editor was left out: bad.' },
    ];
    for (const c of entries)
        test(`Back, Forward or a link: ${c.name}`, () => {
            const t = visit(c.at);
            t.v.entered();
            assert.deepEqual([t.log, t.said()], [c.log, c.said]);
        });
});

describe('files opened into the set', () => {
    const fresh = textOf(starter());
    const file = (name, text = `${name}\n`) => new File([text], name);
    const numbered = n => Array.from({ length: n }, (_, i) => file(`f${i + 1}.in`));
    const cases = [
        { name: 'nine files on a fresh page take the place of its level, all nine', set: [fresh], files: numbered(9),
          texts: Array.from({ length: 9 }, (_, i) => `f${i + 1}.in\n`), at: 0, said: /^Opened as levels 1 to 9: f1\.in, f2\.in, .*f9\.in\. Undo takes them out again\.$/ },
        { name: 'after two levels, seven of eight, in name order, numbers as numbers', set: ['a', 'b'], files: [...numbered(8)].reverse(),
          at: 2, said: /^Opened as levels 3 to 9: f1\.in, .*f7\.in\. A set holds at most 9 levels: f8\.in was left out\./ },
        { name: 'a full set takes none', set: Array.from({ length: 9 }, (_, i) => String(i)), files: numbered(1), at: null,
          said: /^A set holds at most 9 levels: f1\.in was left out\.$/ },
        { name: 'a file larger than a level file is not read', set: ['a'], files: [file('big.in', 'x'.repeat(fileMost + 1)), file('ok.in')], at: 1,
          said: /^Opened as level 2: ok\.in\. big\.in is larger than .*: not opened\./ },
        { name: 'a set\'s file cut short is not opened', set: ['a'], files: [file('s.txt', 'slidebox level set\nx.in\n99\nshort\n')], at: null,
          said: /^s\.txt: it begins as a set's file but its levels are cut short: not opened\.$/ },
        { name: 'a set\'s file brings its levels with their names; mixed line ends are said', set: ['a'],
          files: [file('s.txt', 'slidebox level set\none.in\n5\n1\r\n2\n\ntwo.in\n2\n2\n\n')], at: 1,
          texts: ['a', '1\r\n2\n', '2\n'], said: /^Opened as levels 2 to 3: one\.in, two\.in\. one\.in mixes line ends/ },
    ];
    for (const c of cases)
        test(c.name, async () => {
            const set = levelSet(text => ({ text }));
            set.load(c.set);
            const o = await opening(c.files, set, text => ({ text }));
            assert.equal(o.at, c.at);
            assert.match(o.said, c.said);
            if (c.texts)
                assert.deepEqual(set.levels().map(h => h.now.text), c.texts);
        });
});

describe('the editor\'s keys', () => {
    const key = (key, mods = {}) => ({ key, shiftKey: false, ctrlKey: false, metaKey: false, altKey: false, ...mods });
    const cases = [
        { name: 'Ctrl+Z undoes, in the text too', k: key('z', { ctrlKey: true }), at: { typing: true }, does: ['undo'] },
        { name: 'Ctrl+Shift+Z redoes', k: key('Z', { ctrlKey: true, shiftKey: true }), does: ['redo'] },
        { name: 'Cmd+Y redoes', k: key('y', { metaKey: true }), does: ['redo'] },
        { name: 'Ctrl+Alt+Z is another key', k: key('z', { ctrlKey: true, altKey: true }), does: null },
        { name: 'an arrow nudges the selection a pixel', k: key('ArrowLeft'), at: { selected: true }, does: ['nudge', -1, 0] },
        { name: 'Shift and an arrow nudge it by the grid\'s step', k: key('ArrowDown', { shiftKey: true }), at: { selected: true, step: 25 }, does: ['nudge', 0, 25] },
        { name: 'an arrow with nothing selected does nothing', k: key('ArrowUp'), does: null },
        { name: 'an arrow in the text moves its caret', k: key('ArrowRight'), at: { typing: true, selected: true }, does: null },
        { name: 'Delete and Backspace delete', k: key('Backspace'), does: ['delete'] },
        { name: 'Backspace in a number field is the field\'s', k: key('Backspace'), at: { typing: true }, does: null },
        { name: 'Escape lets the selection go', k: key('Escape'), does: ['escape'] },
        { name: 'Shift+Tab on the picture goes back through the pieces', k: key('Tab', { shiftKey: true }), at: { onPicture: true }, does: ['tab', true] },
        { name: 'Tab elsewhere is the page\'s', k: key('Tab'), does: null },
        { name: 'Alt and an arrow is the browser\'s', k: key('ArrowLeft', { altKey: true }), at: { selected: true }, does: null },
    ];
    for (const c of cases)
        test(c.name, () => assert.deepEqual(action(c.k, c.at), c.does));
});

describe('the level as data', () => {
    test('each number clamped to the file\'s range, rounded', () => {
        assert.deepEqual(clampRect([-40000, 40000, -1, 70000.4]), [-32768, 32767, 0, 65535]);
        assert.deepEqual([clampField('w', 24.6), clampField('x', 'no')], [25, 0]);
    });
    test('the starter level written one rectangle a line, and read back from a reading', () => {
        const l = starter();
        assert.equal(textOf(l), '2\n100 450 25 25\n500 450 25 25\n500 200 25 25\n700 200 25 25\n');
        const read = { n: 2, patrat: l.box, obstacol: [...l.obstacles, [9, 9, 9, 9]], iesire: l.exit };
        assert.deepEqual(fromRead(read), l);
    });
    test('a change makes a new level and leaves the old one as it was', () => {
        const l = starter(), before = JSON.stringify(l);
        assert.deepEqual(withRect(l, 1, [1, 2, 3, 4]).obstacles[0], [1, 2, 3, 4]);
        assert.equal(withObstacle(l, [0, 0, 5, 5]).piece, 3);
        assert.equal(JSON.stringify(l), before);
    });
    test(`a ${obstacleLimit + 1}st obstacle is refused`, () => {
        const l = { ...starter(), obstacles: Array.from({ length: obstacleLimit }, () => [0, 0, 1, 1]) };
        assert.match(withObstacle(l, [0, 0, 1, 1]).refused, new RegExp(`at most ${obstacleLimit} obstacles`));
    });
});

describe('levels in an address', () => {
    const cases = [
        { name: 'two levels, in order', hash: '#level=0,1,2,3,4,5,6,7,8&level=1,2', texts: ['0 1 2 3 4 5 6 7 8\n', '1 2\n'] },
        { name: 'words a link encodes, given back as typed', hash: levelHash(['a&b é %']), texts: ['a&b é %\n'] },
        { name: 'a broken escape kept as it came', hash: '#level=1,%E0%A4%A', texts: ['1 %E0%A4%A\n'] },
        { name: 'other parts passed over', hash: '#gen=5,1&level=3&x=1', texts: ['3\n'] },
        { name: 'no level', hash: '#foo=bar', texts: [] },
    ];
    for (const c of cases)
        test(c.name, () => assert.deepEqual(levelTexts(c.hash), c.texts));

    const gens = [
        { name: 'levelgen\'s arguments', hash: '#gen=8,5,--tempting,1&level=1', args: ['8', '5', '--tempting', '1'] },
        { name: 'none given', hash: '#gen=', args: [] },
        { name: 'no #gen= part', hash: '#level=1', args: null },
        { name: 'a broken escape kept as it came', hash: '#gen=5,%E0%A4%A', args: ['5', '%E0%A4%A'] },
    ];
    for (const g of gens)
        test(`#gen=: ${g.name}`, () => assert.deepEqual(genArgs(g.hash), g.args));
});

describe('a set\'s link', () => {
    // Words of every length, one of 150 KiB, between tabs, returns and runs of spaces, some with
    // letters a link encodes: a long text's hash is made a stretch at a time.
    const gaps = ['\t', '  ', '\r\n', ' ', '\n\n'];
    const words = [...Array.from({ length: 6000 }, (_, k) => `n${k}${k % 7 ? '' : 'é&'}${'x'.repeat(k % 97)}`), 'w'.repeat(150 * 1024), 'end'];
    const long = '  ' + words.map((w, k) => w + gaps[k % 5]).join('');
    test('a long text\'s hash holds each of its words whole, in order, as a short one\'s does', () => {
        assert.ok(hashOf([long, '1 2\n']) === levelHash([long, '1 2\n']), 'the hash is not levelHash\'s');
        assert.ok(levelTexts(hashOf([long]))[0] === words.join(' ') + '\n', 'the hash does not give the words back');
    });
    test('a link carries what the game reads: of a text read whole, its level; of one read in part, the numbers it takes as written, and the word it stops at', () => {
        const cases = [
            { state: { text: signed.text, level: signed.level, whole: true }, f: null, want: '1\n100 450 25 25\n500 450 25 25\n700 200 25 25\n' },
            { state: { text: '1\n+100 0450 xx 25\n', whole: false }, f: { spans: [[0, 1], [2, 6], [7, 11]], stop: [12, 14] }, want: '1 +100 0450 xx\n' },
            { state: { text: '1\n+100 0450', whole: false }, f: { spans: [[0, 1], [2, 6], [7, 11]], stop: null }, want: '1 +100 0450\n' },
        ];
        for (const c of cases)
            assert.equal(gameWords(c.state, c.f), c.want);
    });
    test('the game\'s page beside the editor\'s plays the set', () => {
        assert.equal(playLink(['1 2\n', '3\n'], 'http://127.0.0.1:8/site/editor.html#level=9'), 'http://127.0.0.1:8/site/index.html#level=1,2&level=3');
    });
});

describe('work in slices', () => {
    function* counting(log, n) {
        for (let k = 1; k <= n; k++) {
            log.push(k);
            yield;
        }
        return 'done';
    }
    test('finish runs a run whole and gives what it returns', () => {
        const log = [];
        assert.equal(finish(counting(log, 3)), 'done');
        assert.deepEqual(log, [1, 2, 3]);
    });
    test('later runs on after the caller, now runs whole at once, and a new run stops the one before', async () => {
        const s = slices(), first = [], second = [];
        s.later(() => counting(first, 1e6));
        assert.deepEqual(first, [], 'later began at once');
        assert.equal(s.pending(), true);
        await new Promise(resolve => setTimeout(resolve, 0));
        assert.ok(first.length > 0, 'the run did not go on after the caller');
        s.now(() => counting(second, 3));
        const stoppedAt = first.length;
        assert.ok(stoppedAt < 1e6, 'the first run was done whole');
        assert.deepEqual(second, [1, 2, 3]);
        assert.equal(s.pending(), false);
        // The stopped run never goes on.
        await new Promise(resolve => setTimeout(resolve, 0));
        assert.equal(first.length, stoppedAt);
    });
});

describe('a finger\'s move as the game page and "Try it" take it', () => {
    const cases = [
        { name: 'short of a swipe', move: [swipeStart - 1, 0], arrow: null },
        { name: 'just a swipe, right', move: [swipeStart, 0], arrow: 'Right' },
        { name: 'left, a little down', move: [-40, 10], arrow: 'Left' },
        { name: 'up, a little more than across', move: [30, -31], arrow: 'Up' },
        { name: 'as far down as across: down', move: [-30, 30], arrow: 'Down' },
        { name: 'a tap', move: [0, 0], arrow: null },
    ];
    for (const c of cases)
        test(c.name, () => assert.equal(swipeArrow(...c.move), c.arrow));
});
