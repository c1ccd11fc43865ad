// Prints the checker's file_limit, compiled and run by CMakeLists.txt, which configures the
// launcher and its test with it.
#include <cstdio>

#include "files.h"

int main()
{
    std::printf("%zu", file_limit);
}
