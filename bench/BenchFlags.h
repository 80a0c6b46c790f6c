#pragma once
// Flags of our own on a benchmark's command line, taken out before Google Benchmark reads it.
#include <cstring>

// True when `flag` is given; it is removed from argv.
inline bool TakeFlag(int& argc, char** argv, const char* flag) {
    bool found = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], flag) == 0) found = true;
        else argv[kept++] = argv[i];
    }
    argc = kept;
    return found;
}
