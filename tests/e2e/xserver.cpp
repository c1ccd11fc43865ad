/*
 * Spawns an Xvfb that picks its own display, reads the number back through a pipe and connects to
 * it. Failures after the spawn gather in error and leave by one path, through the same stop_xvfb
 * that ends a good run. The returned struct stands for both process and connection, so it has to
 * reach stop_xvfb in the end.
 */
#include "xserver.h"

#include "child.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <X11/Xlib.h>

XServer start_xvfb(const std::vector<std::string>& env, const std::string& dir)
{
    XServer x;
    int fds[2];
    if (pipe(fds) != 0) {
        x.error = std::string("pipe: ") + std::strerror(errno);
        return x;
    }
    std::string log = dir + "/xvfb.log";
    x.pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                  env, dir, dir + "/xvfb.out", log, fds[1]);
    // With this copy open, read would never see end of file if Xvfb died early, and the loop would
    // wait out its deadline.
    close(fds[1]);
    // Xvfb writes its number once it listens; a connection shows that it also answers.
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char buf[32];
        ssize_t got = read(fds[0], buf, sizeof buf);
        if (got <= 0)
            break;
        number.append(buf, static_cast<size_t>(got));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos)
        x.error = "Xvfb gave no display number; its log: " + log;
    else {
        x.name = ":" + number.substr(0, number.find('\n'));
        x.dpy = XOpenDisplay(x.name.c_str());
        if (!x.dpy)
            x.error = "Xvfb on " + x.name + " does not answer; its log: " + log;
    }
    if (!x.error.empty()) {
        // stop_xvfb resets the whole struct, error included.
        std::string error = x.error;
        stop_xvfb(x);
        x.error = error;
    }
    return x;
}

void stop_xvfb(XServer& x)
{
    if (x.dpy)
        XCloseDisplay(x.dpy);
    if (x.pid > 0) {
        kill(x.pid, SIGTERM);
        int status;
        for (int i = 0; i < 500 && waitpid(x.pid, &status, WNOHANG) == 0; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Once the loop has reaped the child this returns -1, not 0, so SIGKILL goes only to a
        // server that outlasted the wait.
        if (waitpid(x.pid, &status, WNOHANG) == 0) {
            kill(x.pid, SIGKILL);
            waitpid(x.pid, &status, 0);
        }
    }
    x = XServer{};
}
