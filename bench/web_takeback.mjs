// The page's Take back in headless Chromium with the CPU slowed four times: from the button's
// click to the first display refresh at which the page's canvas shows level 1's play screen with
// the box where it rested before the last move, from the play screen (the box at rest after a
// second move) and from the lost page in turn.
//
//   node bench/web_takeback.mjs [ROUNDS] [THROTTLE]
//     prints "takeback_ms MEDIAN MAX" over ROUNDS (default 5) rounds of the two screens

import { inChromium } from './chromium.mjs';
import { boxAt, levelOne, onScreen, said, timed, until } from './play.mjs';

const [rounds = 5, throttle = 4] = process.argv.slice(2).map(Number);

await inChromium('web_takeback', async ({ browser, server }) => {
    const page = await levelOne(browser, server, throttle);
    // Take back clicked in the page, timed there: to the first refresh showing the box at (500, 450).
    const takeBack = () => timed(page, `document.getElementById('back').click()`, 500, 450);
    const took = [];
    await page.tapKey('ArrowRight');
    await until(page, `!document.getElementById('back').disabled && ${boxAt(500, 450)}`);
    for (let r = 0; r < rounds; r++) {
        await page.tapKey('ArrowUp');
        await until(page, boxAt(500, 200));
        took.push(await takeBack());
        await page.tapKey('ArrowDown');
        await until(page, onScreen('lost'));
        took.push(await takeBack());
    }
    console.log(said('takeback_ms', took));
    if (page.errors.length)
        throw new Error(`the page threw: ${page.errors.join('; ')}`);
});
