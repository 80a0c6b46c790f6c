#pragma once
// Locale-independent number text. Files written here read the same on any locale.
#include <optional>
#include <string>
#include <string_view>

// Shortest-round-trip is not what stored files expect: "%.17g" keeps 17 significant digits.
std::string FormatG17(double value);
// "%.*g" with the given significant digits.
std::string FormatG(double value, int digits);
// "%.*f"; decimals 6 is the framework's "%f".
std::string FormatFixed(double value, int decimals = 6);
// "%d".
std::string FormatInt(long long value);

// Strict: the whole text (surrounding blanks allowed) must be one number.
std::optional<double> ParseDouble(std::string_view text);
std::optional<long long> ParseInt(std::string_view text);

// Lenient, like atof/atoi: leading blanks, then the longest numeric prefix; 0 when none.
double AtoF(std::string_view text);
int AtoI(std::string_view text);
