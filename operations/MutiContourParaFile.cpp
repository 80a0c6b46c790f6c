/*
 * Turns single field values into lines of code page 936 text and back. The writer collects
 * finished lines in memory, raising CParaFileError for a value it cannot store, and Bytes joins
 * them; the reader splits the whole file at once and hands out its lines strictly in order.
 * Nothing in a line tells which field it is, so the reader's calls must follow the order of the
 * writer's.
 */
#include "operations/MutiContourParaFile.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include "platform/framework/Encoding.h"
#include "platform/framework/Numbers.h"
#include "platform/framework/Strings.h"

namespace {

// The float a stored number text stands for, or false when it is not a finite float.
bool ParseParaFloat(std::string_view text, float& value) {
    std::optional<double> v = ParseDouble(text);
    // The range test has to precede the cast, because converting a double outside the float range
    // is undefined; 1e39 is refused here.
    if (!v || !std::isfinite(*v) || std::fabs(*v) > static_cast<double>(FLT_MAX)) return false;
    value = static_cast<float>(*v);
    return true;
}

std::string Quoted(std::string_view text) {
    // Long damaged lines would swamp the message box.
    constexpr std::size_t kShown = 60;
    std::string shown(Utf8Prefix(text, kShown));
    if (shown.size() < text.size()) shown += "...";
    return "\"" + shown + "\"";
}

}  // namespace

// Decimals are added only until the text reads back as the same float: 200 becomes "200.000000" at
// once, while 1e-7 would give "0.000000" and so gets a seventh decimal, "0.0000001". An infinite
// value would never match; Float refuses it beforehand.
std::string FormatParaFloat(float value) {
    std::string text = FormatFixed(value, 6);
    float back = 0;
    // Fixed notation of the float's exact value always ends: at worst 149 decimals.
    for (int decimals = 7; (!ParseParaFloat(text, back) || back != value) && decimals <= 150; ++decimals)
        text = FormatFixed(value, decimals);
    return text;
}

// ---- writer ----

void CParaFileWriter::Refuse(std::string_view field, std::string_view why) const {
    // The refused line has not been added yet, so its number is one past the count.
    throw CParaFileError(LineCount() + 1, m_context + std::string(field) + " " + std::string(why));
}

void CParaFileWriter::Line(std::string_view utf8, std::string_view field) {
    try {
        m_lines.push_back(Utf8ToCp936(utf8));
    } catch (const CEncodingException&) {
        Refuse(field, "含有代码页 936 无法表示的字符");
    }
}

void CParaFileWriter::Text(std::string_view text, std::string_view field) {
    // The length 3 brings the null character into the set; without it the literal would end there.
    // A line break inside a text would push every later field down one line.
    if (text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        Refuse(field, "含有换行符或空字符，不能存为一行");
    Line(text, field);
}

void CParaFileWriter::Int(long long value, std::string_view field) { Line(FormatInt(value), field); }

void CParaFileWriter::Float(float value, std::string_view field) {
    if (!std::isfinite(value)) Refuse(field, "不是有限的数值");
    Line(FormatParaFloat(value), field);
}

// Any non-zero value is written as TRUE and so comes back as 1.
void CParaFileWriter::Flag(int value, std::string_view field) { Line(value ? "TRUE" : "FALSE", field); }

void CParaFileWriter::Pen(const QWLOGPEN& pen, std::string_view field) { Line(Trim(pen.SaveToString()), field); }

void CParaFileWriter::Brush(const QWLOGBRUSH& brush, std::string_view field) {
    Line(Trim(brush.SaveToString()), field);
}

void CParaFileWriter::Font(const QWLOGFONT& font, std::string_view field) {
    Line(Trim(font.SaveToString()), field);
}

std::string CParaFileWriter::Bytes() const {
    std::string out;
    std::size_t size = 0;
    for (const std::string& line : m_lines) size += line.size() + 2;
    out.reserve(size);
    for (const std::string& line : m_lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

// ---- reader ----

CParaFileReader::CParaFileReader(std::string bytes) : m_bytes(std::move(bytes)) {
    // The views point into m_bytes, not into the parameter, which has been moved from; m_bytes
    // must not change while they are in use. "A\r\n\r\nB\r\n" gives three lines, A, an empty one
    // and B: the empty one keeps its place as a field without text, and the final break adds no
    // line.
    std::string_view all(m_bytes);
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        std::size_t next = end == std::string_view::npos ? all.size() : end + 1;
        std::string_view line = all.substr(start, (end == std::string_view::npos ? all.size() : end) - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        m_lines.push_back(line);
        start = next;
    }
}

void CParaFileReader::Fail(int line, std::string_view field, std::string_view why) const {
    throw CParaFileError(line, m_context + std::string(field) + " " + std::string(why));
}

std::string_view CParaFileReader::RawNext(std::string_view field) {
    if (AtEnd()) throw CParaFileError(LineNumber(), "文件已结束，缺少 " + m_context + std::string(field));
    return m_lines[static_cast<std::size_t>(m_next++)];
}

std::string CParaFileReader::Text(std::string_view field) {
    // Taken before RawNext moves on, so an error names the line being read.
    const int line = LineNumber();
    std::string_view raw = RawNext(field);
    // Code page 936 trail bytes never take these values, so they are real characters.
    if (raw.find_first_of(std::string_view("\r\0", 2)) != std::string_view::npos)
        Fail(line, field, "所在行含有回车符或空字符");
    try {
        return Cp936ToUtf8(raw);
    } catch (const CEncodingException&) {
        Fail(line, field, "所在行不是代码页 936 的文本");
    }
}

int CParaFileReader::Int(std::string_view field) {
    const int line = LineNumber();
    std::string text = Text(field);
    std::optional<long long> v = ParseInt(text);
    // The range is tested while the value is still a long long, since the cast would silently
    // change a number too big for an int.
    if (!v || *v < INT_MIN || *v > INT_MAX) Fail(line, field, "应为整数，读到 " + Quoted(text));
    return static_cast<int>(*v);
}

int CParaFileReader::Count(std::string_view field) {
    const int line = LineNumber();
    int n = Int(field);
    if (n < 0) Fail(line, field, "不能为负数");
    return n;
}

int CParaFileReader::LeadingCount(std::string_view field) {
    const int line = LineNumber();
    std::string text = Text(field);
    std::vector<std::string> words = Tokenize(text, " \t");
    if (words.empty()) return 0;
    std::optional<long long> v = ParseInt(words.front());
    if (!v || *v < 0 || *v > INT_MAX) Fail(line, field, "应为不小于 0 的整数，读到 " + Quoted(text));
    return static_cast<int>(*v);
}

float CParaFileReader::Float(std::string_view field) {
    const int line = LineNumber();
    std::string text = Text(field);
    float value = 0;
    if (!ParseParaFloat(text, value)) Fail(line, field, "应为数值，读到 " + Quoted(text));
    return value;
}

// Only the exact text TRUE sets the flag; anything else, "true" or an empty line included, gives 0
// without an error.
int CParaFileReader::Flag(std::string_view field) { return Text(field) == "TRUE" ? 1 : 0; }

void CParaFileReader::Pen(QWLOGPEN& pen, std::string_view field) {
    const int line = LineNumber();
    std::string text = Text(field);
    if (!pen.ReadFromString(text)) Fail(line, field, "不是线型文本，读到 " + Quoted(text));
}

void CParaFileReader::Brush(QWLOGBRUSH& brush, std::string_view field) {
    const int line = LineNumber();
    std::string text = Text(field);
    if (!brush.ReadFromString(text)) Fail(line, field, "不是填充样式文本，读到 " + Quoted(text));
}

void CParaFileReader::Font(QWLOGFONT& font, std::string_view field) {
    const int line = LineNumber();
    std::string text = Text(field);
    if (!font.ReadFromString(text)) Fail(line, field, "不是字体文本，读到 " + Quoted(text));
}

// Blank lines after the last field are accepted; the first other line raises the error with its
// own number.
void CParaFileReader::ExpectEnd() {
    while (!AtEnd()) {
        const int line = LineNumber();
        std::string_view raw = m_lines[static_cast<std::size_t>(m_next++)];
        // A count smaller than the blocks present would drop entries without a word.
        if (!TrimView(raw).empty()) {
            throw CParaFileError(line, "最后一项之后还有多余的内容");
        }
    }
}
