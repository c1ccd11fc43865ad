#pragma once
// The display, the five pictures and the few things every screen draws with.
#include <SDL.h>
#include <string>

// The window every screen fills, and every level's coordinates are in.
const int window_width = 800, window_height = 600;

extern SDL_Surface* screen;
extern SDL_Surface *img, *img2, *img3, *img4, *img5;
// The files of img to img5, in the order load_pictures loads them: the browser's build packs
// them in this order too.
constexpr const char* picture_files[] = {"meniu.jpg", "help.jpg", "joker.jpg", "you-win.jpg", "you-lost.jpg"};

// What the level's rectangles are filled with; each pass maps them for its own screen with
// map_colour: color the exit, color1 the obstacles, color2 the box.
struct Rgb {
    Uint8 r, g, b;
};
constexpr Rgb exit_rgb{224, 81, 70};
constexpr Rgb obstacle_rgb{156, 131, 139};
constexpr Rgb box_rgb{233, 242, 48};
Uint32 map_colour(const SDL_PixelFormat* format, Rgb c);

// Returns false when no video mode could be set; SDL_GetError() says why.
bool init_sdl(bool is_fullscreen);
void close_sdl();
SDL_Surface* incarca_imaginea(std::string filename);
// Releases the pictures of the last pass and loads all five afresh.
void load_pictures();

void show(SDL_Surface* picture);
// Clips the caller's own rectangle to the screen in place, as SDL 1.2's fill does.
void clip(SDL_Rect* rect);
// Fills a rectangle already clipped; SDL's own write-back lands on a copy.
void paint(const SDL_Rect& rect, Uint32 colour);
// Fills the caller's own rectangle, clipping it in place first: clip, then paint.
void fill(SDL_Rect* rect, Uint32 colour);
void blacken(SDL_Surface* picture);
void present();
