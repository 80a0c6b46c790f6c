#pragma once
// Texts of the sand maps: the category of a well (its body code joined with its fluid), the
// fluid key a category is styled by, and the category a step's text names.
#include <string>
#include <string_view>

class CScatteredData;

// "C" + code + the fluid right-aligned in a field of 20 bytes of the system's code page
// (format "C%d%20s"); a longer fluid is written in full.
std::string SandCategory(int code, const std::string& fluid);
// The last subCount bytes (system code page) of a category, without the blanks round them;
// empty when that cut would split a character, so it names no fluid.
std::string FluidKey(const std::string& category, int subCount);
// The index of the category a step text names in the column's enumeration, -1 when none.
// A step holds 127 bytes: a cut text names the one category that begins with it; when
// several do, a message names them and the step names none.
double StepCategoryIndex(const CScatteredData& data, int column, std::string_view text);
