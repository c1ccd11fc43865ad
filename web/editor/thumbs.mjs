// The set's levels drawn small beside the picture, the one open marked; a click opens one, and
// the set of one level cannot lose it.
import { drawFrame, height, width } from './view.mjs';

const $ = id => document.getElementById(id);

// io: { levels(): each level as drawn, cur(): the one open, open(i) }.
export function thumbs(io) {
    return {
        draw() {
            const box = $('set'), levels = io.levels();
            box.querySelectorAll('.thumb').forEach(t => t.remove());
            levels.forEach((level, i) => {
                const b = document.createElement('button');
                b.type = 'button';
                b.className = 'thumb';
                b.setAttribute('aria-current', String(i === io.cur()));
                b.setAttribute('aria-label', `level ${i + 1}`);
                const c = document.createElement('canvas');
                c.width = width;
                c.height = height;
                drawFrame(c.getContext('2d'), level);
                const n = document.createElement('span');
                n.textContent = i + 1;
                b.append(c, n);
                b.addEventListener('click', () => io.open(i));
                box.insertBefore(b, $('add-level'));
            });
            $('remove-level').disabled = levels.length < 2;
        },
        // The open level's again, as it is now.
        drawOpen(level) {
            const c = $('set').querySelectorAll('.thumb canvas')[io.cur()];
            if (c)
                drawFrame(c.getContext('2d'), level);
        },
    };
}
