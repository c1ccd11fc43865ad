/*
 * Turns a set of variable changes into a full NAME=value list, and launches a program with such a
 * list through fork and exec. The argument and environment arrays are built before the fork, so
 * the child allocates nothing for them. A failed redirection, chdir or exec ends the child with
 * status 127, which the parent learns only by waiting for the pid.
 */
#include "child.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

extern char** environ;

std::vector<std::string> environment_with(const std::map<std::string, std::string>& changes)
{
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; e++) {
        std::string s = *e;
        size_t eq = s.find('=');
        if (eq != std::string::npos)
            vars[s.substr(0, eq)] = s.substr(eq + 1);
    }
    for (const auto& [k, v] : changes) {
        if (v.empty())
            vars.erase(k);
        else
            vars[k] = v;
    }
    std::vector<std::string> env;
    for (const auto& [k, v] : vars)
        env.push_back(k + "=" + v);
    return env;
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& dir,
            const std::string& out, const std::string& err, int keep_fd)
{
    std::vector<char*> args, envp;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    // The setting survives the exec. A parent that died before this call would trigger no signal,
    // so its pid is compared afterwards.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(127);
    // Opened before chdir, so relative out and err paths start from the parent's directory.
    int in = open("/dev/null", O_RDONLY);
    int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || o < 0 || e < 0 || dup2(in, 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0)
        _exit(127);
    for (int fd = 3; fd < 1024; fd++)
        if (fd != keep_fd)
            close(fd);
    if (chdir(dir.c_str()) != 0)
        _exit(127);
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
}
