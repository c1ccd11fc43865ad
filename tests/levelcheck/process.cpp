/*
 * Runs a program in a forked child with stdout and stderr sent to files in a scratch directory,
 * waits for it to end, then reads both files back. Using files lets the parent wait first without
 * a full pipe blocking the child.
 */
#include "process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

std::string read_all(const std::string& path)
{
    std::ifstream f(path);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// No test process leaves SDL to pick a display or a sound device, however it is started.
const bool dummy_drivers = setenv("SDL_VIDEODRIVER", "dummy", 1) == 0 && setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;

} // namespace

ScratchDir::ScratchDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "levelcheck-XXXXXX").string();
    // Replaces the six X's in place, so pattern then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

ScratchDir::~ScratchDir()
{
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path, ec);
}

std::string ScratchDir::write(const std::string& name, const std::string& content) const
{
    std::string p = path + "/" + name;
    std::ofstream(p) << content;
    return p;
}

RunResult run_program(const char* program, const std::vector<std::string>& arguments, const std::string& dir)
{
    ScratchDir outputs;
    std::string out = outputs.path + "/out", err = outputs.path + "/err";
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0 || !freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr))
            _exit(127);
        std::vector<char*> argv{const_cast<char*>(program)};
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program, argv.data());
        // Reached only if execv fails; _exit skips the exit handlers and stdio flushing inherited
        // from the parent.
        _exit(127);
    }
    RunResult r;
    int status = 0;
    // A failed fork or a child killed by a signal leaves r.status at -1.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        r.status = WEXITSTATUS(status);
    r.out = read_all(out);
    r.err = read_all(err);
    return r;
}
