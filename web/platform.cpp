// The browser's side of the game, compiled only into the web build: the game's pace and the
// page's turn from the frame loops, SDL started once, pictures waited for while they come, and
// the one SDL 1.2 call Emscripten's SDL lacks.
#include <SDL.h>
#include <SDL_image.h>
#include <emscripten.h>

#include <cstdint>
#include <initializer_list>

#include "display.h"
#include "level.h"
#include "pace.h"
#include "screens.h"

// The game draws on a canvas of its own, off the page, and the page's canvas (Module.canvas as
// the page gave it) is given a copy of the latest frame at each wait, scaled to its size, when
// it differs from the one shown: one copy per display refresh at most, however many frames the
// game ran in between, and none while nothing moves. Every canvas is opaque, as the desktop's
// display format is: a picture drawn over the whole frame then lets the browser drop the
// drawing under it, so that only the frame it shows is painted.
EM_JS(void, draw_off_page, (), {
    Module.shown = Module.canvas;
    Module.canvas = document.createElement('canvas');
    Internals.before2d(canvas => canvas.getContext('2d', { alpha: false }));
});
static const bool off_page = (draw_off_page(), true);

// Emscripten's SDL copies each picture it loads, and each it blits into, pixel by pixel into the
// module's memory, for C code that reads a surface's pixels; the game never does, and on a slow
// phone those copies take a tenth of a second of its start.
EM_JS(void, leave_pixels_on_canvas, (), {
    Internals.pixelsOnCanvas();
});
static const bool pixels_left = (leave_pixels_on_canvas(), true);

EM_JS(void, show_frame, (), {
    const shown = Module.shown, ctx = shown.getContext('2d');
    ctx.imageSmoothingEnabled = false;
    ctx.drawImage(Module.canvas, 0, 0, shown.width, shown.height);
});

// Through the runtime's own wake-up, which ends the runtime when the game has ended meanwhile.
EM_JS(void, next_refresh, (), {
    Internals.sleepToRefresh();
});

// Every event SDL queues for the game, from the page's keys or from a call of the page's, wakes a
// game at rest, through the runtime's wake-up (next_refresh's): once the listener that queued it
// has returned.
EM_JS(void, watch_events, (), {
    Internals.onEventQueued(() => {
        if (Module.wakeGame)
            Module.wakeGame();
    });
});
EM_JS(bool, events_queued, (), {
    return Internals.eventsQueued();
});
// Until the next event.
EM_JS(void, rest, (), {
    Internals.sleepUntilWoken(wake => {
        Module.wakeGame = () => {
            Module.wakeGame = null;
            wake();
        };
    });
});

// What the game drew since its last frame ended, as one number (FNV-1a): every fill and blit,
// and with each, how many times the pictures have changed (drawn on, or loaded) so far, so
// that a picture blitted as before but changed since tells a new frame.
const Uint64 nothing_drawn = 14695981039346656037u;
static Uint64 drawing = nothing_drawn;
static Uint64 pictures_changed;
static void note(std::initializer_list<Uint64> what)
{
    for (Uint64 v : what)
        drawing = (drawing ^ v) * 1099511628211u;
}

static Uint64 address_of(const void* surface)
{
    return reinterpret_cast<uintptr_t>(surface);
}

static void note(const SDL_IntRect* r)
{
    if (r == nullptr)
        note({0});
    else
        note({1, static_cast<Uint64>(r->x), static_cast<Uint64>(r->y), static_cast<Uint64>(r->w), static_cast<Uint64>(r->h)});
}

// Emscripten's IMG_Load draws each picture on a canvas of its own and keeps a copy of its pixels
// for C code. The game only blits its pictures, and blackens one now and then: so a picture is
// blitted from the very bitmap the page decoded, and gets its canvas only when something is
// drawn on it. Each start, every pass of the restart cycle, draws five pictures fewer.
EM_JS(SDL_Surface*, keep_decoded, (const char* file), {
    const path = UTF8ToString(file), picture = Internals.decoded(path);
    if (!(picture instanceof ImageBitmap))
        return 0;
    return Internals.surfaceOf(picture, path);
});

// A picture about to be drawn on (drawn: its bitmap onto its canvas first), or to be freed.
EM_JS(void, own_canvas, (SDL_Surface* surf, bool drawn), {
    Internals.ownCanvas(surf, drawn);
});

// A picture still coming when the game loads it is taken in hand at once, a surface of its size
// (web/pack.mjs tells the page each picture's size), and its bitmap put in where the game first
// draws it or draws on it, waited for there: so the menu is drawn once its own picture is in,
// while the others still come, and load_pictures asks for what it always asked for. One that
// cannot be decoded is then no picture, as a picture that did not load is null on the desktop.
EM_JS(SDL_Surface*, take_in_hand, (const char* file), {
    const size = Module.pictureSize(UTF8ToString(file));
    if (!size)
        return 0;
    return Internals.surfaceComing(size[0], size[1], UTF8ToString(file));
});

// Waits until the picture's bytes are in and decoded; whether it has a bitmap.
EM_JS(bool, picture_wait, (SDL_Surface* surf), {
    return Internals.pictureIn(surf);
});

static SDL_Surface* coming[8];  // pictures taken in hand, not yet in; null where none
static SDL_Surface* missing[8];  // pictures that came and could not be decoded

static SDL_Surface** find(SDL_Surface** list, const SDL_Surface* s)
{
    for (int i = 0; i < 8; i++)
        if (list[i] == s)
            return &list[i];
    return nullptr;
}

// Whether the game can draw the picture or draw on it: once it is in, waited for here. A null
// one is refused, as SDL 1.2 refuses it (Emscripten's would throw).
static bool in_hand(SDL_Surface* s)
{
    if (s == nullptr)
        return false;
    if (SDL_Surface** c = find(coming, s)) {
        *c = nullptr;
        if (!picture_wait(s))
            if (SDL_Surface** m = find(missing, nullptr))
                *m = s;
    }
    return find(missing, s) == nullptr;
}

extern "C" int __real_SDL_FillRect(SDL_Surface* dst, const SDL_IntRect* rect, Uint32 colour);
extern "C" int __wrap_SDL_FillRect(SDL_Surface* dst, const SDL_IntRect* rect, Uint32 colour)
{
    if (!in_hand(dst))
        return -1;
    if (dst != screen) {
        own_canvas(dst, true);
        pictures_changed++;
    }
    note({1, pictures_changed, address_of(dst), colour});
    note(rect);
    return __real_SDL_FillRect(dst, rect, colour);
}

// Which screen the game shows, told by the picture it lays over the whole display: the page
// names it, speaks it and labels its keys by it (Module.onScreen).
static Screen showing = NoScreen;

EM_JS(void, tell_screen, (const char* name, int level), {
    if (Module.onScreen)
        Module.onScreen(UTF8ToString(name), level);
});

static void note_screen(const SDL_Surface* picture)
{
    if (picture == nullptr)
        return;  // a picture that did not load leaves the last frame, and tells nothing
    Screen now = picture == img ? MenuScreen : picture == img2 ? HelpScreen : picture == img3 ? PlayScreen
               : picture == img4 ? WonScreen : picture == img5 ? LostScreen : NoScreen;
    if (now != NoScreen && now != showing) {
        showing = now;
        tell_screen(screens[now].name, nivel);
    }
}

static int restart_level = 0;  // the level the next restart-cycle pass plays, 0: as the game goes

// The box as the page follows it, from the level state at the start of each play frame (what
// the last frame's step left): the page counts a move where the box sets off from rest, or turns
// without a frame at rest, and hears where it comes to rest (Module.onBox, arrow -1), so that
// it counts what the game did, never the keys it was sent. A press in the very frame the box
// lands, the same way on, reads as one slide. With the box's corner, its size as drawn.
EM_JS(void, tell_box, (int arrow, int x, int y, int w, int h), {
    if (Module.onBox)
        Module.onBox(arrow, x, y, w, h);
});

static struct {
    bool playing = false, resting = false;
    int x = 0, y = 0, dx = 0, dy = 0;
} seen;

// A box placed by the page's take back, given to the next restart-cycle pass once it has read
// its level (at its menu's first frame): the rules start from there as from a level's start.
static struct {
    bool pending = false;
    int x = 0, y = 0;
} placed;

static void follow_box(const SDL_Surface* picture)
{
    if (picture == img && placed.pending && restart_level == 0) {
        patrat.x = static_cast<Sint16>(placed.x);
        patrat.y = static_cast<Sint16>(placed.y);
        placed.pending = false;
    }
    if (picture == nullptr || picture != img3) {
        seen.playing = false;
        return;
    }
    int x = patrat.x, y = patrat.y;
    if (!seen.playing) {
        seen = {true, true, x, y, 0, 0};
        tell_box(-1, x, y, patrat.w, patrat.h);
        return;
    }
    int dx = x - seen.x, dy = y - seen.y;
    if (dx == 0 && dy == 0) {
        if (!seen.resting) {
            seen.resting = true;
            tell_box(-1, x, y, patrat.w, patrat.h);
        }
        return;
    }
    if (seen.resting || dx != seen.dx || dy != seen.dy)
        tell_box(dy < 0 ? 0 : dx < 0 ? 1 : dy > 0 ? 2 : 3, seen.x, seen.y, patrat.w, patrat.h);
    seen = {true, false, x, y, dx, dy};
}

extern "C" int __real_SDL_UpperBlit(SDL_Surface* src, const SDL_IntRect* srcrect, SDL_Surface* dst, SDL_IntRect* dstrect);
extern "C" int __wrap_SDL_UpperBlit(SDL_Surface* src, const SDL_IntRect* srcrect, SDL_Surface* dst, SDL_IntRect* dstrect)
{
    // A picture that is not there (null, or not decodable) is told as null, and refused.
    bool there = in_hand(src) && in_hand(dst);
    if (dst == screen && srcrect == nullptr && dstrect == nullptr) {
        note_screen(there ? src : nullptr);
        follow_box(there ? src : nullptr);
    }
    if (!there)
        return -1;
    if (dst != screen) {
        own_canvas(dst, true);
        pictures_changed++;
    }
    note({2, pictures_changed, address_of(src), address_of(dst)});
    note(srcrect);
    note(dstrect);
    return __real_SDL_UpperBlit(src, srcrect, dst, dstrect);
}

// The latest frame the game ended, and the one the page shows.
static Uint64 latest = nothing_drawn, shown = nothing_drawn;
static void show_latest()
{
    if (latest != shown) {
        show_frame();
        shown = latest;
    }
}

// The play and picture loops never sleep, and the browser takes keys and shows the page only
// while the game waits. So after each frame the game waits for the display's next refresh
// when web/pace.h says so: when it is ahead of its steady rate, or has run too long; the page
// gets the frame first, unless it shows it already. A frame that drew just what the one before
// drew tells a game at rest: nothing it shows changes until an event comes (the box moves only
// after a key), so then it waits for the next event, and runs on at its steady rate from there.
void give_way()
{
    static pace::Pace paced;
    static Uint64 before = nothing_drawn;
    latest = drawing;
    drawing = nothing_drawn;
    bool at_rest = latest == before;
    before = latest;
    if (at_rest && !events_queued()) {
        show_latest();
        rest();
        pace::rested(paced, emscripten_get_now());
        return;
    }
    if (!pace::wait_now(paced, emscripten_get_now()))
        return;
    show_latest();
    next_refresh();
    pace::waited(paced, emscripten_get_now());
}

// The menu's SDL_Delay waits too (Emscripten's own, under ASYNCIFY), and the page gets the
// frame first there as well: the menu is in sight from its first pass. With a key already
// waiting (one that woke the menu at rest) it does not wait, so that the key's frame comes
// within the display's refresh.
extern "C" void __real_SDL_Delay(Uint32 ms);
extern "C" void __wrap_SDL_Delay(Uint32 ms)
{
    show_latest();
    if (!events_queued())
        __real_SDL_Delay(ms);
}

// The restart cycle starts SDL on every pass and never quits it, as SDL 1.2 allows: there a
// second SDL_Init starts nothing. Emscripten's makes a new 64 KiB keyboard state on every call
// (and its SDL_Quit frees nothing), so here SDL is started once (web/build.sh wraps the
// game's call). Its handler of the page's unload only runs a main loop the game has not got,
// and would keep the page out of the browser's back-forward cache; the browser counts merely
// adding one as a deprecated use, so it is never added.
EM_JS(void, refuse_unload, (bool refuse), {
    if (refuse) {
        const add = Module.addListener = window.addEventListener;
        window.addEventListener = function(type) {
            if (type !== 'unload')
                add.apply(this, arguments);
        };
    } else {
        window.addEventListener = Module.addListener;
    }
});

static void push_key(Uint32 type, SDLKey key)
{
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

extern "C" int __real_SDL_Init(Uint32 flags);
extern "C" int __wrap_SDL_Init(Uint32 flags)
{
    static bool started = false;
    // Every restart-cycle pass starts here, its level counter just stepped on.
    if (restart_level != 0) {
        nivel = restart_level;
        restart_level = 0;
        push_key(SDL_KEYDOWN, SDLK_p);
        push_key(SDL_KEYUP, SDLK_p);
    }
    if (started)
        return 0;
    refuse_unload(true);
    int result = __real_SDL_Init(flags);
    refuse_unload(false);
    started = result == 0;
    if (started)
        watch_events();
    return result;
}

// The game starts while its files are still coming (web/page/load.mjs hands each one over as it
// comes, the levels before the pictures): a file not yet in is waited for, in the page's time,
// and a picture not yet in is taken in hand (in_hand above).
EM_JS(bool, data_coming, (const char* file), {
    return Module.dataComing(UTF8ToString(file));
});
EM_JS(void, data_wait, (const char* file), {
    Internals.sleepUntil(Module.dataIn(UTF8ToString(file)));
});

// A picture with no bitmap (not in the data, or not decodable) is null, as the desktop's IMG_Load
// gives for it: Emscripten's own would throw, finding no picture decoded ahead.
extern "C" SDL_Surface* __wrap_IMG_Load(const char* file)
{
    if (data_coming(file)) {
        SDL_Surface** free_slot = find(coming, nullptr);
        if (SDL_Surface* held = free_slot ? take_in_hand(file) : nullptr) {
            *free_slot = held;
            return held;
        }
        data_wait(file);
    }
    return keep_decoded(file);
}

// Emscripten's SDL keeps a freed surface's canvas for the next one: a kept picture gives back its
// own, never its bitmap.
extern "C" void __real_SDL_FreeSurface(SDL_Surface* surface);
extern "C" void __wrap_SDL_FreeSurface(SDL_Surface* surface)
{
    if (surface != nullptr && surface->refcount <= 1) {
        own_canvas(surface, false);
        for (SDL_Surface** list : {coming, missing})
            if (SDL_Surface** s = find(list, surface))
                *s = nullptr;
    }
    __real_SDL_FreeSurface(surface);
}

// Emscripten's SDL draws every surface on a canvas of the screen's kind, so a loaded picture is
// in the display format already: it is handed back as its own copy (the caller's free only
// lowers its count), which spares drawing each picture a second time at every start.
SDL_Surface* SDL_DisplayFormat(SDL_Surface* surface)
{
    surface->refcount++;
    pictures_changed++;
    return surface;
}

// The page's Quit button makes the quit request that closing the window makes on the desktop.
extern "C" EMSCRIPTEN_KEEPALIVE void quit_request()
{
    SDL_Event quit;
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

// The page's kept place: before the entry runs, the level its first restart-cycle pass loads
// (the pass steps the counter on by one), and, while the game runs, the level being played.
extern "C" EMSCRIPTEN_KEEPALIVE void start_at(int level)
{
    nivel = level - 1;
}

// The page's Restart and level choice: the level played from its start, its play screen at
// once, through the game's own keys: Backspace to the restart cycle (from the menu, which
// ignores it, by way of the help page), whose next pass plays `level` and is given P.
extern "C" EMSCRIPTEN_KEEPALIVE void restart_at(int level)
{
    restart_level = level;
    placed.pending = false;
    if (showing == MenuScreen) {
        push_key(SDL_KEYDOWN, SDLK_h);
        push_key(SDL_KEYUP, SDLK_h);
    }
    push_key(SDL_KEYDOWN, SDLK_BACKSPACE);
}

// The page's Take back: `level` played again through restart_at, with the box set at (x, y), a
// place it rested on, before the play screen's first frame.
extern "C" EMSCRIPTEN_KEEPALIVE void restart_placed(int level, int x, int y)
{
    restart_at(level);
    placed = {true, x, y};
}

// While the page asks "End the game?" the game takes no event and runs no step: it waits at its
// next look for events, its last frame shown, from one display refresh to the next.
static bool asking = false;
extern "C" EMSCRIPTEN_KEEPALIVE void hold(bool on)
{
    asking = on;
}

extern "C" int __real_SDL_PollEvent(SDL_Event* event);
extern "C" int __wrap_SDL_PollEvent(SDL_Event* event)
{
    while (asking) {
        show_latest();
        next_refresh();
    }
    return __real_SDL_PollEvent(event);
}
