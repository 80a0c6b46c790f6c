#pragma once
// The line layer of the batch parameter files: text in code page 936, one field a line,
// each line ended by CR LF. Texts are stored as they are, without quoting: any escape would
// change what existing files mean (paths full of backslashes), so a text that cannot be one
// line of code page 936 is refused on writing rather than stored damaged. Numbers use the C
// forms "%d" and "%f" written and read independent of the locale; a float that "%f" would
// not give back exactly gets more decimals, which C's atof still reads.
//
// Reading is strict, so a damaged file is found before anything is replaced: a missing line,
// a number that is not one, a style text the style library does not read, or extra text
// after the last block raises CParaFileError with the line number.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/framework/Exceptions.h"
#include "platform/style/LogStyle.h"

// A line that cannot be read, or a field that cannot be written. line is 1-based.
class CParaFileError : public CException {
public:
    CParaFileError(int line, std::string reason)
        : CException(std::move(reason)), m_line(line) {}
    int GetLine() const { return m_line; }

private:
    int m_line;
};

// Collects the lines of a file; nothing touches the disk until the caller writes Bytes().
class CParaFileWriter {
public:
    // Prefixed to every field name in refusals ("第 2 项的").
    void SetContext(std::string context) { m_context = std::move(context); }

    // A text field; refused when it holds a line break or a zero byte, or a character that
    // code page 936 lacks.
    void Text(std::string_view text, std::string_view field);
    void Int(long long value, std::string_view field);
    // Refused when not finite.
    void Float(float value, std::string_view field);
    void Flag(int value, std::string_view field);  // "TRUE" when non-zero, else "FALSE"
    void Pen(const QWLOGPEN& pen, std::string_view field);
    void Brush(const QWLOGBRUSH& brush, std::string_view field);
    void Font(const QWLOGFONT& font, std::string_view field);

    int LineCount() const { return static_cast<int>(m_lines.size()); }
    // The file: every line in code page 936 followed by CR LF.
    std::string Bytes() const;

private:
    void Line(std::string_view utf8, std::string_view field);
    [[noreturn]] void Refuse(std::string_view field, std::string_view why) const;

    std::vector<std::string> m_lines;  // already in code page 936
    std::string m_context;
};

// Hands out the lines of a file one by one, decoded from code page 936. A line ends at LF;
// one CR before it is dropped, so files written on either system read the same.
class CParaFileReader {
public:
    explicit CParaFileReader(std::string bytes);

    void SetContext(std::string context) { m_context = std::move(context); }

    // 1-based number of the next line.
    int LineNumber() const { return m_next + 1; }
    bool AtEnd() const { return static_cast<std::size_t>(m_next) >= m_lines.size(); }

    // The next line as UTF-8; raises CParaFileError when the file has ended, or when the
    // line is not code page 936 text or holds a CR or zero byte.
    std::string Text(std::string_view field);
    // The whole line one integer (blanks around it allowed) within int's range.
    int Int(std::string_view field);
    // As Int, and not negative.
    int Count(std::string_view field);
    // The batch file's count line: its first blank- or tab-separated word is the count;
    // an empty line counts 0.
    int LeadingCount(std::string_view field);
    // The whole line one finite number within float's range, rounded to the nearest float.
    float Float(std::string_view field);
    // Exactly "TRUE" is 1; any other line is 0.
    int Flag(std::string_view field);
    void Pen(QWLOGPEN& pen, std::string_view field);
    void Brush(QWLOGBRUSH& brush, std::string_view field);
    void Font(QWLOGFONT& font, std::string_view field);

    // Only blank lines may follow the last block.
    void ExpectEnd();

private:
    std::string_view RawNext(std::string_view field);
    [[noreturn]] void Fail(int line, std::string_view field, std::string_view why) const;

    std::string m_bytes;
    std::vector<std::string_view> m_lines;  // into m_bytes, line breaks removed
    int m_next = 0;
    std::string m_context;
};

// The float text the writer stores: "%f", or more decimals when "%f" would not read back
// as the same float.
std::string FormatParaFloat(float value);
