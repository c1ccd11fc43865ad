// The page's Restart (the key R) in headless Chromium with the CPU slowed four times: from the
// key's event to the first display refresh at which the page's canvas shows level 1's play
// screen with the box at its start, from the play screen (the box moved), the lost page and
// the won page in turn.
//
//   node bench/web_restart.mjs [ROUNDS] [THROTTLE]
//     prints "restart_ms MEDIAN MAX" over ROUNDS (default 5) rounds of the three screens

import { inChromium } from './chromium.mjs';
import { boxAt, levelOne, onScreen, said, timed, until } from './play.mjs';

const [rounds = 5, throttle = 4] = process.argv.slice(2).map(Number);

await inChromium('web_restart', async ({ browser, server }) => {
    const page = await levelOne(browser, server, throttle);
    // R pressed in the page, timed there: to the first refresh showing the box at its start.
    const restart = () => timed(page, `window.dispatchEvent(new KeyboardEvent('keydown', { key: 'r', code: 'KeyR', bubbles: true }));
        window.dispatchEvent(new KeyboardEvent('keyup', { key: 'r', code: 'KeyR', bubbles: true }))`, 100, 450);
    const took = [];
    const tap = page.tapKey;
    for (let r = 0; r < rounds; r++) {
        await tap('ArrowRight');
        await until(page, boxAt(500, 450));
        took.push(await restart());
        await tap('ArrowUp');
        await until(page, onScreen('lost'));
        took.push(await restart());
        await tap('ArrowRight');
        await until(page, boxAt(500, 450));
        await tap('ArrowUp');
        await until(page, boxAt(500, 200));
        await tap('ArrowRight');
        await until(page, onScreen('won'));
        took.push(await restart());
    }
    console.log(said('restart_ms', took));
    if (page.errors.length)
        throw new Error(`the page threw: ${page.errors.join('; ')}`);
});
