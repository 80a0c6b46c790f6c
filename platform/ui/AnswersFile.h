#pragma once
// The answers file of the command-line host (docs/answers.md): what the user would have answered, one line
// each, UTF-8, fields separated by blanks; a field holding blanks is written in double
// quotes (\" and \\ inside). Blank lines and lines starting with '#' are skipped.
//
//   <dialog id> <control> [value]   set a control of that dialog: control by identifier,
//                                   member name or caption; the value is the rest of the line
//   <dialog id> IDOK | IDCANCEL     press the button: ends one showing of the dialog; lines
//                                   after it belong to the next showing
//   message <text|*> <OK|Cancel|Yes|No>   answer a message box whose text begins with the text
//   file <text|*> <path|Cancel>     a file dialog whose title, filter or extension holds the text
//   menu <text|*> <item id>         a popup menu that has an item holding the text
//   pick <title|*> <record text|Cancel>   a style picker: "PEN ...", "BRUSH ..." or "FONT ..."
//
// Answers are used in file order, each once. Lines of one dialog after its last press form
// a last showing that presses OK.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Services.h"

namespace ui {

struct AnswerLine {
    int line = 0;            // line number in the file, from 1
    std::string key;         // dialog id, or "message", "file", "menu", "pick"
    std::string control;     // control, or the text to match ("*" for any)
    std::string value;
};

class AnswersFile {
public:
    AnswersFile() = default;

    // A malformed line raises CInvalidArgException naming the source and the line.
    static AnswersFile Parse(std::string_view text, std::string_view sourceName = "answers");
    // Raises CFileException when the file cannot be read.
    static AnswersFile Load(const std::filesystem::path& path);

    bool Empty() const { return m_lines.empty(); }
    const std::vector<AnswerLine>& Lines() const { return m_lines; }

    // The next showing of a dialog: its steps and the button, or nullopt when the file
    // holds no further answer for it.
    std::optional<DialogRound> NextDialogRound(int dialogId);
    // The next unused answer of a kind whose text matches (see the format); the value.
    std::optional<AnswerLine> NextAnswer(std::string_view key, const std::function<bool(std::string_view)>& matches);

private:
    std::vector<AnswerLine> m_lines;
    std::vector<bool> m_used;
};

// Splits one answers line into its first two fields and the rest (quotes removed).
// Raises CInvalidArgException with a reason for an unterminated quote.
std::vector<std::string> SplitAnswerFields(std::string_view line);

}  // namespace ui
