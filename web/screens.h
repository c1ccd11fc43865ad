#pragma once
// The game's screens as the page names them, each with the keys it takes (src/play.h):
// web/platform.cpp tells the page which one shows, web/constants.cpp what each key does there.
#include <span>

#include "play.h"

enum Screen { NoScreen, MenuScreen, HelpScreen, PlayScreen, WonScreen, LostScreen };
struct ScreenKeys {
    const char* name;
    std::span<const KeyRow> keys;
};
constexpr ScreenKeys screens[] = {{"none", {}},           {"menu", menu_keys}, {"help", help_keys},
                                  {"play", play_keys},    {"won", won_keys},   {"lost", lost_keys}};
