// A step of web/build.sh: the numbers the page and the editor share with the game and the
// checker, printed as an ES module from the very headers they are defined in.
//
//   constants > OUT_DIR/constants.mjs
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <limits>

#include "analysis.h"
#include "display.h"
#include "files.h"
#include "level.h"
#include "pace.h"
#include "play.h"
#include "reasoning.h"
#include "screens.h"
#include "tolerance.h"

namespace {

void number(const char* name, double v, const char* why)
{
    std::printf("export const %s = %.17g;%s%s\n", name, v, *why ? "  // " : "", why);
}

void colour(const char* name, Rgb c, const char* why)
{
    std::printf("export const %s = 'rgb(%d, %d, %d)';%s%s\n", name, c.r, c.g, c.b, *why ? "  // " : "", why);
}

// The page's names for the keys it has buttons for.
struct KeyName {
    SDLKey key;
    const char* name;
};
constexpr KeyName key_names[] = {{SDLK_p, "P"},         {SDLK_h, "H"},         {SDLK_e, "E"},
                                 {SDLK_BACKSPACE, "Backspace"}, {SDLK_ESCAPE, "Escape"}, {arrows[0], "Up"},
                                 {arrows[1], "Left"},   {arrows[2], "Down"},   {arrows[3], "Right"}};

const char* const effect_names[] = {"", "quit", "blacken", "play", "help", "nextLevel", "sameLevel", "steer"};
static_assert(sizeof effect_names / sizeof *effect_names == Steers + 1, "a name for every key effect");

// What a tap of the key (a press, then its release) does on the screen: the press's, unless
// that only blacks the picture out while held; steer turns the box only on the arrows.
KeyEffect tap(std::span<const KeyRow> keys, SDLKey key)
{
    KeyEffect e = key_effect(keys, pressed, key);
    if (e == Ignored || e == Blackens)
        e = key_effect(keys, released, key);
    if (e == Steers && std::find(std::begin(arrows), std::end(arrows), key) == std::end(arrows))
        e = Ignored;
    return e == Blackens ? Ignored : e;
}

// The range of each field of a level's rectangle: the types of the SDL_Rect the reader fills.
template <typename T>
void field(const char* name, T, const char* sep)
{
    std::printf(" %s: [%lld, %lld]%s", name, static_cast<long long>(std::numeric_limits<T>::min()),
                static_cast<long long>(std::numeric_limits<T>::max()), sep);
}

void field_ranges()
{
    const SDL_Rect r{};
    std::printf("// The level file's range for each field, the reader's SDL_Rect's types.\nexport const fieldRange = {");
    field("x", r.x, ",");
    field("y", r.y, ",");
    field("w", r.w, ",");
    field("h", r.h, " };\n");
}

void picture_order()
{
    std::printf("// The pictures in the order the game loads them.\nexport const pictureFiles = [");
    for (const char* f : picture_files)
        std::printf("%s'%s'", f == picture_files[0] ? "" : ", ", f);
    std::printf("];\n");
}

void key_effects()
{
    std::printf("// What each key does on each screen, tapped, as the game's key tables say.\nexport const keyEffects = {");
    for (const ScreenKeys& s : screens) {
        std::printf("\n    %s: {", s.name);
        const char* sep = " ";
        for (const KeyName& k : key_names)
            if (KeyEffect e = tap(s.keys, k.key); e != Ignored) {
                std::printf("%s%s: '%s'", sep, k.name, effect_names[e]);
                sep = ", ";
            }
        std::printf(" },");
    }
    std::printf("\n};\n");
}

} // namespace

int main()
{
    std::printf("// Made by web/constants.cpp from the game's and the checker's headers.\n");
    number("windowWidth", window_width, "the window every screen fills, in level pixels");
    number("windowHeight", window_height, "");
    number("boxSize", box_size, "the box's side");
    number("lossX", loss_x, "the loss lines: the right and bottom ones");
    number("lossY", loss_y, "");
    number("obstacleLimit", obstacle_limit, "obstacles the game reads");
    number("exitPiece", exit_piece, "the exit's number among the pieces: 0 the box, then the obstacles");
    number("fileLimit", double(file_limit), "bytes of a level file the checker reads");
    number("nearMissLimit", near_miss_limit, "a corner passed closer than this is a near miss");
    number("fairGap", fair_near_miss, "the smallest gap a player sees");
    number("temptingLimit", tempting_limit, "a trap this close to the exit's row or column tempts");
    number("maxFrames", double(max_frames), "frames after which the checker stops a slide");
    number("randomPresses", random_presses, "the arrows the random player presses in a game");
    colour("boxColour", box_rgb, "");
    colour("obstacleColour", obstacle_rgb, "");
    colour("exitColour", exit_rgb, "");
    number("frameRate", pace::frame_rate, "the browser's frames a second");
    number("mostBehind", pace::most_behind, "ms the browser's pace makes up at most");
    number("pictureTolerance", picture_tolerance, "how far a channel may be from the desktop's decoding");
    field_ranges();
    key_effects();
    picture_order();
}
