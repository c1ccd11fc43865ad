// levelcheck in the browser, for a page or a Web Worker: the checker's own C++ built to
// WebAssembly (levelcheck.js and levelcheck.wasm beside this file). A level file's text goes in
// as a string or as its bytes (a Uint8Array: a file read byte for byte); what comes back is:
//
//   read(text)         { n, patrat, obstacol, iesire, taken, needed, count, whole }: the level
//                      as the game's reader leaves it, from a zeroed level; rectangles as
//                      [x, y, w, h], obstacol holding obstacles 1 to n; the whole level was read
//                      when taken >= needed; pieces 0 to whole - 1 (the box, then the obstacles)
//                      had all four numbers read (every piece, exit_piece + 1, when read whole)
//   check(text, name)  what levelcheck finds in the file, as data that web/page/words.mjs puts in
//                      levelcheck's words: { status (0 winnable, 1 not, 2 unreadable), name (as
//                      levelcheck shows it, or ''), large (far larger than any level, not read),
//                      reading: { taken, needed, count, listed, field: { of (count, box,
//                      obstacle or exit), obstacle, xywh }, word (where reading stops, shown
//                      safe, or null at the file's end), line, trailing_line }, verdict: null
//                      for a text read in part, or { start, winnable, way, places, lost,
//                      wrong_turns, endless }, first: the four first moves [{ end, obstacle,
//                      place, at, trap, region, reachable }], dead, passes: [{ kind, move,
//                      arrow, obstacle, rect, offset }], random (the random player's share, or
//                      null), reasoning (forks, forked, blockers, tempting, extra places and
//                      depth, or null), why_not ({ kind, in_line, blocked, lost, exit } or
//                      null), unfair: fairness(text) for a text read whole }; ends 0 rests,
//                      1 wins, 2 loses, 3 still sliding; pass kinds 0 through a body, 1 a near miss
//   sketch(text)       what levelcheck --picture draws: { patrat, iesire, obstacol, winnable,
//                      dead_ends, way: [{from, to}], arrowheads: [{at, arrow}], crosses,
//                      labels: [{at, text}] }, points as [x, y], arrows 0 Up, 1 Left, 2 Down,
//                      3 Right
//   fairness(text)     [{ kind, piece, other, at, other_at, px }]: the rules the authors' guide
//                      gives a level author, broken; kind not-whole, shared-corner,
//                      apart-across, apart-down, corner-lost, too-close or near-loss-line; piece
//                      (and other, -1 for none) 0 the box, 1 to 20 obstacle k, 21 the exit, at
//                      (and other_at) where it lies; px how far apart
//   marks(text)        an 800 x 600 ImageData: the marks of sketch(text) as --picture draws
//                      them, drawn by the same code, clear where no mark is; to lay over the level
//   fields(text)       { spans, stop, taken, needed, count }: where each number the reader takes
//                      lies in the text, [start, end) in UTF-16 units of the string given, and
//                      the word reading stops at (or null)
//   measures(text)     what the analysis weighs for a level's design (web/checker.cpp gives the
//                      fields, each part as check's): first moves, tempting traps, decoys,
//                      blockers, passes, extra places, depth ({ forks, forward, backward,
//                      losing }, or null when the level cannot be won)
//   tryStart(text)     the level read for a try by the game's rules, after its first frame;
//   tryFrames(n, arrow) then up to n frames, the arrow (0 Up, 1 Left, 2 Down, 3 Right, or -1
//                      for none) taken on the first:
//                      each { x, y, outcome (0 on, 1 won, 2 lost), moving, frames }
//   answer(text, quick) { check, sketch, fairness, measures, read, marks, drawn }: all of the
//                      above the editor shows, from one reading and one search of the level;
//                      quick leaves out the random player's games; copy false leaves the
//                      marks in the module's memory, until its next call; drawn { at: [x, y, w, h], same }: the rectangle holding every mark
//                      (0 wide when there is none), and whether the marks are pixel for pixel
//                      those the module drew before
//   way(text, at)      { read, start, winnable, way: [arrow, ...] }: a shortest win as levelcheck
//                      finds it, from the level's start or, with at [x, y], from the box resting
//                      there; start the first frame's outcome (0 on, 1 won, 2 lost)
//
// Each call is synchronous; a page that checks on every keystroke runs it in a worker.
const utf8 = new TextEncoder();
const text8 = new TextDecoder();

// Byte offsets into a string's UTF-8 as offsets into the string itself.
function units(text) {
    if (typeof text !== 'string' || /^[\x00-\x7f]*$/.test(text))
        return b => b;
    const bytes = [];  // the byte offset at which each UTF-16 unit starts
    let b = 0;
    for (let i = 0; i < text.length; i++) {
        bytes.push(b);
        const c = text.codePointAt(i);
        if (c >= 0x10000)
            bytes.push(b), i++;
        b += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    }
    bytes.push(b);
    return at => {
        let lo = 0, hi = bytes.length - 1;
        while (lo < hi) {
            const mid = (lo + hi) >> 1;
            if (bytes[mid] < at) lo = mid + 1; else hi = mid;
        }
        return lo;
    };
}

export async function loadChecker(base = new URL('.', import.meta.url)) {
    const { named } = await import(new URL('files.mjs', base).href);
    const { default: levelcheck } = await import(new URL(named('levelcheck.js'), base).href);
    const m = await levelcheck({ locateFile: file => new URL(named(file), base).href });

    // The bytes in the module's memory for the length of one call, which answers from there.
    // A string is encoded straight into that memory, at most three bytes a UTF-16 unit.
    function ask(fn, text, answer, ...rest) {
        const most = typeof text === 'string' ? 3 * text.length : text.length;
        const at = m._malloc(most + 1);
        try {
            let size = text.length;
            if (typeof text === 'string')
                size = utf8.encodeInto(text, m.HEAPU8.subarray(at, at + most)).written;
            else
                m.HEAPU8.set(text, at);
            return answer(fn(at, size, ...rest));
        } finally {
            m._free(at);
        }
    }
    // Copied out, as the module's memory may move on its next call; or, for a bitmap made at
    // once (which copies it), seen where it lies.
    const drawn = (at, copy = true) => new ImageData(copy ? new Uint8ClampedArray(m.HEAPU8.subarray(at, at + 800 * 600 * 4))
        : new Uint8ClampedArray(m.HEAPU8.buffer, at, 800 * 600 * 4), 800, 600);
    const json = at => JSON.parse(text8.decode(m.HEAPU8.subarray(at, at + m._answer_size())));
    const call = (fn, text, ...rest) => ask(fn, text, json, ...rest);
    return {
        read: text => call(m._level_read, text),
        check: (text, name = '') => {
            const n = utf8.encode(name + '\0');
            const at = m._malloc(n.length);
            try {
                m.HEAPU8.set(n, at);
                return call(m._level_check, text, at);
            } finally {
                m._free(at);
            }
        },
        sketch: text => call(m._level_sketch, text),
        fairness: text => call(m._level_fairness, text),
        fields: text => {
            const f = call(m._level_fields, text);
            const at = units(text);
            const span = ([a, b]) => [at(a), at(b)];
            return { ...f, spans: f.spans.map(span), stop: f.stop && span(f.stop) };
        },
        measures: text => call(m._level_measures, text),
        way: (text, at = null) => call(m._level_way, text, at ? 1 : 0, at?.[0] ?? 0, at?.[1] ?? 0),
        answer: (text, quick = false, copy = true) => ({ ...call(m._level_answer, text, quick ? 1 : 0), marks: drawn(m._level_drawn(), copy) }),
        tryStart: text => call(m._try_start, text),
        tryFrames: (frames, arrow = -1) => json(m._try_frames(frames, arrow)),
        marks: text => ask(m._level_marks, text, drawn),
    };
}
