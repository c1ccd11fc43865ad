#pragma once
// Child processes for the tests and the benchmarks that drive the real game: an X server or
// the game itself, started so that it never outlives the process that started it.
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

// This process's environment with `changes` applied: a variable is set to its value, or
// unset when the value is empty.
std::vector<std::string> environment_with(const std::map<std::string, std::string>& changes);

// Forks and execs argv in dir with the given environment, standard input from /dev/null and
// the output into the files out and err; argv[0] without a slash is looked up on PATH. Every
// other descriptor but keep_fd is closed. The child dies with this process, so a crashed or
// timed-out run leaves no server or game behind.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& dir,
            const std::string& out, const std::string& err, int keep_fd = -1);
