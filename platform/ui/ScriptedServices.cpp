/*
 * Plays the user from a queue of answers prepared in advance: each interaction looks at the front
 * answer and uses it if it fits. Take does this for dialogs, file dialogs, menus and pickers,
 * while MessageBox decides for itself because some boxes may be confirmed without an answer. A
 * missing or unfit answer is reported through Fail, and a file dialog, menu or picker then counts
 * as cancelled. Record writes what happened to a transcript. One mutex guards the shared state;
 * Record and Fail lock it themselves, so they must be called with it released.
 */
#include "platform/ui/ScriptedServices.h"

#include <sstream>

namespace ui {

// Set and Do add to one list, so values and actions keep the order in which they were scripted. A
// step made here has a value and an empty action.
DialogScript& DialogScript::Set(std::string control, std::string value) {
    m_round.steps.push_back(DialogStep{std::move(control), std::move(value), {}});
    return *this;
}

// The label takes the place of the control name, and the step has an action and no value.
DialogScript& DialogScript::Do(std::function<void(CDialog&)> action, std::string label) {
    m_round.steps.push_back(DialogStep{std::move(label), {}, std::move(action)});
    return *this;
}

// A round has one button, so a second Press replaces the first. A dialog that stays open after its
// button needs a further AnswerDialog with the same id.
DialogScript& DialogScript::Press(int buttonId) {
    m_round.press = buttonId;
    return *this;
}

ScriptedServices::ScriptedServices() = default;
ScriptedServices::~ScriptedServices() = default;

// An empty expectedText accepts any message. Whether the result suits the box is tested when the
// box is shown, as its buttons are not known here.
ScriptedServices& ScriptedServices::AnswerMessage(int result, std::string expectedText) {
    auto a = std::make_unique<Answer>();
    a->kind = Kind::Message;
    a->result = result;
    a->text = std::move(expectedText);
    std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(a));
    return *this;
}

// Returns the script inside the queued answer so that the caller can go on filling it. The script
// has its own heap object, so later additions to the queue do not move it. The reference ends when
// the dialog takes the answer, so the script has to be complete before then.
DialogScript& ScriptedServices::AnswerDialog(int dialogId) {
    auto a = std::make_unique<Answer>();
    a->kind = Kind::Dialog;
    a->dialog = std::make_unique<DialogScript>(dialogId);
    DialogScript& script = *a->dialog;
    std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(a));
    return script;
}

// No path means a planned Cancel, which reports no failure, unlike a file dialog that finds no
// answer. The pen, brush and font answers work the same way.
ScriptedServices& ScriptedServices::AnswerFile(std::optional<std::string> path) {
    auto a = std::make_unique<Answer>();
    a->kind = Kind::File;
    a->path = std::move(path);
    std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(a));
    return *this;
}

ScriptedServices& ScriptedServices::AnswerMenu(unsigned id) {
    auto a = std::make_unique<Answer>();
    a->kind = Kind::Menu;
    a->menu = id;
    std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(a));
    return *this;
}

ScriptedServices& ScriptedServices::AnswerLineStyle(std::optional<QWLOGPEN> pen) {
    auto a = std::make_unique<Answer>();
    a->kind = Kind::Pen;
    a->pen = pen;
    std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(a));
    return *this;
}

ScriptedServices& ScriptedServices::AnswerFillStyle(std::optional<QWLOGBRUSH> brush) {
    auto a = std::make_unique<Answer>();
    a->kind = Kind::Brush;
    a->brush = brush;
    std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(a));
    return *this;
}

ScriptedServices& ScriptedServices::AnswerFont(std::optional<QWLOGFONT> font) {
    auto a = std::make_unique<Answer>();
    a->kind = Kind::Font;
    a->font = font;
    std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(a));
    return *this;
}

void ScriptedServices::AcknowledgeInfoMessages(bool acknowledge) {
    std::lock_guard lock(m_mutex);
    m_acknowledgeInfo = acknowledge;
}

void ScriptedServices::SetUserName(std::string name) {
    std::lock_guard lock(m_mutex);
    m_userName = std::move(name);
}

// Replaces the former handler; with an empty one, failures are just collected for Failures.
void ScriptedServices::SetFailureHandler(std::function<void(const std::string&)> handler) {
    std::lock_guard lock(m_mutex);
    m_failureHandler = std::move(handler);
}

std::vector<std::string> ScriptedServices::Transcript() const {
    std::lock_guard lock(m_mutex);
    return m_transcript;
}

std::string ScriptedServices::TranscriptText() const {
    std::lock_guard lock(m_mutex);
    std::string text;
    for (const std::string& line : m_transcript) text += line + "\n";
    return text;
}

std::vector<std::string> ScriptedServices::TranscriptOf(std::string_view prefix) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> lines;
    // An empty prefix selects every line, and a line shorter than the prefix does not match.
    for (const std::string& line : m_transcript)
        if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
    return lines;
}

std::vector<std::string> ScriptedServices::MessagesShown() const {
    std::lock_guard lock(m_mutex);
    return m_messages;
}

// Failures and queued answers are kept.
void ScriptedServices::ClearTranscript() {
    std::lock_guard lock(m_mutex);
    m_transcript.clear();
    m_messages.clear();
}

std::vector<std::string> ScriptedServices::Failures() const {
    std::lock_guard lock(m_mutex);
    return m_failures;
}

// Reads the answer without locking, so Take, MessageBox and PendingAnswers can call it while they
// hold the mutex.
std::string ScriptedServices::Describe(const Answer& a) {
    switch (a.kind) {
        case Kind::Message:
            return "message answered " + std::string(ResultName(a.result)) +
                   (a.text.empty() ? std::string() : " (expecting \"" + a.text + "\")");
        case Kind::Dialog: return "dialog " + std::to_string(a.dialog->DialogId());
        case Kind::File: return "file dialog answered " + (a.path ? *a.path : std::string("Cancel"));
        case Kind::Menu: return "menu answered " + std::to_string(a.menu);
        case Kind::Pen: return "line style picker";
        case Kind::Brush: return "fill style picker";
        case Kind::Font: return "font picker";
    }
    return "?";
}

std::vector<std::string> ScriptedServices::PendingAnswers() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> pending;
    for (const auto& a : m_queue) pending.push_back(Describe(*a));
    return pending;
}

void ScriptedServices::Record(std::string line) {
    std::lock_guard lock(m_mutex);
    m_transcript.push_back(std::move(line));
}

void ScriptedServices::Fail(std::string failure) {
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard lock(m_mutex);
        m_failures.push_back(failure);
        // Copied under the lock and called after it is released, so a handler can call back into
        // this object, for instance to read Transcript, without a deadlock.
        handler = m_failureHandler;
    }
    if (handler) handler("scripted UI: " + failure);
}

// Removes the front answer only if its kind fits and, for a dialog, its id too; answers behind it
// are not searched. A misfit stays in place: with a menu answer in front, a file dialog fails and
// the menu answer still serves the next menu. Returns null once the failure is reported.
std::unique_ptr<ScriptedServices::Answer> ScriptedServices::Take(Kind kind, const std::string& what, int dialogId) {
    std::string failure;
    {
        std::lock_guard lock(m_mutex);
        if (!m_queue.empty() && m_queue.front()->kind == kind &&
            (kind != Kind::Dialog || m_queue.front()->dialog->DialogId() == dialogId)) {
            auto a = std::move(m_queue.front());
            m_queue.pop_front();
            return a;
        }
        // Built under the lock because it describes the front answer; Fail has to wait until the
        // lock is gone.
        failure = "unexpected " + what + "; next answer: " +
                  (m_queue.empty() ? std::string("none") : Describe(*m_queue.front()));
    }
    Fail(failure);
    return nullptr;
}

int ScriptedServices::MessageBox(std::string_view text, Buttons buttons) {
    const std::string shown(text);
    const std::string head = "message [" + std::string(ButtonsName(buttons)) + "] " + shown;
    // The result when the script gives no usable one: No, Cancel, or OK where the box has no other
    // button.
    const int cautious = buttons == Buttons::YesNo ? IDNO : buttons == Buttons::OkCancel ? IDCANCEL : IDOK;
    std::unique_ptr<Answer> a;
    bool acknowledged = false;
    std::string failure;
    {
        // One decision under one lock, so workers showing boxes at once never take
        // each other's answers.
        std::lock_guard lock(m_mutex);
        m_messages.push_back(shown);
        const bool queued = !m_queue.empty() && m_queue.front()->kind == Kind::Message;
        // Acknowledging applies to boxes with just an OK button and leaves the queue untouched,
        // unless the front answer is itself a message answered OK, which is then used up. With a
        // Yes queued for a later question, an OK box shown first is confirmed and the Yes goes on
        // waiting.
        if (m_acknowledgeInfo && buttons == Buttons::Ok && !(queued && m_queue.front()->result == IDOK)) {
            acknowledged = true;
        } else if (queued) {
            a = std::move(m_queue.front());
            m_queue.pop_front();
        } else {
            failure = "unexpected message box \"" + shown + "\" [" + std::string(ButtonsName(buttons)) +
                      "]; next answer: " + (m_queue.empty() ? std::string("none") : Describe(*m_queue.front()));
        }
    }
    if (acknowledged) {
        Record(head + " -> OK");
        return IDOK;
    }
    if (!a) {
        Fail(failure);
        Record(head + " -> " + std::string(ResultName(cautious)) + " (unexpected)");
        return cautious;
    }
    int result = a->result;
    bool fits = (buttons == Buttons::Ok && result == IDOK) ||
                (buttons == Buttons::OkCancel && (result == IDOK || result == IDCANCEL)) ||
                (buttons == Buttons::YesNo && (result == IDYES || result == IDNO));
    // A wrong text is reported, but the queued answer still counts, so the run continues along the
    // scripted path.
    if (!a->text.empty() && a->text != shown)
        Fail("message box \"" + shown + "\" shown where \"" + a->text + "\" was expected");
    // The caller must get a code that its buttons can give: a Yes queued for an OK/Cancel box is
    // reported and becomes IDCANCEL.
    if (!fits) {
        Fail("message box \"" + shown + "\" [" + std::string(ButtonsName(buttons)) + "] cannot be answered " +
             std::string(ResultName(result)));
        result = cautious;
    }
    Record(head + " -> " + std::string(ResultName(result)));
    return result;
}

int ScriptedServices::RunModal(CDialog& dialog) {
    const int id = dialog.GetTemplateId();
    // Comes before the window text is read, so text set while the dialog starts is part of who.
    dialog.BeginModal();
    const std::string who = "dialog " + std::to_string(id) + " " + dialog.GetWindowText();
    bool firstRound = true;
    bool unexpected = false;  // already reported by Take
    int result = dialog.RunRounds(
        [&]() -> std::optional<DialogRound> {
            // The first round goes straight to Take, which reports a missing answer. Later rounds
            // look at the queue first, so an answer meant for something else stays there and the
            // missing round is not reported by Take. The lock ends with this block because Record
            // and Take lock again.
            if (!firstRound) {
                // Still open after its button: only an answer queued for the same dialog
                // continues it.
                std::lock_guard lock(m_mutex);
                if (m_queue.empty() || m_queue.front()->kind != Kind::Dialog || m_queue.front()->dialog->DialogId() != id)
                    return std::nullopt;
            }
            if (!firstRound) Record(who + " stays open");
            firstRound = false;
            auto a = Take(Kind::Dialog, "dialog " + std::to_string(id) + " \"" + dialog.GetWindowText() + "\"", id);
            if (!a) {
                unexpected = true;
                return std::nullopt;
            }
            // The round is returned by value, as the answer that holds the script is destroyed on
            // leaving the lambda.
            return a->dialog->Round();
        },
        [&](const std::string& why) {
            // Without the flag, one missing answer could be counted as two failures.
            if (!unexpected) Fail(why);
        });
    Record(who + " -> " + std::string(ResultName(result)));
    return result;
}

void ScriptedServices::SetCursor(Cursor cursor) { Record(cursor == Cursor::Wait ? "cursor wait" : "cursor arrow"); }

// The window number is left out here and in the other progress lines, so the transcript does not
// depend on how many windows were opened before.
void ScriptedServices::ProgressOpen(int, std::string_view title) { Record("progress open " + std::string(title)); }
void ScriptedServices::ProgressTitle(int, std::string_view title) { Record("progress title " + std::string(title)); }
void ScriptedServices::ProgressMaximum(int, int maximum) { Record("progress max " + std::to_string(maximum)); }
void ScriptedServices::ProgressPosition(int, int position) { Record("progress pos " + std::to_string(position)); }
void ScriptedServices::ProgressClose(int) { Record("progress close"); }

bool ScriptedServices::RunFileDialog(const FileDialogRequest& request, std::string& path) {
    // The filter names the dialog in the transcript when the request has no title.
    const std::string what = std::string(request.open ? "file open " : "file save ") +
                             (request.title.empty() ? request.filter : request.title);
    auto a = Take(Kind::File, what);
    // A planned Cancel and a missing answer both end here with path unchanged; the missing answer
    // has already added a failure.
    if (!a || !a->path) {
        Record(what + " -> Cancel");
        return false;
    }
    path = *a->path;
    Record(what + " -> " + path);
    return true;
}

unsigned ScriptedServices::TrackPopupMenu(const std::vector<MenuItem>& items, POINT) {
    std::string what = "menu ";
    // Lists the items as id:text, so a menu of 10 Copy and 11 Paste answered with 11 is recorded
    // as "menu 10:Copy,11:Paste -> 11".
    for (std::size_t i = 0; i < items.size(); ++i)
        what += (i ? "," : "") + std::to_string(items[i].id) + ":" + items[i].text;
    auto a = Take(Kind::Menu, what);
    // 0 means dismissed, and is also the result when no menu answer was in front.
    unsigned chosen = a ? a->menu : 0;
    Record(what + " -> " + std::to_string(chosen));
    return chosen;
}

// Reads and replaces the capture under one lock, so the returned window is the one this call
// displaced even when threads compete.
WindowId ScriptedServices::SetCapture(WindowId window) {
    WindowId previous;
    {
        std::lock_guard lock(m_mutex);
        previous = m_capture;
        m_capture = window;
    }
    Record("capture " + std::to_string(window));
    return previous;
}

void ScriptedServices::ReleaseCapture() {
    {
        std::lock_guard lock(m_mutex);
        m_capture = 0;
    }
    Record("capture release");
}

WindowId ScriptedServices::GetCapture() {
    std::lock_guard lock(m_mutex);
    return m_capture;
}

std::string ScriptedServices::GetUserName() {
    std::lock_guard lock(m_mutex);
    return m_userName;
}

// The caller's pen is overwritten on a confirmed choice alone. The transcript gets the record's
// saved text, so a test can compare the chosen style as a string.
bool ScriptedServices::SelectLineStyle(QWLOGPEN& pen, std::string_view title) {
    const std::string what = "pen " + std::string(title);
    auto a = Take(Kind::Pen, "line style picker \"" + std::string(title) + "\"");
    if (!a || !a->pen) {
        Record(what + " -> Cancel");
        return false;
    }
    pen = *a->pen;
    Record(what + " -> " + pen.SaveToString());
    return true;
}

bool ScriptedServices::SelectFillStyle(QWLOGBRUSH& brush, std::string_view title) {
    const std::string what = "brush " + std::string(title);
    auto a = Take(Kind::Brush, "fill style picker \"" + std::string(title) + "\"");
    if (!a || !a->brush) {
        Record(what + " -> Cancel");
        return false;
    }
    brush = *a->brush;
    Record(what + " -> " + brush.SaveToString());
    return true;
}

// A caller can pass in its current font and still have it after a Cancel, since font is assigned
// only once an answer with a font is taken.
bool ScriptedServices::SelectFont(QWLOGFONT& font, std::string_view title) {
    const std::string what = "font " + std::string(title);
    auto a = Take(Kind::Font, "font picker \"" + std::string(title) + "\"");
    if (!a || !a->font) {
        Record(what + " -> Cancel");
        return false;
    }
    font = *a->font;
    Record(what + " -> " + font.SaveToString());
    return true;
}

}  // namespace ui
