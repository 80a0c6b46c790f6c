#pragma once
// Text is UTF-8 in memory; files whose layout the system defines are code page 936.
// Conversion happens only at the file edge.
#include <cstddef>
#include <string>
#include <string_view>

// Throws CEncodingException naming the byte offset of the first unconvertible sequence.
std::string Utf8ToCp936(std::string_view utf8);
std::string Cp936ToUtf8(std::string_view cp936);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

// Longest prefix of UTF-8 text that fits in maxBytes without splitting a character.
std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes);

// Copies text into a fixed-size, zero-terminated field, cut at a character boundary.
void CopyToFixedField(char* field, std::size_t fieldSize, std::string_view text);

// Length of a fixed field's text (up to the first zero or the field's end).
std::string_view FixedFieldText(const char* field, std::size_t fieldSize);

template <std::size_t N>
void CopyToFixedField(char (&field)[N], std::string_view text) {
    CopyToFixedField(field, N, text);
}
template <std::size_t N>
std::string_view FixedFieldText(const char (&field)[N]) {
    return FixedFieldText(field, N);
}
