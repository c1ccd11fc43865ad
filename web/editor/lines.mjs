// The checker's answer under the picture: the verdict; levelcheck's lines (web/page/words.mjs
// makes them from the answer's data), every piece and every place they name a link to it on the
// picture; the fairness warnings grouped by kind; and the checklist of Designing a level, each
// rule met or not by the checker's measures.
import { fairGap, nearMissLimit, temptingLimit } from '../constants.mjs';
import { pieceName, said, text, warningWords } from '../page/words.mjs';

const $ = id => document.getElementById(id);
const arrows = ['Up', 'Left', 'Down', 'Right'];
const shownFirst = 3;   // pieces named on a group's line before "and N more"

// A line's parts as the page shows them: each piece and each place it names a link to it.
function linked(parts, to) {
    return parts.map(p => {
        if (typeof p === 'string')
            return document.createTextNode(p);
        const a = document.createElement('a');
        a.href = '#';
        a.className = 'ref';
        a.textContent = p.text;
        if (p.place) {
            a.dataset.place = p.place.join(',');
            a.addEventListener('click', e => (e.preventDefault(), to.mark(p.place)));
        } else {
            a.dataset.piece = p.piece;
            a.addEventListener('click', e => (e.preventDefault(), to.select(p.piece)));
        }
        return a;
    });
}

// What each part under the picture shows now, so that an answer rewrites only the parts it
// changes: a drag's answers mostly say what the one before said. The links' handlers are the
// page's same ones every time.
const shown = { keys: {} };  // each part's, as unchanged() makes it

function unchanged(part, what) {
    const key = JSON.stringify(what);
    if (shown.keys[part] === key)
        return true;
    shown.keys[part] = key;
    return false;
}

function lines(el, all, to) {
    if (!unchanged(el.id, all))
        el.replaceChildren(...all.flatMap((l, i) => [...(i ? [document.createTextNode('\n')] : []), ...linked(l, to)]));
}

// Each kind of the checker's warnings, as a group's line names it.
const kinds = {
    'not-whole': 'not whole in the window', 'shared-corner': 'sharing a corner with another piece',
    'apart-across': 'a few px across from another corner', 'apart-down': 'a few px down from another corner',
    'corner-lost': 'a corner lost under another piece', 'too-close': 'over or too near another obstacle',
    'near-loss-line': 'a few px off a loss line',
};
const kindOf = w => w.kind;

function warnings(all, to) {
    if (unchanged('warnings', all))
        return;
    const groups = new Map();
    for (const w of all) {
        const k = kindOf(w);
        if (!groups.has(k))
            groups.set(k, []);
        groups.get(k).push(w);
    }
    const item = w => {
        const li = document.createElement('li');
        li.textContent = text(warningWords(w));
        li.dataset.piece = w.piece;
        li.dataset.kind = w.kind;
        li.addEventListener('click', () => to.select(w.piece));
        return li;
    };
    $('warnings').replaceChildren(...[...groups.values()].map(g => {
        if (g.length === 1)
            return item(g[0]);
        const li = document.createElement('li');
        li.className = 'group';
        const d = document.createElement('details');
        const s = document.createElement('summary');
        const pieces = [...new Set(g.map(w => w.piece))];
        s.textContent = `${g.length} warnings, ${kinds[g[0].kind] || g[0].kind}: ${pieces.slice(0, shownFirst).map(pieceName).join(', ')}` +
            (pieces.length > shownFirst ? ` and ${pieces.length - shownFirst} more` : '');
        s.dataset.kind = g[0].kind;
        s.dataset.count = g.length;
        const ul = document.createElement('ul');
        ul.append(...g.map(item));
        d.append(s, ul);
        li.append(d);
        return li;
    }));
}

// Each rule of Designing a level: [name, met, what the checker found].
export function checklist(a) {
    const m = a.measures;
    if (!m || !m.read)
        return [];
    const traps = m.first.map((f, i) => f.trap ? arrows[i] : null).filter(Boolean);
    const near = m.passes.filter(p => p.kind === 1 && Math.abs(p.offset) >= fairGap);
    const cut = [...new Set(a.fairness.filter(w => w.kind === 'not-whole').map(w => w.piece))];
    return [
        ['a trap first move', traps.length > 0, traps.length ? `first move ${traps.join(', ')}` : 'every first move that rests can still win'],
        ['a tempting trap', m.tempting.length > 0, m.tempting.map(t => `${arrows[t.arrow]}: ${t.offset} px off the exit's ${t.row ? 'row' : 'column'}`).join('; ') || `no trap comes within ${temptingLimit} px of the exit's row or column`],
        ['a backward decoy', m.decoys.length > 0, m.decoys.length ? `${m.decoys.length} corner${m.decoys.length > 1 ? 's' : ''} the start never reaches` : 'the way back does not fork into corners the start never reaches'],
        ['a blocker', m.blockers.length > 0, m.blockers.length ? `${m.blockers.length} resting place${m.blockers.length > 1 ? 's' : ''} in line with the exit stop short` : 'no resting place in line with the exit stops short'],
        [`a near miss of ${fairGap} px or more`, near.length > 0, near.map(p => `move ${p.move} by obstacle ${p.obstacle}, ${Math.abs(p.offset)} px`).join('; ') || `the way slides past no corner ${fairGap} to ${nearMissLimit - 1} px off its line`],
        ['extra places', m.extra > 0, `${m.extra_forward} forward, ${m.extra_backward} backward`],
        ['every piece whole on screen', cut.length === 0, cut.length ? cut.map(pieceName).join(', ') + ' not whole in the window' : 'all in the window'],
    ];
}

export function showAnswer(a, to) {
    const status = a.check.status;
    const v = $('verdict');
    const verdict = status === 0 ? 'Winnable' : status === 1 ? 'Cannot be won'
        : a.read.taken === 0 ? 'The game cannot read this file' : 'The game would read only part of it';
    if (v.textContent !== verdict)
        v.textContent = verdict;
    v.className = ['winnable', 'unwinnable', 'unreadable'][status];
    const words = said(a.check, { quick: a.quick });
    lines($('out'), [...words.out, ...words.unfair], to);
    lines($('err'), words.err, to);
    $('answer').dataset.ms = a.ms.toFixed(2);
    warnings(a.fairness, to);
    const rules = checklist(a);
    if (!unchanged('checklist', rules))
        $('checklist').replaceChildren(...rules.map(([name, met, found]) => {
            const li = document.createElement('li');
            li.className = met ? 'met' : 'unmet';
            li.dataset.met = String(met);
            li.textContent = `${name}: ${found}`;
            return li;
        }));
    const met = rules.filter(r => r[1]).length;
    const summary = verdict + (rules.length ? ` · checklist ${met} of ${rules.length}` : '') +
        (a.fairness.length ? ` · ${a.fairness.length} warning${a.fairness.length > 1 ? 's' : ''}` : '');
    if ($('summary').textContent !== summary)
        $('summary').textContent = summary;
    $('summary').className = v.className;
}
