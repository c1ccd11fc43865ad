#include "display.h"

#include <SDL_image.h>

SDL_Surface* screen = nullptr;
SDL_Surface *img = nullptr, *img2 = nullptr, *img3 = nullptr, *img4 = nullptr, *img5 = nullptr;

bool init_sdl(bool is_fullscreen)
{
    SDL_Init(0xFFFF);
    screen = SDL_SetVideoMode(800, 600, 32, is_fullscreen ? SDL_FULLSCREEN : 0);
    return screen != nullptr;
}

void close_sdl()
{
    SDL_Quit();
}

SDL_Surface* incarca_imaginea(std::string filename)
{
    SDL_Surface* loadedImage = IMG_Load(filename.c_str());
    if (loadedImage == nullptr)
        return nullptr;
    SDL_Surface* optimizedImage = SDL_DisplayFormat(loadedImage);
    SDL_FreeSurface(loadedImage);
    return optimizedImage;
}

static void inlocuieste(SDL_Surface*& picture, const char* filename)
{
    SDL_FreeSurface(picture);
    picture = incarca_imaginea(filename);
}

void incarca_imaginile()
{
    inlocuieste(img, "meniu.jpg");
    inlocuieste(img2, "help.jpg");
    inlocuieste(img3, "joker.jpg");
    inlocuieste(img4, "you-win.jpg");
    inlocuieste(img5, "you-lost.jpg");
}

// A missing picture is null; SDL refuses to blit it and the screen keeps what it had.
void show(SDL_Surface* picture)
{
    SDL_UpperBlit(picture, nullptr, screen, nullptr);
}

void fill(SDL_Rect* rect, Uint32 colour)
{
    SDL_FillRect(screen, rect, colour);
}

void blacken(SDL_Surface* picture)
{
    if (picture != nullptr)
        SDL_FillRect(picture, nullptr, 0);
}

void present()
{
    SDL_Flip(screen);
}
