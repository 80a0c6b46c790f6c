/*
 * Trims, splits and compares text byte by byte. Trim copies what TrimView finds, and the
 * case-blind equality and list search both rest on StartsWithNoCase. Case folding covers only A to
 * Z, so bytes of other UTF-8 characters must match exactly.
 */
#include "platform/framework/Strings.h"

// The result points into the caller's text and lives no longer than it does. Text made up only of
// the given characters gives an empty view.
std::string_view TrimView(std::string_view text, std::string_view chars) {
    std::size_t b = text.find_first_not_of(chars);
    if (b == std::string_view::npos) return {};
    std::size_t e = text.find_last_not_of(chars);
    return text.substr(b, e - b + 1);
}

std::string Trim(std::string_view text, std::string_view chars) {
    return std::string(TrimView(text, chars));
}

std::string TrimLeft(std::string_view text, std::string_view chars) {
    std::size_t b = text.find_first_not_of(chars);
    return b == std::string_view::npos ? std::string() : std::string(text.substr(b));
}

std::string TrimRight(std::string_view text, std::string_view chars) {
    std::size_t e = text.find_last_not_of(chars);
    return e == std::string_view::npos ? std::string() : std::string(text.substr(0, e + 1));
}

// Keeps empty fields: ",a," split at commas gives "", "a" and "", and empty text gives one empty
// field.
std::vector<std::string> Split(std::string_view text, std::string_view delimiters) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find_first_of(delimiters, start);
        if (at == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            return out;
        }
        out.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// Runs of delimiters count as one and make no empty tokens: ",a,,b" gives "a" and "b", and empty
// text gives none.
std::vector<std::string> Tokenize(std::string_view text, std::string_view delimiters) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while ((pos = text.find_first_not_of(delimiters, pos)) != std::string_view::npos) {
        std::size_t end = text.find_first_of(delimiters, pos);
        if (end == std::string_view::npos) end = text.size();
        out.emplace_back(text.substr(pos, end - pos));
        pos = end;
    }
    return out;
}

namespace {
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

// An empty prefix matches any text.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
    return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // With equal lengths, the prefix test covers the whole text.
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

int FindStringPrefix(const std::vector<std::string>& items, int start, std::string_view prefix) {
    const int n = static_cast<int>(items.size());
    if (n == 0) return -1;
    // A start outside the list becomes -1, which makes the search begin at item 0.
    if (start < -1 || start >= n) start = -1;
    for (int k = 1; k <= n; ++k) {
        // The search begins after start, wraps round and tries start itself last: with three items
        // and start 1 the order is 2, 0, 1.
        int i = (start + k) % n;
        if (StartsWithNoCase(items[static_cast<std::size_t>(i)], prefix)) return i;
    }
    return -1;
}
