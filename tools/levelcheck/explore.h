#pragma once
// Every way a level can be played, found by running the game's own rules frame by frame,
// the way the play screen runs them: draw (which clips the level's rectangles), keys, step.
#include <SDL.h>

#include <string>
#include <vector>

#include "play.h"

// Longer than any slide can last: a box that leaves the screen wraps round its 16-bit
// coordinate and meets a loss line again within 65,536 frames.
const long cadre_max = 70000;

// How one slide ends.
enum Capat { Odihna, Castig, Pierdere, Nesfarsit };

// One arrow pressed from one place of rest.
struct Mutare {
    Capat capat = Nesfarsit;
    int loc = -1;   // the resting place it ends on (index into locuri), when capat is Odihna
    long cadre = 0; // frames from the press to the end of the slide
};

// A place the box comes to rest on after a slide: an obstacle's corner.
struct Loc {
    SDL_Rect patrat;  // the box as it rests there, clipped as drawn
    Mutare mutari[4]; // the four arrows, in directie's order: up, left, down, right
    int pasi = 0;     // fewest arrows from the start to here
    int parinte = -1; // where the first such way comes from (-1: the start)
    int sageata = 0;  // and the arrow pressed there
    bool castiga = false; // the exit can still be reached from here
};

struct Explorare {
    PlayOutcome start = Continue; // the first frame, before any key: Won or Lost ends the level there
    Mutare prime[4];              // the free first move, for each arrow
    std::vector<Loc> locuri;      // every resting place reachable, nearest first
    bool castigabil = false;
    std::vector<int> drum;        // a shortest winning sequence of arrows (directie indices)
    std::vector<int> pe_drum;     // the resting places that sequence passes, in order
    int pierd_prime = 0;          // first moves that lose at once
    int capcane = 0;   // arrows that, pressed on a resting place of that sequence instead of the
                       // right one, lose at once or lead where the exit cannot be reached
    int nesfarsite = 0; // slides cut at cadre_max (none with the game's rules, but the checker must end)
};

// What reading one level file came to.
struct Fisier {
    bool deschis = false;  // false: the OS refused the file; eroare holds errno
    int eroare = 0;
    int citite = 0;        // numbers the game's reader took
    long long cerute = 1;  // numbers the level needs
    long long scrise = -1; // the obstacle count the file gives, 0 for none or fewer (-1: unread)
    int linie = 0;         // where reading stopped, when citite < cerute
    std::string oprit;     // the word reading stopped at; empty when the file ended there
    int rest_linie = 0;    // line of the first text after the exit, which the game never reads; 0: none
};

// Everything a frame may change: the box moves, and drawing clips every rectangle in place.
struct Stare {
    int n;
    SDL_Rect patrat;
    SDL_Rect obstacol[21];
    SDL_Rect iesire;
};
Stare salveaza();
void reface(const Stare& s);

// The off-screen 800 x 600 surface the drawing clips against; exploreaza makes it when needed.
bool pregateste_ecran();
// Zeroes the level state, as the game has it before its first level.
void goleste_nivel();
// Zeroes the level state, then reads the file with the game's reader.
Fisier citeste_fisier(const std::string& cale);
// Explores the level state as the reader left it; leaves it as it found it.
Explorare exploreaza();

// Resting places from which the exit can no longer be reached.
int infundate(const Explorare& e);

const char* nume_sageata(int sageata); // "Up", "Left", "Down", "Right"
int tasta_sageata(int sageata);        // the SDL key symbol of that arrow
// One line for a level author: the verdict, the shortest way, the resting places and traps.
std::string descrie(const std::string& nume, const Explorare& e);
