/*
 * Turns the text of an answers file into checked lines and hands each out once. Load reads the
 * file; Parse splits and checks every line that is neither blank nor a comment and throws at the
 * first bad one. NextDialogRound and NextAnswer then search m_lines from the top and mark what
 * they take in m_used, which holds one flag per line. Both change that state, so callers on
 * several threads must lock around them.
 */
#include "platform/ui/AnswersFile.h"

#include <fstream>
#include <sstream>

#include "platform/framework/Exceptions.h"
#include "platform/framework/Numbers.h"
#include "platform/framework/Strings.h"

namespace ui {
namespace {

// Reads one field at `pos`: quoted or up to the next blank.
std::string ReadField(std::string_view line, std::size_t& pos) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    // A line that has run out gives an empty field, as does "", so callers cannot tell the two
    // apart.
    std::string field;
    if (pos < line.size() && line[pos] == '"') {
        ++pos;
        while (pos < line.size() && line[pos] != '"') {
            // Inside quotes a backslash makes the next character literal, so \" does not end the
            // field. Outside quotes it is an ordinary character.
            if (line[pos] == '\\' && pos + 1 < line.size()) ++pos;
            field += line[pos++];
        }
        if (pos >= line.size()) throw CInvalidArgException("unterminated quote");
        ++pos;
        return field;
    }
    while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t') field += line[pos++];
    return field;
}

bool IsAnswerWord(std::string_view v) {
    return EqualsNoCase(v, "OK") || EqualsNoCase(v, "Cancel") || EqualsNoCase(v, "Yes") || EqualsNoCase(v, "No");
}

}  // namespace

std::vector<std::string> SplitAnswerFields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t pos = 0;
    fields.push_back(ReadField(line, pos));
    fields.push_back(ReadField(line, pos));
    // The rest keeps its inner blanks: `12 NAME two words` gives "12", "NAME" and "two words". The
    // result has three entries even when the value is absent, and Parse indexes them without a
    // check.
    std::string_view rest = TrimView(line.substr(std::min(pos, line.size())));
    if (!rest.empty() && rest.front() == '"') {
        std::size_t p = 0;
        std::string quoted = ReadField(rest, p);
        if (!TrimView(rest.substr(p)).empty()) throw CInvalidArgException("text after the quoted value");
        fields.push_back(quoted);
    } else {
        fields.emplace_back(rest);
    }
    return fields;
}

AnswersFile AnswersFile::Parse(std::string_view text, std::string_view sourceName) {
    AnswersFile file;
    std::size_t start = 0;
    int number = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        // Skipped lines count too, so the number agrees with the one a text editor shows.
        ++number;
        if (number == 1 && raw.substr(0, 3) == "\xEF\xBB\xBF") raw.remove_prefix(3);
        std::string_view line = TrimView(raw);
        if (line.empty() || line.front() == '#') {
            if (end == text.size()) break;
            continue;
        }
        // Throws on each call, so the code after a failed check may rely on what was checked.
        auto refuse = [&](const std::string& why) {
            throw CInvalidArgException(std::string(sourceName) + " line " + std::to_string(number) + ": " + why +
                                       ": " + std::string(line));
        };
        std::vector<std::string> fields;
        try {
            fields = SplitAnswerFields(line);
        } catch (const CInvalidArgException& e) {
            refuse(e.GetErrorMessage());
        }
        AnswerLine answer{number, fields[0], fields[1], fields[2]};
        if (answer.control.empty()) refuse("a control or text is missing");
        if (answer.key == "message") {
            if (!IsAnswerWord(answer.value)) refuse("a message answer is OK, Cancel, Yes or No");
        } else if (answer.key == "file" || answer.key == "pick") {
            if (answer.value.empty()) refuse("the answer is missing");
        } else if (answer.key == "menu") {
            auto id = ParseInt(answer.value);
            // `!id` comes first because an empty optional must not be read. Zero is allowed here,
            // while a dialog id must be above zero.
            if (!id || *id < 0) refuse("a menu answer is an item id");
        } else {
            auto id = ParseInt(answer.key);
            if (!id || *id <= 0) refuse("a line starts with a dialog id, message, file, menu or pick");
            bool press = answer.control == "IDOK" || answer.control == "IDCANCEL";
            if (press && !answer.value.empty()) refuse("a button press takes no value");
        }
        file.m_lines.push_back(std::move(answer));
        if (end == text.size()) break;
    }
    file.m_used.assign(file.m_lines.size(), false);
    return file;
}

AnswersFile AnswersFile::Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw CFileException("cannot read the answers file " + path.string());
    std::stringstream buffer;
    // Parse copies what it keeps into strings, so the temporary text need only live until it
    // returns.
    buffer << in.rdbuf();
    return Parse(buffer.str(), path.string());
}

// Lines of other dialogs in between do not end a round. With `12 A 1`, `30 B 2`, `12 IDOK`, `12 A
// 3`, the first call for 12 gives A=1 and IDOK, the second A=3 with the default press, the third
// nullopt.
std::optional<DialogRound> AnswersFile::NextDialogRound(int dialogId) {
    const std::string key = std::to_string(dialogId);
    DialogRound round;
    bool any = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_used[i] || m_lines[i].key != key) continue;
        m_used[i] = true;
        any = true;
        const AnswerLine& a = m_lines[i];
        if (a.control == "IDOK" || a.control == "IDCANCEL") {
            round.press = a.control == "IDOK" ? IDOK : IDCANCEL;
            return round;
        }
        round.steps.push_back(DialogStep{a.control, a.value, {}, a.line});
    }
    if (!any) return std::nullopt;
    return round;
}

std::optional<AnswerLine> AnswersFile::NextAnswer(std::string_view key,
                                                  const std::function<bool(std::string_view)>& matches) {
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_used[i] || m_lines[i].key != key) continue;
        if (m_lines[i].control != "*" && !matches(m_lines[i].control)) continue;
        // The line is used up here, even if the caller then finds that its value does not fit.
        // Lines passed over stay available for later questions.
        m_used[i] = true;
        return m_lines[i];
    }
    return std::nullopt;
}

}  // namespace ui
