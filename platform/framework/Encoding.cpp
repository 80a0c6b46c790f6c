/*
 * Converts text between UTF-8 and CP936 through iconv, checks UTF-8, and moves text in and out of
 * fixed-size char fields. Both converters share Convert, which throws CEncodingException rather
 * than return partial text. CopyToFixedField cuts long text with Utf8Prefix so that the cut does
 * not split a character, and FixedFieldText reads such a field back.
 */
#include "platform/framework/Encoding.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

#include "platform/framework/Exceptions.h"

namespace {

// One conversion through iconv; the descriptor is released on every path.
std::string Convert(std::string_view in, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw CEncodingException(std::string("no converter from ") + from + " to " + to);
    struct Closer {
        iconv_t cd;
        ~Closer() { iconv_close(cd); }
    } closer{cd};

    std::string out;
    out.resize(in.size() * 2 + 16);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            // Growing may move the buffer, so dst is rebuilt from its offset. src and srcLeft
            // already stand past what was converted, and the next call continues there.
            std::size_t used = static_cast<std::size_t>(dst - out.data());
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dstLeft = out.size() - used;
            continue;
        }
        std::size_t at = in.size() - srcLeft;
        throw CEncodingException(std::string("text does not convert from ") + from + " to " + to +
                                 " at byte " + std::to_string(at));
    }
    out.resize(static_cast<std::size_t>(dst - out.data()));
    return out;
}

// Bytes of the UTF-8 sequence that starts with lead, 0 when lead cannot start one.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // C0 and C1 could only encode what one byte already can, and leads above F4 lie beyond the
    // last code point, so both groups are refused.
    if ((lead & 0xE0) == 0xC0) return lead >= 0xC2 ? 2 : 0;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return lead <= 0xF4 ? 4 : 0;
    return 0;
}

}  // namespace

std::string Utf8ToCp936(std::string_view utf8) { return Convert(utf8, "CP936", "UTF-8"); }

std::string Cp936ToUtf8(std::string_view cp936) { return Convert(cp936, "UTF-8", "CP936"); }

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t n = SequenceLength(static_cast<unsigned char>(text[i]));
        if (n == 0 || i + n > text.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // text[cut] exists, as text is longer than maxBytes here. For the bytes 61 C3 A9 and a limit
    // of 2, cut steps from A9 back to C3 and the prefix is 61 alone.
    std::size_t cut = maxBytes;
    // Step back over continuation bytes to the start of the character that crosses the cut.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

void CopyToFixedField(char* field, std::size_t fieldSize, std::string_view text) {
    if (fieldSize == 0) return;
    // One byte is kept back for the ending zero: a field of 8 takes at most 7 bytes of text. The
    // memset then leaves nothing of an older, longer text.
    std::string_view part = Utf8Prefix(text, fieldSize - 1);
    std::memcpy(field, part.data(), part.size());
    std::memset(field + part.size(), 0, fieldSize - part.size());
}

std::string_view FixedFieldText(const char* field, std::size_t fieldSize) {
    const void* end = std::memchr(field, 0, fieldSize);
    // A field without a zero is taken at full length. The view points into field, so it lives no
    // longer than that.
    return std::string_view(field, end ? static_cast<const char*>(end) - field : fieldSize);
}
