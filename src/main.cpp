// The entry, the restart cycle that prepares every level, the menu and the picture pages.
#include <SDL.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "display.h"
#include "level.h"
#include "play.h"

// Created, or emptied, before the game starts; nothing is ever written to it. Only a regular
// file of that name is emptied: a link there is never followed (another user may have planted
// it in a shared folder), and a folder or a pipe is left as it is, the game starting as before.
static int startup_file()
{
    int fd = open("nivele.out", O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ftruncate(fd, 0) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}
int fout = startup_file();

// A page that shows one picture until Backspace or the end: where Backspace leads, by the
// page's keys.
static Next picture_page(SDL_Surface* picture, SDL_Event& evenim, std::span<const KeyRow> keys)
{
    for (;;) {
        show(picture);
        present();
        while (SDL_PollEvent(&evenim)) {
            if (evenim.type == SDL_QUIT)
                return Quit;
            KeyEffect effect = key_effect(keys, evenim);
            if (effect == Quits)
                return Quit;
            if (effect == SameLevel)
                nivel--;
            if (effect == NextLevel || effect == SameLevel)
                return Restart;
        }
    }
}

int main(int argc, char* args[])
{
    (void)argc;
    (void)args;
meniu:
    nivel++;
    if (nivel == 10)
        nivel = 1;
    if (!init_sdl(false)) {
        std::fprintf(stderr, "slidebox: cannot open the %dx%d window: %s\n", window_width, window_height, SDL_GetError());
        close_sdl();
        return 1;
    }
    load_pictures();
    citire();

    SDL_Event evenim;
    bool directie[4] = {false, false, false, false};
    int primul = 0;
    Uint32 color = map_colour(screen->format, exit_rgb);
    Uint32 color1 = map_colour(screen->format, obstacle_rgb);
    Uint32 color2 = map_colour(screen->format, box_rgb);

    for (;;) {
        show(img);
        while (SDL_PollEvent(&evenim)) {
            Next next;
            KeyEffect effect = evenim.type == SDL_QUIT ? Quits : key_effect(menu_keys, evenim);
            if (effect == Quits)
                next = Quit;
            else if (effect == Blackens) {
                // The picture itself goes black, until the next pass loads it again.
                blacken(img);
                continue;
            } else if (effect == Plays) {
                next = play_screen(evenim, directie, primul, color, color1, color2);
                if (next == WonPage)
                    next = picture_page(img4, evenim, won_keys);
                else if (next == LostPage)
                    next = picture_page(img5, evenim, lost_keys);
            } else if (effect == Helps)
                next = picture_page(img2, evenim, help_keys);
            else
                continue;
            if (next == Restart)
                goto meniu;
            close_sdl();
            return 0;
        }
        present();
        SDL_Delay(10);
    }
}
