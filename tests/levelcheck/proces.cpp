/*
 * Runs a program as a child process in a chosen folder and collects its exit status and both
 * output streams. Dosar supplies scratch folders that vanish with the object; ruleaza uses one
 * itself, for files that catch the child's output and are read back once it has ended.
 */
#include "proces.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

std::string citeste_tot(const std::string& cale)
{
    std::ifstream f(cale);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// No test process leaves SDL to pick a display or a sound device, however it is started.
const bool drivere = setenv("SDL_VIDEODRIVER", "dummy", 1) == 0 && setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;

} // namespace

Dosar::Dosar()
{
    // mkdtemp overwrites the XXXXXX in place, so it needs this writable copy.
    std::string sablon = (std::filesystem::temp_directory_path() / "levelcheck-XXXXXX").string();
    if (mkdtemp(sablon.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    cale = sablon;
}

Dosar::~Dosar()
{
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(cale, ec);
}

std::string Dosar::scrie(const std::string& nume, const std::string& continut) const
{
    std::string p = cale + "/" + nume;
    std::ofstream(p) << continut;
    return p;
}

Iesire ruleaza(const char* program, const std::vector<std::string>& argumente, const std::string& dir)
{
    Dosar iesiri;
    std::string out = iesiri.cale + "/out", err = iesiri.cale + "/err";
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0 || !freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr))
            _exit(127);
        // These pointers borrow from argumente; a relative program path resolves from dir, after
        // the chdir.
        std::vector<char*> argv{const_cast<char*>(program)};
        for (const std::string& a : argumente)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program, argv.data());
        // Reached only if execv fails; _exit skips the parent's inherited exit handlers and
        // buffered output.
        _exit(127);
    }
    Iesire r;
    int status = 0;
    // A child ended by a signal leaves stare at its initial value.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        r.stare = WEXITSTATUS(status);
    r.out = citeste_tot(out);
    r.err = citeste_tot(err);
    return r;
}
