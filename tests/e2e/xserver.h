#pragma once
// An Xvfb of one's own, for the tests and the benchmarks that show the real game: started on a
// free display (-displayfd), and known to answer (a connection made) before anything runs on it.
#include <sys/types.h>

#include <string>
#include <vector>

typedef struct _XDisplay Display;

struct XServer {
    pid_t pid = -1;
    std::string name;      // ":N", for DISPLAY
    Display* dpy = nullptr; // the connection that showed it answers
    std::string error;     // why it is not there; empty when it is
};

// Starts it in dir with the environment env, its output in dir/xvfb.out and dir/xvfb.log, and
// waits up to 30 s for its number and a connection. On a failure the server is ended and
// error says why.
XServer start_xvfb(const std::vector<std::string>& env, const std::string& dir);

// Closes the connection, ends the server (SIGTERM, SIGKILL after 5 s) and waits for it.
void stop_xvfb(XServer& x);
