#pragma once
// Texts of the sand maps: the category of a well (its body code joined with its fluid) and
// the fluid key a category is styled by.
#include <string>

// "C" + code + the fluid right-aligned in a field of 20 bytes of the system's code page
// (format "C%d%20s"); a longer fluid is written in full.
std::string SandCategory(int code, const std::string& fluid);
// The last subCount bytes (system code page) of a category, without the blanks round them;
// empty when that cut would split a character, so it names no fluid.
std::string FluidKey(const std::string& category, int subCount);
