// levelcheck's words, made from the checker's answer as data (web/checker.cpp's report_json and
// its warnings): the very lines the desktop program prints, for the page's report and the
// editor's answer. A line is a list of parts, each a string or a named thing the reader may go
// to: { text, piece } for the box (0), obstacle k or the exit, { text, place: [x, y] } for a
// corner. text() makes a line plain.
import { exitPiece, fairGap, fileLimit, maxFrames, obstacleLimit, randomPresses, temptingLimit } from '../constants.mjs';

export { exitPiece };
export const boxPiece = 0;
const arrows = ['Up', 'Left', 'Down', 'Right'];
const [rests, wins, loses] = [0, 1, 2];  // a slide's end, as SlideEnd
const [won, lost] = [1, 2];              // the first frame's outcome, as PlayOutcome

export function pieceName(p) {
    return p === boxPiece ? 'the box' : p === exitPiece ? 'the exit' : `obstacle ${p}`;
}

const piece = p => ({ text: pieceName(p), piece: p });
const obstacle = k => ({ text: `obstacle ${k}`, piece: k });
const box = piece(boxPiece), exit = piece(exitPiece);
const corner = ([x, y]) => ({ text: `(${x}, ${y})`, place: [x, y] });
const rectWords = ([x, y, w, h]) => `(${x}, ${y}, ${w} x ${h})`;
const countOf = (k, one, many) => `${k} ${k === 1 ? one : many}`;

// A line from a template: its strings and the values between them, a list of parts spread in.
function line(strings, ...values) {
    const parts = [];
    const add = v => {
        if (Array.isArray(v))
            v.forEach(add);
        else if (v !== null && typeof v === 'object')
            parts.push(v);
        else if (typeof parts.at(-1) === 'string')
            parts[parts.length - 1] += v;
        else if (v !== '')
            parts.push(String(v));
    };
    strings.forEach((s, i) => (add(s), i < values.length && add(values[i])));
    return parts;
}

export const text = parts => parts.map(p => (typeof p === 'string' ? p : p.text)).join('');

// A fairness rule broken (warning_words).
export function warningWords(w) {
    const p = piece(w.piece), o = piece(w.other);
    const both = line`${o} ${corner(w.other_at)} and ${p} ${corner(w.at)}`;
    switch (w.kind) {
    case 'not-whole': return line`${p} ${rectWords(w.at)} is not whole in the window`;
    case 'shared-corner': return line`${o} and ${p} share the corner ${corner(w.other_at)}`;
    case 'apart-across': return line`${both} are ${w.px} px apart across`;
    case 'apart-down': return line`${both} are ${w.px} px apart down`;
    case 'corner-lost': return line`${p}'s corner ${corner(w.at)} is lost in ${o} ${rectWords(w.other_at)}`;
    case 'too-close': return line`${p} ${rectWords(w.at)}${w.px < 0 ? ' overlaps ' : ` is ${w.px} px from `}${o} ${rectWords(w.other_at)}`;
    case 'near-loss-line': return line`${p} ${corner(w.at)} is ${w.px} px off a loss line`;
    }
    return [];
}

// The verdict (describe).
function verdict(v) {
    if (v.start === won)
        return line`winnable in 0 moves: won on the first frame, before any key (${box} starts on ${exit}'s corner)`;
    if (v.start === lost)
        return line`not winnable: lost on the first frame, before any key (${box} starts on a loss line)`;
    return line`${v.winnable ? `winnable in ${countOf(v.way.length, 'move', 'moves')}:${v.way.map(a => ' ' + arrows[a]).join('')}` : 'not winnable'}; ${countOf(v.places, 'resting place', 'resting places')} reachable; ${v.lost} of 4 first moves lose at once${v.winnable ? `; ${countOf(v.wrong_turns, 'wrong turn', 'wrong turns')} along the way` : ''}${v.endless > 0 ? `; ${countOf(v.endless, 'slide', 'slides')} still going after ${maxFrames} frames` : ''}`;
}

function firstMove(f, arrow) {
    const l = `  first move ${arrows[arrow]}: `;
    if (f.end === wins)
        return line`${l}wins at once`;
    if (f.end === loses)
        return line`${l}loses at once${f.obstacle > 0 ? line`: it rests on ${obstacle(f.obstacle)}'s corner, on a loss line` : ''}`;
    if (f.end !== rests)
        return line`${l}still sliding after ${maxFrames} frames`;
    return line`${l}${f.trap ? 'a trap: ' : ''}rests on ${obstacle(f.obstacle)}'s corner ${corner(f.at)}, which opens ${countOf(f.region, 'resting place', 'resting places')}; ${exit} ${f.reachable ? 'can be reached' : 'cannot be reached from any of them'}`;
}

function pass(p) {
    const o = line`${obstacle(p.obstacle)} ${corner(p.rect)}, ${p.rect[2]} x ${p.rect[3]}`;
    const l = `  move ${p.move} (${arrows[p.arrow]}) `;
    if (p.kind === 0)
        return line`${l}slides through the body of ${o}: only corners stop ${box}`;
    const off = Math.abs(p.offset);
    return line`${l}slides past the corner of ${o}, ${off} px off its line${off < fairGap ? ` (under ${fairGap} px: too close to see)` : ''}`;
}

function percent(share) {
    const p = Math.floor(share * 100 + 0.5);
    return p === 0 && share > 0 ? 'under 1%' : `${p}%`;
}

// A corner the reasoning weighs: the start, or an obstacle's (spot_words).
const spot = s => (s.start ? line`the start ${corner(s.at)}` : line`${obstacle(s.obstacle)} ${corner(s.at)}`);
const how = { way: ' on the way', decoy: ', a decoy the start never reaches', other: ', reached another way' };

// What a player who reasons meets (reasoning_lines).
function reasoning(r, first) {
    const out = [line`  way back from ${exit}: forks at ${r.forks} of ${r.steps} moves, where more than one corner slides onto the way; ${countOf(r.decoys, 'backward decoy', 'backward decoys')}, corners the start never reaches`];
    for (const f of r.forked) {
        // The way's own place first, as the way comes.
        const from = [...f.from.filter(c => c.how === 'way'), ...f.from.filter(c => c.how !== 'way')];
        out.push(line`  move ${f.move} (${arrows[f.arrow]}) onto ${f.exit ? line`${exit} ${corner(f.onto)}` : corner(f.onto)} can come from${from.map((c, k) => line`${k ? ', or ' : ' '}${spot(c.spot)}${how[c.how]}`)}`);
    }
    out.push(line`  blockers: ${countOf(r.blockers.length, 'resting place', 'resting places')} in line with ${exit}'s corner, from which the slide toward it stops short`);
    for (const b of r.blockers)
        out.push(line`  blocker: from ${corner(b.at)} ${arrows[b.arrow]} toward ${exit} ${b.end === rests && b.stop ? line`rests on ${spot(b.stop)} first` : 'meets a loss line first'}`);
    const traps = first.filter(f => f.end === rests && !f.reachable).length;
    out.push(line`  tempting traps: ${r.tempting.length} of ${countOf(traps, 'trap first move', 'trap first moves')}, whose region comes within ${temptingLimit} px of ${exit}'s row or column`);
    for (const t of r.tempting)
        out.push(line`  tempting trap: first move ${arrows[t.arrow]} leads to ${corner(t.at)}, ${t.offset} px off ${exit}'s ${t.row ? 'row' : 'column'}`);
    out.push(line`  extra places: ${r.extra_forward} forward, ${r.extra_backward} backward, beyond the way's own ${r.moves}`);
    const d = r.depth;
    out.push(line`  depth: ${countOf(d.forks, 'fork', 'forks')} on the way back from ${exit}; ${d.forward} places to weigh forward and ${d.backward} backward, for a way of ${countOf(r.moves, 'move', 'moves')}; ${countOf(d.losing, 'arrow', 'arrows')} at the start and along the way that lose at once`);
    return out;
}

// Why nothing reaches the exit (why_not_words).
function whyNot(w) {
    const at = line`${exit}'s corner ${corner(w.exit)}`;
    if (w.kind === 'every-first-move-loses')
        return 'every first move loses at once';
    if (w.kind === 'none-in-line')
        return line`no resting place, nor the start, shares a row or a column with ${at}, so no slide can end there`;
    const rest = w.blocked === 1 ? ' slide toward it rests' : ' slides toward it rest';
    const meet = w.lost === 1 ? ' slide toward it meets' : ' slides toward it meet';
    return line`${w.in_line}${w.in_line === 1 ? ' place shares' : ' places share'} a row or a column with ${at}, but${w.blocked > 0 ? ` ${w.blocked}${rest} on an obstacle's corner first` : ''}${w.blocked > 0 && w.lost > 0 ? ' and' : ''}${w.lost > 0 ? ` ${w.lost}${meet} a loss line first` : ''}${w.blocked === 0 && w.lost === 0 ? ' the slides toward it never end' : ''}`;
}

// The lines under the verdict (explain). A quick answer, which has no random player's games,
// says where their share will stand.
function explained(c, quick) {
    const v = c.verdict, out = [];
    if (v.start !== 0)
        return out;
    c.first.forEach((f, s) => out.push(firstMove(f, s)));
    if (v.places > 0)
        out.push(line`  dead ends: ${c.dead} of ${v.places} resting places, from which ${exit} can no longer be reached`);
    out.push(...c.passes.map(pass));
    if (v.winnable && c.random !== null)
        out.push(line`  random arrows (never one that loses at once) win ${percent(c.random)} of games within ${randomPresses} presses`);
    else if (v.winnable && quick)
        out.push(line`  random arrows: their share comes when the piece is let go`);
    if (c.reasoning)
        out.push(...reasoning(c.reasoning, c.first));
    if (c.why_not)
        out.push(line`  cannot be won: ${whyNot(c.why_not)}`);
    return out;
}

function field(f) {
    if (f.of === 'count')
        return 'the obstacle count';
    return line`${f.of === 'box' ? box : f.of === 'exit' ? exit : obstacle(f.obstacle)}'s ${f.xywh}`;
}

// Why the game would read the text only in part (part_read). A link's words have no lines, only
// numbers: where reading stops is the number after those taken.
function partRead(r, link) {
    const what = r.word === null
        ? line`${field(r.field)} is missing: the ${link ? 'link' : 'file'} ends after ${r.taken} of ${r.needed} numbers`
        : line`${field(r.field)} is ${r.word} ${link ? `as number ${r.taken + 1}` : `on line ${r.line}`}, not a number or out of range for its field; reading stops after ${r.taken} of ${r.needed} numbers`;
    const it = link ? 'this link' : 'this file';
    if (r.taken === 0)
        return line`the game cannot read ${it}: ${what}; it would keep the previous level's values for the whole level`;
    return line`the game would read only part of ${it}: ${what}; the game keeps the previous level's values from there on`;
}

function warnings(r, link) {
    const w = [];
    if (r.listed > obstacleLimit)
        w.push(line`warning: the count is ${r.listed}, but the game keeps only the first ${obstacleLimit} obstacles; the other ${r.listed - obstacleLimit} are read past and ${exit} follows them; checking the level as the game plays it`);
    if (r.trailing_line > 0)
        w.push(line`warning: the game never reads what follows ${exit} (from ${link ? `number ${r.taken + 1}` : `line ${r.trailing_line}`} on); is the obstacle count right?`);
    return w;
}

// What levelcheck prints for a checker's answer (check()): { out, err, unfair }, each a list of
// lines as parts. quick: the editor's answer for a drag; link: the text came in a link.
export function said(c, { quick = false, link = false } = {}) {
    const prefix = c.name ? c.name + ': ' : '';
    const named = l => [prefix, ...l].filter(p => p !== '');
    if (c.large)
        return { out: [], err: [named(line`larger than ${fileLimit / 2 ** 20} MiB, far more than any level; not read`)], unfair: [] };
    if (!c.verdict)
        return { out: [], err: [named(partRead(c.reading, link))], unfair: [] };
    return {
        out: [named(verdict(c.verdict)), ...explained(c, quick)],
        err: warnings(c.reading, link).map(named),
        unfair: c.unfair.map(w => line`  unfair: ${warningWords(w)}`),
    };
}
