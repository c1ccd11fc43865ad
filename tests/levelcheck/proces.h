#pragma once
// Running levelcheck and levelgen as an author does, and the files they are run on.
#include <string>
#include <vector>

struct Iesire {
    int stare = -1; // exit status; -1 when the program did not exit normally
    std::string out, err;
};

// Runs the program with these arguments, from the directory dir.
Iesire ruleaza(const char* program, const std::vector<std::string>& argumente, const std::string& dir);

inline Iesire ruleaza_levelcheck(const std::vector<std::string>& argumente, const std::string& dir)
{
    return ruleaza(LEVELCHECK, argumente, dir);
}

// A fresh empty directory under the system's temporary one, removed with its files on destruction.
struct Dosar {
    std::string cale;
    Dosar();
    ~Dosar();
    // Writes a file of that name and content into the directory; returns its path.
    std::string scrie(const std::string& nume, const std::string& continut) const;
};
