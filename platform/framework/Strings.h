#pragma once
// Trimming, splitting and case-blind comparison of UTF-8 text; a hash for maps keyed by text.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Hash of the unordered maps keyed by std::string that are searched by a std::string_view
// without making a string: std::unordered_map<std::string, T, StringHash, std::equal_to<>>.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

std::string_view TrimView(std::string_view text, std::string_view chars = " \t\r\n");
std::string Trim(std::string_view text, std::string_view chars = " \t\r\n");
std::string TrimLeft(std::string_view text, std::string_view chars = " \t\r\n");
std::string TrimRight(std::string_view text, std::string_view chars = " \t\r\n");

// Splits at every occurrence of any delimiter character; empty fields are kept.
std::vector<std::string> Split(std::string_view text, std::string_view delimiters);

// Splits at runs of delimiter characters; empty fields are dropped.
std::vector<std::string> Tokenize(std::string_view text, std::string_view delimiters = " \t\r\n");

// ASCII letters compare without regard to case; other bytes exactly.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EqualsNoCase(std::string_view a, std::string_view b);

// The list control's prefix search: entries after `start` to the end, then from the
// first up to `start`, for the first that begins with `prefix` without regard to case.
// start = -1 searches the whole list from the first entry. Returns -1 when none matches.
int FindStringPrefix(const std::vector<std::string>& items, int start, std::string_view prefix);
