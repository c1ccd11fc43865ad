#pragma once
// The rules of the slide, and the screen a level is played on.
#include <SDL.h>

#include "display.h"

enum PlayOutcome { Continue, Won, Lost };

// The loss lines are x = 0, x = loss_x, y = 0, y = loss_y, whatever the box's size: where the
// far edges of the levels' 25-pixel box would touch the window's.
const int box_size = 25;
const int loss_x = window_width - box_size, loss_y = window_height - box_size;
bool on_loss_line(const SDL_Rect& r);

// Where leaving a screen leads: the restart cycle, the end of the game, or an outcome page.
enum Next { Restart, Quit, WonPage, LostPage };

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
