// The level of the day as a habit: its date (UTC, the same level for everyone on it) in the
// address as #day=YYYY-MM-DD and in the player's words, the days won kept in the browser, the
// streak of days won on their own day, the last weeks for the calendar, and the words to share
// after a win, which tell how it went and give nothing of the level away. The level itself is
// `levelgen --day DATE`'s: the seed rule lives there alone.
import { isRecord, readStored, writeStored } from './stored.mjs';

const key = 'slidebox-days';
const daysKept = 400;
export const calendarDays = 28;

const dayForm = /^\d{4}-\d{2}-\d{2}$/;
const state = { onTheDay: new Set(), later: new Set() };

const isDay = d => typeof d === 'string' && dayForm.test(d) && dateOf(d) !== null;
function checked(v) {
    const list = l => Array.isArray(l) && l.length <= daysKept && l.every(isDay);
    return isRecord(v) && list(v.onTheDay) && list(v.later) ? v : null;
}

// The UTC date of a moment, YYYY-MM-DD.
export const dayOfDate = (date = new Date()) => date.toISOString().slice(0, 10);
// The moment a date starts, or null when it is none.
function dateOf(day) {
    const t = Date.parse(day + 'T00:00:00Z');
    return Number.isNaN(t) || new Date(t).toISOString().slice(0, 10) !== day ? null : new Date(t);
}
const shift = (day, n) => dayOfDate(new Date(dateOf(day).getTime() + n * 864e5));

// The date of a day link: #day=YYYY-MM-DD (today's for a bare #day), else null.
export function dayOf(hash) {
    for (const part of hash.replace(/^#/, '').split('&')) {
        if (part === 'day')
            return dayOfDate();
        const m = /^day=(.*)$/.exec(part);
        if (m)
            return isDay(m[1]) ? m[1] : null;
    }
    return null;
}
export const dayHash = day => '#day=' + day;
// levelgen's arguments for a day's level.
export const dayArgs = day => ['--day', day];

// The date in the player's own words, say "Sunday, January 3, 2027".
export const dayWords = day => dateOf(day).toLocaleDateString(undefined,
    { weekday: 'long', year: 'numeric', month: 'long', day: 'numeric', timeZone: 'UTC' });

function read() {
    const v = readStored('local', key, checked, 'The days won');
    state.onTheDay = new Set(v?.onTheDay ?? []);
    state.later = new Set(v?.later ?? []);
}

// A day's level won: on its own day it counts for the streak.
export function keepDay(day) {
    read();
    (day === dayOfDate() ? state.onTheDay : state.later).add(day);
    const newest = s => [...s].sort().slice(-daysKept);
    writeStored('local', key, { onTheDay: newest(state.onTheDay), later: newest(state.later) });
}

// Days won on their own day, one after another up to today; a streak not yet won today still
// stands from yesterday.
export function streak() {
    read();
    let day = dayOfDate(), n = 0;
    if (!state.onTheDay.has(day))
        day = shift(day, -1);
    for (; state.onTheDay.has(day); day = shift(day, -1))
        n++;
    return n;
}
export const streakWords = n => n === 0 ? 'No streak yet: win the level of the day to start one.'
    : `Streak: ${n} ${n === 1 ? 'day' : 'days'} won in a row.`;

// The last weeks, today last: { day, won } with won 'on the day', 'later' or ''.
export function calendar() {
    read();
    const today = dayOfDate();
    return Array.from({ length: calendarDays }, (_, i) => shift(today, i - calendarDays + 1))
        .map(day => ({ day, won: state.onTheDay.has(day) ? 'on the day' : state.later.has(day) ? 'later' : '' }));
}

// The words to share after a win of a day's level: its date, the moves against the shortest and
// the help it had, and the day's link, which holds no part of the level.
export function shareWords(day, r, shortest, link) {
    const n = (k, one) => `${k} ${one}${k === 1 ? '' : 's'}`;
    const help = r.hints + r.back === 0 ? 'no hint, no move taken back'
        : [n(r.hints, 'hint'), `${n(r.back, 'move')} taken back`].join(', ');
    const against = shortest === null ? '' : ` (the shortest: ${shortest})`;
    return `Slidebox, the level of the day, ${dayWords(day)}: won in ${n(r.moves, 'move')}${against}, ${help}. ${link}`;
}
