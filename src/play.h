#pragma once
// The rules of the slide, and the screen a level is played on.
#include <SDL.h>

enum PlayOutcome { Continue, Won, Lost };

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
