/*
 * Converts numbers to text and back through to_chars and from_chars, which ignore the locale. The
 * strict parsers return an empty optional unless the whole trimmed text is one number, while the
 * lenient pair accepts a numeric prefix and falls back to 0. All four parsers first pass through
 * one helper that drops a leading plus sign.
 */
#include "platform/framework/Numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/framework/Strings.h"

std::string FormatG(double value, int digits) {
    // Seventeen digits need at most 24 characters with sign, point and exponent, so they fit
    // easily.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
    return std::string(buf, r.ptr);
}

std::string FormatG17(double value) { return FormatG(value, 17); }

std::string FormatFixed(double value, int decimals) {
    // The largest double has 309 digits before the point, so six decimals fit. A request too long
    // for the buffer falls back to the 17-digit form.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return FormatG17(value);
    return std::string(buf, r.ptr);
}

std::string FormatInt(long long value) { return std::to_string(value); }

namespace {

// from_chars rejects a leading '+', which C's parsers accept.
std::string_view SkipPlus(std::string_view s, bool& negativeAfterPlus) {
    negativeAfterPlus = false;
    if (!s.empty() && s[0] == '+') {
        s.remove_prefix(1);
        // Without this flag "+-5" would lose its plus and then parse as -5; callers treat it as no
        // number.
        negativeAfterPlus = !s.empty() && s[0] == '-';
    }
    return s;
}

}  // namespace

std::optional<double> ParseDouble(std::string_view text) {
    bool bad = false;
    std::string_view s = SkipPlus(TrimView(text), bad);
    if (s.empty() || bad) return std::nullopt;
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // The end pointer must reach the end of the text, so "12abc" is refused, and so is a value out
    // of range.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<long long> ParseInt(std::string_view text) {
    bool bad = false;
    std::string_view s = SkipPlus(TrimView(text), bad);
    if (s.empty() || bad) return std::nullopt;
    long long v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

double AtoF(std::string_view text) {
    bool bad = false;
    // The trimmed copy needs a name because the view taken from it must outlive this line.
    std::string trimmed = TrimLeft(text, " \t\r\n\f\v");
    std::string_view s = SkipPlus(trimmed, bad);
    if (bad) return 0.0;
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // atof saturates rather than failing.
        bool neg = !s.empty() && s[0] == '-';
        return neg ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    return r.ec == std::errc() ? v : 0.0;
}

int AtoI(std::string_view text) {
    bool bad = false;
    std::string s(TrimLeft(text, " \t\r\n\f\v"));
    std::string_view sv = SkipPlus(s, bad);
    if (bad) return 0;
    long long v = 0;
    auto r = std::from_chars(sv.data(), sv.data() + sv.size(), v);
    if (r.ec != std::errc()) return 0;
    // Clamps to the int range: "3000000000" gives 2147483647.
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
