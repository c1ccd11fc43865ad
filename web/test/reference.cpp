// What the desktop game would show, for the browser tests to compare the canvas with: the
// pictures decoded as the desktop tests decode them, and levels as the game's own reader
// leaves them.
//
//   reference picture FILE    the picture as binary PPM on stdout
//   reference level FILE      "box|obstacle|exit X Y W H" lines, then "whole 1" when the
//                             reader took every number the level needs (else "whole 0")
//   reference game -          the game's own constants the browser repeats: "window W H",
//                             "obstacles N" (the most a level holds), then "box|obstacle|exit
//                             R G B", the colours the level is filled with, "tolerance N"
//                             (the pictures' tolerance) and "x|y|w|h LOW HIGH", the range of
//                             each field of the SDL_Rect the reader fills
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <string>

#include "display.h"
#include "image.h"
#include "level.h"
#include "tolerance.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: reference picture|level FILE, or reference game -\n");
        return 2;
    }
    std::string what = argv[1];
    if (what == "picture") {
        Image im = decode(argv[2]);
        if (im.empty()) {
            std::fprintf(stderr, "reference: %s does not decode\n", argv[2]);
            return 1;
        }
        std::printf("P6\n%d %d\n255\n", im.w, im.h);
        for (Uint32 p : im.px) {
            unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                    static_cast<unsigned char>(p)};
            std::fwrite(rgb, 1, 3, stdout);
        }
        return 0;
    }
    if (what == "level") {
        std::ifstream fin(argv[2]);
        if (!fin) {
            std::fprintf(stderr, "reference: cannot open %s\n", argv[2]);
            return 1;
        }
        LevelRead got = read_level(fin);
        auto line = [](const char* kind, const SDL_Rect& r) {
            std::cout << kind << " " << r.x << " " << r.y << " " << r.w << " " << r.h << "\n";
        };
        line("box", patrat);
        for (int i = 1; i <= n; i++)
            line("obstacle", obstacol[i]);
        line("exit", iesire);
        std::cout << "whole " << (got.taken >= got.needed ? 1 : 0) << "\n";
        return 0;
    }
    if (what == "game") {
        auto colour = [](const char* piece, Rgb c) { std::cout << piece << " " << int(c.r) << " " << int(c.g) << " " << int(c.b) << "\n"; };
        std::cout << "window " << window_width << " " << window_height << "\n";
        std::cout << "obstacles " << obstacle_limit << "\n";
        colour("box", box_rgb);
        colour("obstacle", obstacle_rgb);
        colour("exit", exit_rgb);
        std::cout << "tolerance " << picture_tolerance << "\n";
        auto field = [](const char* name, auto v) {
            using T = decltype(v);
            std::cout << name << " " << std::numeric_limits<T>::min() << " " << std::numeric_limits<T>::max() << "\n";
        };
        field("x", patrat.x);
        field("y", patrat.y);
        field("w", patrat.w);
        field("h", patrat.h);
        return 0;
    }
    std::fprintf(stderr, "reference: no such command %s\n", argv[1]);
    return 2;
}
