#pragma once
// Running levelcheck and levelgen as an author does, and the files they are run on.
#include <string>
#include <vector>

struct RunResult {
    int status = -1; // exit status; -1 when the program did not exit normally
    std::string out, err;
};

// Runs the program with these arguments, from the directory dir.
RunResult run_program(const char* program, const std::vector<std::string>& arguments, const std::string& dir);

inline RunResult run_levelcheck(const std::vector<std::string>& arguments, const std::string& dir)
{
    return run_program(LEVELCHECK, arguments, dir);
}

// A fresh empty directory under the system's temporary one, removed with its files on destruction.
struct ScratchDir {
    std::string path;
    ScratchDir();
    ~ScratchDir();
    // Writes a file of that name and content into the directory; returns its path.
    std::string write(const std::string& name, const std::string& content) const;
};
