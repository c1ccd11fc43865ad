#pragma once
// The rules of the slide, and the screen a level is played on.
#include <SDL.h>

#include <span>

#include "display.h"

enum PlayOutcome { Continue, Won, Lost };

// The loss lines are x = 0, x = loss_x, y = 0, y = loss_y, whatever the box's size: where the
// far edges of the levels' 25-pixel box would touch the window's.
const int box_size = 25;
const int loss_x = window_width - box_size, loss_y = window_height - box_size;
bool on_loss_line(const SDL_Rect& r);

// Where leaving a screen leads: the restart cycle, the end of the game, or an outcome page.
enum Next { Restart, Quit, WonPage, LostPage };

// What a key does on each screen: the menu and the picture pages act on these tables, the play
// screen too, and the browser's page labels its keys from them. The first row that matches a
// key event says what it does; no row, nothing. A quit request ends every screen beside them.
enum KeyEffect { Ignored, Quits, Blackens, Plays, Helps, NextLevel, SameLevel, Steers };
const int pressed = 1, released = 2, either = pressed | released;
const SDLKey any_key = SDLK_UNKNOWN;
struct KeyRow {
    int kinds;  // pressed, released or either
    SDLKey key; // or any_key
    KeyEffect effect;
};
// P and H black the menu picture out while held; the screen opens on the release.
constexpr KeyRow menu_keys[] = {{either, SDLK_ESCAPE, Quits}, {pressed, SDLK_p, Blackens}, {pressed, SDLK_h, Blackens},
                                {either, SDLK_e, Quits},      {released, SDLK_p, Plays},   {released, SDLK_h, Helps}};
constexpr KeyRow help_keys[] = {{either, SDLK_ESCAPE, Quits}, {either, SDLK_BACKSPACE, NextLevel}};
constexpr KeyRow won_keys[] = {{either, SDLK_ESCAPE, Quits}, {either, SDLK_BACKSPACE, NextLevel}};
// The lost page steps the level back, so that the restart cycle loads the same level again.
constexpr KeyRow lost_keys[] = {{either, SDLK_ESCAPE, Quits}, {either, SDLK_BACKSPACE, SameLevel}};
// Backspace skips the level; every other press goes to steer.
constexpr KeyRow play_keys[] = {{either, SDLK_ESCAPE, Quits}, {either, SDLK_BACKSPACE, NextLevel}, {pressed, any_key, Steers}};
// What a press (pressed) or a release (released) of key does.
constexpr KeyEffect key_effect(std::span<const KeyRow> keys, int kind, SDLKey key)
{
    for (const KeyRow& k : keys)
        if ((k.kinds & kind) != 0 && (k.key == any_key || k.key == key))
            return k.effect;
    return Ignored;
}
inline KeyEffect key_effect(std::span<const KeyRow> keys, const SDL_Event& e)
{
    int kind = e.type == SDL_KEYDOWN ? pressed : e.type == SDL_KEYUP ? released : 0;
    return kind == 0 ? Ignored : key_effect(keys, kind, e.key.keysym.sym);
}
// The keys steer turns the box by, in directie's order: up, left, down, right.
constexpr SDLKey arrows[4] = {SDLK_UP, SDLK_LEFT, SDLK_DOWN, SDLK_RIGHT};

// Only top-left corners count: where the box rests, wins, and where a piece hides another.
bool same_corner(const SDL_Rect& a, const SDL_Rect& b);

// directie holds up, left, down, right; primul is 1 once the free first move is used.
void steer(int key, bool directie[4], int& primul);
PlayOutcome step(bool directie[4]);

// The level's rectangles clipped in place as a play frame's fills clip them, without painting.
void clip_level();
// The level's rectangles as a play frame fills them onto screen, clipping them in place.
void draw_level(Uint32 color, Uint32 color1, Uint32 color2);
// The play screen; returns WonPage or LostPage for the page to show next, Restart or Quit.
Next play_screen(SDL_Event& evenim, bool directie[4], int& primul, Uint32 color, Uint32 color1, Uint32 color2);
