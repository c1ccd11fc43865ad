// The screen the game shows, as the page follows it (the game calls Module.onScreen with each
// new one): the on-screen keys labelled for it, the help in words, its words in the polite
// live region, and at the end of the nine levels the words for it over the won page.
import { label } from './labels.mjs';
import { last } from './place.mjs';
import { allWon, notWon } from './progress.mjs';

const $ = id => document.getElementById(id);

// restarting: the page's restart is under way; started: a menu has been shown.
const view = { screen: 'none', restarting: false, started: false };

// Said once in the polite live region, and shown nowhere else.
export function say(words) {
    $('said').textContent = words;
}

// Over the won page of level 9, or of the last of the nine to be won.
function finished(k) {
    const left = notWon();
    $('finished-words').textContent = left.length === 0 ? 'All nine levels won!'
        : `Level ${k} won, the last of the nine. Not won yet: level${left.length > 1 ? 's' : ''} ${left.join(', ')}.`;
    $('finished').hidden = false;
    return $('finished-words').textContent;
}

// on: screen(screen, k) for every screen first, level(k) for the level of every screen,
// reached(k) for a menu the game's own course came to, won(k) for a win, which may give a
// promise of more words for it.
export function watchScreens(on) {
    const gameKeys = document.querySelectorAll('.pad button:not(#escape)');
    function onScreen(screen, k) {
        view.screen = screen;
        document.body.dataset.screen = screen;
        label(gameKeys, screen);
        $('help').hidden = screen !== 'help';
        $('finished').hidden = true;
        on.screen?.(screen, k);
        on.level(k);
        // A restart passes by the help page and the menu: only its play screen is said.
        if (view.restarting && screen !== 'play')
            return;
        view.restarting = false;
        if (screen === 'menu') {
            if (view.started)
                on.reached(k);
            view.started = true;
            say(`Level ${k} of ${last}, menu`);
        } else if (screen === 'help') {
            say('Help');
        } else if (screen === 'play') {
            say(`Playing level ${k}`);
        } else if (screen === 'lost') {
            say('Level lost');
        } else if (screen === 'won') {
            const wasAll = allWon();
            const more = on.won(k);
            const words = k === last || (allWon() && !wasAll) ? `Level complete. ${finished(k)}` : 'Level complete';
            say(words);
            Promise.resolve(more).then(m => {
                if (m && view.screen === 'won')
                    say(`${words}${/[.!]$/.test(words) ? '' : '.'} ${m}`);
            });
        }
    }
    return {
        onScreen,
        restarting: () => { view.restarting = true; },
        say,
        // The screen shown now.
        shown: () => view.screen,
        // The won and lost pages, where a tap goes on.
        onward: () => view.screen === 'won' || view.screen === 'lost',
    };
}
