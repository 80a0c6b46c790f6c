/*
 * Answers the program's user-interface calls without a user: each request looks for a line in
 * m_answers, falls back to a default or a cancel, prints the outcome and, when recording is on,
 * writes it as an answers line. One mutex guards the answers, the progress bar and the output. The
 * methods ending in Locked expect the caller to hold it, and it is not recursive, so RunModal
 * leaves it free while the dialog runs and its callbacks take it themselves. Messages and the bar
 * share one stream, so whole lines go through PrintLocked, which first ends a bar drawn in place.
 */
#include "platform/ui/ConsoleServices.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include <unistd.h>

#include "platform/framework/Numbers.h"
#include "platform/framework/Strings.h"
#include "platform/style/LogStyle.h"
#include "platform/ui/Dialog.h"

namespace ui {

// Only a reference to the stream is kept, and options.record is a plain pointer, so both streams
// must outlive this object.
ConsoleServices::ConsoleServices(std::ostream& out, ConsoleOptions options, AnswersFile answers)
    : m_out(out), m_options(std::move(options)), m_answers(std::move(answers)) {}

std::string QuoteAnswerField(std::string_view field) {
    // Undoes what ReadField does on reading: `say "hi"` becomes `"say \"hi\""`, and an empty field
    // becomes `""` so that it still counts as a field. A leading '#' is quoted because at the
    // start of a line it would mark a comment.
    const bool plain = !field.empty() && field.front() != '"' && field.front() != '#' &&
                       field.find_first_of(" \t\"\\") == std::string_view::npos;
    if (plain) return std::string(field);
    std::string out = "\"";
    for (char c : field) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

namespace {

// A value as the rest of an answers line: as it is, unless reading it back would change it.
std::string AnswerValue(std::string_view value) {
    // SplitAnswerFields trims the rest of the line and treats a leading quote as the start of a
    // quoted value, so only those cases need quotes. Inner blanks survive: `two words` is written
    // as it is.
    const bool plain = value.empty() || (value.front() != '"' && value.front() != ' ' && value.front() != '\t' &&
                                         value.back() != ' ' && value.back() != '\t');
    return plain ? std::string(value) : QuoteAnswerField(value);
}

std::string ControlKey(const ui::ControlState& state) {
    return state.member.empty() ? std::to_string(state.id) : state.member;
}

// A line break inside a caption or message would split the written line in two, and the second
// half would be read as an answer of its own.
std::string OneLine(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\n' || c == '\r') c = ' ';
    return out;
}

}  // namespace

std::string RecordDialogRound(const CDialog& dialog, int press) {
    const std::string id = std::to_string(dialog.GetTemplateId());
    std::string out = "# dialog " + id + " " + OneLine(dialog.GetWindowText()) + "\n";
    for (const ui::ControlState& state : dialog.DescribeControls()) {
        // Controls the user could not have changed, and those without a value, are left out.
        if (!state.enabled || !state.visible || state.values.empty()) continue;
        out += "# " + (state.caption.empty() ? ControlKey(state) : OneLine(state.caption)) + "\n";
        // A control with several values gets one line for each. An empty value leaves the line
        // ending at the control's key, which Parse reads back as an empty value.
        for (const std::string& value : state.values)
            out += id + " " + ControlKey(state) + (value.empty() ? "" : " " + AnswerValue(value)) + "\n";
    }
    out += id + (press == IDOK ? " IDOK" : press == IDCANCEL ? " IDCANCEL" : " " + std::to_string(press)) + "\n";
    return out;
}

std::string DescribeDialogForm(const CDialog& dialog) {
    std::string out = "dialog " + std::to_string(dialog.GetTemplateId()) + " " + dialog.GetWindowText() + "\n";
    for (const ui::ControlState& state : dialog.DescribeControls()) {
        if (!state.enabled || !state.visible) continue;
        std::string value = OneLine(state.shown);
        if (!state.entries.empty()) {
            std::string list;
            // At most four entries are listed, then the total: six entries a to f give `[a, b, c,
            // d, ... 6 in all]`.
            const std::size_t shown = std::min<std::size_t>(state.entries.size(), 4);
            for (std::size_t i = 0; i < shown; ++i) list += (i ? ", " : "") + state.entries[i];
            if (state.entries.size() > shown) list += ", ... " + std::to_string(state.entries.size()) + " in all";
            value += "   [" + list + "]";
        }
        out += "  " + (state.caption.empty() ? ControlKey(state) : state.caption) + ": " + value + "\n";
    }
    return out;
}

void ConsoleServices::RecordLocked(const std::string& lines) {
    if (!m_options.record) return;
    *m_options.record << lines;
    // Flushed at each step, so the lines written so far are in the stream's target even if the run
    // ends early.
    m_options.record->flush();
}

void ConsoleServices::PrintLocked(const std::string& line) {
    if (m_bar.drawn) {
        m_out << "\n";
        m_bar.drawn = false;
        // Forgetting the last drawn text makes the next DrawLocked paint the bar again below this
        // line, even if nothing in it has changed.
        m_bar.lastDrawn.clear();
    }
    m_out << line << "\n";
    m_out.flush();
}

int ConsoleServices::MessageBox(std::string_view text, Buttons buttons) {
    std::lock_guard lock(m_mutex);
    std::string line = "[" + std::string(ButtonsName(buttons)) + "] " + std::string(text);
    // Kept so that RunModal can quote it when a dialog's check refuses a round through a message
    // box.
    m_lastMessage = std::string(text);
    if (buttons == Buttons::Ok) {
        PrintLocked(line);
        if (m_bar.window) DrawLocked();
        return IDOK;
    }
    int result = buttons == Buttons::YesNo ? m_options.yesNoDefault : m_options.okCancelDefault;
    std::string source = "default";
    // The text on the answers line must be the beginning of the message. A prefix longer than the
    // message does not match, since substr then returns the shorter whole.
    auto answer = m_answers.NextAnswer("message", [&](std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; });
    if (answer) {
        // Parse lets only these four words through for a message, so the last branch means No.
        int given = EqualsNoCase(answer->value, "OK") ? IDOK
                    : EqualsNoCase(answer->value, "Cancel") ? IDCANCEL
                    : EqualsNoCase(answer->value, "Yes") ? IDYES
                                                          : IDNO;
        // An OK answer to a Yes/No question does not fit: the default is taken instead, and the
        // line is used up all the same.
        bool fits = buttons == Buttons::YesNo ? (given == IDYES || given == IDNO) : (given == IDOK || given == IDCANCEL);
        if (fits) {
            result = given;
            source = "answers line " + std::to_string(answer->line);
        } else {
            source = "default; answers line " + std::to_string(answer->line) + " does not fit these buttons";
        }
    }
    PrintLocked(line + " -> " + std::string(ResultName(result)) + " (" + source + ")");
    // The result is recorded whether it came from a line or from the default, so the record does
    // not depend on the defaults of a later run.
    RecordLocked("message " + QuoteAnswerField(OneLine(text)) + " " + std::string(ResultName(result)) + "\n");
    if (m_bar.window) DrawLocked();
    return result;
}

int ConsoleServices::RunModal(CDialog& dialog) {
    const int id = dialog.GetTemplateId();
    dialog.BeginModal();
    // The interceptor needs a started dialog, hence after BeginModal. A dialog cancelled here uses
    // no answers and is not entered in m_shownDialogs.
    if (m_interceptor && m_interceptor(dialog)) {
        dialog.EndDialog(IDCANCEL);
        return IDCANCEL;
    }
    bool first = true;
    bool fromAnswers = false;  // the last round came from the answers file
    std::vector<int> roundLines;
    std::string refusal;
    // Called without the lock, because a check inside the dialog may open a message box, and
    // MessageBox locks the same mutex. The three callbacks supply a round, take a refusal, and
    // report a pressed button.
    int result = dialog.RunRounds(
        [&]() -> std::optional<DialogRound> {
            std::lock_guard lock(m_mutex);
            auto round = m_answers.NextDialogRound(id);
            if (round) fromAnswers = true;
            if (round) {
                roundLines.clear();
                for (const DialogStep& step : round->steps)
                    if (step.line) roundLines.push_back(step.line);
                // Cleared for each round, so a refusal quotes only a message shown during that
                // round.
                m_lastMessage.clear();
            }
            // Remembered values serve only the first round of a dialog id not seen before. If
            // dialog 12 is opened twice without answers, the first showing gets a default round
            // and the second nullopt. A showing that had answers counts as seen too.
            if (!round && first && !m_shownDialogs.count(id)) {
                round = DialogRound{};  // remembered values, OK
                PrintLocked("dialog " + std::to_string(id) + " " + dialog.GetWindowText() + ": remembered values");
            } else if (!round && first) {
                PrintLocked("dialog " + std::to_string(id) + " " + dialog.GetWindowText() +
                            ": shown again without new answers");
            }
            first = false;
            m_shownDialogs.insert(id);
            return round;
        },
        [&](const std::string& why) {
            std::lock_guard lock(m_mutex);
            if (m_options.stopOnBadAnswer && fromAnswers) {
                // Only stored here; the exception is thrown after RunRounds has returned, so it
                // does not pass through the dialog's own code.
                refusal = why;
                // A check that refused in its own message box: name it and the lines of the round.
                if (why.rfind("answers line", 0) != 0 && !roundLines.empty()) {
                    const int first = *std::min_element(roundLines.begin(), roundLines.end());
                    const int last = *std::max_element(roundLines.begin(), roundLines.end());
                    refusal = "answers line" + (first == last ? " " + std::to_string(first)
                                                              : "s " + std::to_string(first) + "-" + std::to_string(last)) +
                              ": " + why;
                }
                if (!m_lastMessage.empty() && why.find(m_lastMessage) == std::string::npos)
                    refusal += ": " + m_lastMessage;
                PrintLocked(refusal + "; the run stops");
                return;
            }
            PrintLocked(why + "; cancelled");
        },
        [&](CDialog& shown, int press) {
            std::lock_guard lock(m_mutex);
            if (m_options.showDialogs) {
                std::string form = DescribeDialogForm(shown);
                // PrintLocked adds its own line end, so the form's last one is dropped to avoid a
                // blank line.
                if (!form.empty() && form.back() == '\n') form.pop_back();
                PrintLocked(form);
            }
            RecordLocked(RecordDialogRound(shown, press));
        });
    // Must come before the lock and the closing line, so a refused run reports no dialog result.
    if (!refusal.empty()) throw AnswersRefused(refusal);
    std::lock_guard lock(m_mutex);
    PrintLocked("dialog " + std::to_string(id) + " " + dialog.GetWindowText() + " -> " + std::string(ResultName(result)));
    return result;
}

void ConsoleServices::SetCursor(Cursor) {}

void ConsoleServices::SetOkCancelDefault(int result) {
    std::lock_guard lock(m_mutex);
    m_options.okCancelDefault = result;
}

void ConsoleServices::DrawLocked() {
    const int maximum = m_bar.maximum;
    // The inner max keeps the upper bound from falling below zero, which std::clamp requires. Only
    // the bar and percentage use the clamped value; the count shows the position as it was given.
    const int position = std::clamp(m_bar.position, 0, std::max(maximum, 0));
    const int percent = maximum > 0 ? static_cast<int>(static_cast<long long>(position) * 100 / maximum) : 0;
    const std::string count = std::to_string(m_bar.position) + "/" + std::to_string(maximum);
    if (m_options.terminal) {
        const int width = std::max(m_options.barWidth, 1);
        // Multiplied as long long, so a large position cannot overflow int. Position 45 of 200 at
        // width 30 fills 1350 / 200 = 6 cells.
        const int filled = maximum > 0 ? static_cast<int>(static_cast<long long>(position) * width / maximum) : 0;
        // The carriage return goes back to the start of the line, and the closing escape sequence
        // erases what a longer earlier text left behind.
        std::string line = "\r" + m_bar.title + " [" + std::string(static_cast<std::size_t>(filled), '#') +
                           std::string(static_cast<std::size_t>(width - filled), '.') + "] " + count + "\x1b[K";
        if (line == m_bar.lastDrawn) return;
        m_out << line;
        m_out.flush();
        m_bar.lastDrawn = line;
        m_bar.drawn = true;
        return;
    }
    // Plain lines: one per tenth of the way, so a log stays short.
    const int decile = percent / 10;
    // Position 45 of 200 is 22 percent, so tenth 2, and nothing more is printed until the tenth
    // changes. The starting value -1 lets the first call print even at 0 percent.
    if (decile == m_bar.lastDecile) return;
    m_bar.lastDecile = decile;
    m_out << m_bar.title << " " << count << " " << percent << "%\n";
    m_out.flush();
}

void ConsoleServices::ProgressOpen(int window, std::string_view title) {
    std::lock_guard lock(m_mutex);
    if (m_bar.drawn) PrintLocked("");
    // There is one bar for all windows: opening another forgets the earlier one's title, maximum
    // and position.
    m_bar = Bar{};
    m_bar.window = window;
    m_bar.title = std::string(title);
    if (!m_options.terminal) {
        if (!m_bar.title.empty()) PrintLocked(m_bar.title);
    } else {
        DrawLocked();
    }
}

void ConsoleServices::ProgressTitle(int window, std::string_view title) {
    std::lock_guard lock(m_mutex);
    m_bar.window = window;
    if (m_bar.title == title) return;
    m_bar.title = std::string(title);
    // Resetting the tenth makes the next position print a line even if it falls in the same tenth
    // as before.
    m_bar.lastDecile = -1;
    if (!m_options.terminal) PrintLocked(m_bar.title);
    else DrawLocked();
}

void ConsoleServices::ProgressMaximum(int window, int maximum) {
    std::lock_guard lock(m_mutex);
    m_bar.window = window;
    if (m_bar.maximum == maximum) return;
    m_bar.maximum = maximum;
    m_bar.lastDecile = -1;
    // Plain output waits for the next position, as the old position against a new maximum would
    // give a misleading percentage line.
    if (m_options.terminal) DrawLocked();
}

void ConsoleServices::ProgressPosition(int window, int position) {
    std::lock_guard lock(m_mutex);
    m_bar.window = window;
    m_bar.position = position;
    DrawLocked();
}

void ConsoleServices::ProgressClose(int window) {
    std::lock_guard lock(m_mutex);
    // The bar belongs to the window that last opened or updated it, so a late close from another
    // window leaves it alone.
    if (m_bar.window != window) return;
    if (m_bar.drawn) {
        m_out << "\n";
        m_out.flush();
    }
    // Window 0 means no bar is open, which keeps MessageBox from redrawing a finished one.
    m_bar = Bar{};
}

bool ConsoleServices::RunFileDialog(const FileDialogRequest& request, std::string& path) {
    std::lock_guard lock(m_mutex);
    const std::string what = std::string(request.open ? "open file" : "save file") + " " +
                             (request.title.empty() ? request.filter : request.title);
    auto answer = m_answers.NextAnswer("file", [&](std::string_view text) {
        // Here the text may stand anywhere in the title, filter or extension, unlike messages and
        // pickers, where it must come first.
        auto holds = [&](const std::string& s) { return s.find(text) != std::string::npos; };
        return holds(request.title) || holds(request.filter) || holds(request.defaultExt);
    });
    const std::string key = QuoteAnswerField(OneLine(request.title.empty() ? request.filter : request.title));
    // On a cancel the caller's `path` is left unchanged.
    if (!answer || EqualsNoCase(answer->value, "Cancel")) {
        PrintLocked(what + " -> Cancel" + (answer ? "" : " (no answer)"));
        RecordLocked("file " + key + " Cancel\n");
        return false;
    }
    path = answer->value;
    PrintLocked(what + " -> " + path);
    RecordLocked("file " + key + " " + AnswerValue(path) + "\n");
    return true;
}

unsigned ConsoleServices::TrackPopupMenu(const std::vector<MenuItem>& items, POINT) {
    std::lock_guard lock(m_mutex);
    std::string what = "menu";
    for (const MenuItem& item : items) what += " " + std::to_string(item.id) + ":" + item.text;
    auto answer = m_answers.NextAnswer("menu", [&](std::string_view text) {
        return std::any_of(items.begin(), items.end(), [&](const MenuItem& m) { return m.text.find(text) != std::string::npos; });
    });
    // Without an answer the result is 0. Parse has already refused menu values that are negative
    // or no number, so the cast does not change the value.
    unsigned chosen = answer ? static_cast<unsigned>(AtoI(answer->value)) : 0;
    PrintLocked(what + " -> " + std::to_string(chosen));
    // The first item's text serves as the key, as a menu has no title; an empty menu has no such
    // text and is not recorded.
    if (!items.empty()) RecordLocked("menu " + QuoteAnswerField(OneLine(items.front().text)) + " " + std::to_string(chosen) + "\n");
    return chosen;
}

WindowId ConsoleServices::SetCapture(WindowId window) {
    std::lock_guard lock(m_mutex);
    // Capture is only remembered, with 0 for none; the former holder is returned so that the
    // caller can restore it.
    WindowId previous = m_capture;
    m_capture = window;
    return previous;
}

void ConsoleServices::ReleaseCapture() {
    std::lock_guard lock(m_mutex);
    m_capture = 0;
}

WindowId ConsoleServices::GetCapture() {
    std::lock_guard lock(m_mutex);
    return m_capture;
}

std::string ConsoleServices::GetUserName() {
    // The configured name wins, then USER, then LOGNAME. A variable that is set but empty is
    // passed over, and the result is empty if none gives a name.
    if (!m_options.userName.empty()) return m_options.userName;
    for (const char* name : {"USER", "LOGNAME"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return {};
}

template <class Record>
bool ConsoleServices::Pick(Record& record, std::string_view kind, std::string_view title) {
    std::lock_guard lock(m_mutex);
    const std::string what = std::string(kind) + " " + std::string(title);
    auto answer = m_answers.NextAnswer("pick", [&](std::string_view text) { return title.substr(0, text.size()) == text; });
    // An untitled picker is recorded under "*", since Parse refuses an empty text and "*" matches
    // any title.
    const std::string key = "pick " + QuoteAnswerField(OneLine(title.empty() ? std::string_view("*") : title)) + " ";
    if (!answer || EqualsNoCase(answer->value, "Cancel")) {
        PrintLocked(what + " -> Cancel" + (answer ? "" : " (no answer)"));
        RecordLocked(key + "Cancel\n");
        return false;
    }
    // The answer is read into a copy, so a text that ReadFromString refuses leaves the caller's
    // record as it was. That path uses up the line but records nothing.
    Record chosen = record;
    if (!chosen.ReadFromString(answer->value)) {
        PrintLocked(what + ": answers line " + std::to_string(answer->line) + " is no " + std::string(kind) + "; cancelled");
        return false;
    }
    record = chosen;
    PrintLocked(what + " -> " + record.SaveToString());
    RecordLocked(key + record.SaveToString() + "\n");
    return true;
}

bool ConsoleServices::SelectLineStyle(QWLOGPEN& pen, std::string_view title) { return Pick(pen, "pen", title); }
bool ConsoleServices::SelectFillStyle(QWLOGBRUSH& brush, std::string_view title) { return Pick(brush, "brush", title); }
bool ConsoleServices::SelectFont(QWLOGFONT& font, std::string_view title) { return Pick(font, "font", title); }

std::shared_ptr<ConsoleServices> InstallConsoleServices(ConsoleOptions options, const std::filesystem::path* answersFile) {
    AnswersFile answers = answersFile ? AnswersFile::Load(*answersFile) : AnswersFile{};
    // A caller's true is kept; otherwise the error stream is tested, since that is where the
    // services below print.
    options.terminal = options.terminal || ::isatty(STDERR_FILENO) != 0;
    auto services = std::make_shared<ConsoleServices>(std::cerr, std::move(options), std::move(answers));
    SetServices(services);
    return services;
}

}  // namespace ui
