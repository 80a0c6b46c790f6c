#pragma once
// The user-interface services of tests. A test queues what the user will do, in order —
// answer the next message box, act in the next dialog and press a button, choose a file,
// a menu item or a style — runs the code, and reads the transcript: every message box with
// its text, buttons and answer, every dialog, progress title, maximum and position, cursor
// change, menu, file dialog, capture and pick, in the order they happened.
//
// Nothing waits for the test: an interaction that does not match the next queued answer
// (or finds the queue empty) is recorded as a failure with what was expected and what came,
// and gets the cautious answer (Cancel, No, a dismissed menu, a cancelled dialog). The
// failure handler (see tests/support/ScriptedUi.h) turns each into a test failure.
//
// Transcript lines:
//   message [OK] <text> -> OK            message [Yes/No] <text> -> No
//   dialog <id> <caption> -> OK          dialog <id> <caption> stays open
//   progress open <title> | progress title <title> | progress max <n> | progress pos <n> | progress close
//   cursor wait | cursor arrow
//   menu <id>:<text>,<id>:<text> -> <id>
//   file open|save <filter or title> -> <path>|Cancel
//   capture <window> | capture release
//   pen|brush|font <title> -> <record text>|Cancel
// Progress lines carry no window number; with several windows open at once they interleave.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/style/LogStyle.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Services.h"

namespace ui {

// What the user does in one showing of a dialog, built by AnswerDialog.
class DialogScript {
public:
    explicit DialogScript(int dialogId) : m_dialogId(dialogId) {}
    // Sets a control (identifier, member name or caption) as a user would.
    DialogScript& Set(std::string control, std::string value);
    DialogScript& Set(int controlId, std::string value) { return Set(std::to_string(controlId), std::move(value)); }
    DialogScript& Click(int controlId) { return Set(std::to_string(controlId), "click"); }
    // Any action on the dialog model (grid edits, reading what it shows).
    DialogScript& Do(std::function<void(CDialog&)> action, std::string label = "action");
    // The button that ends the round; IDOK when never called.
    DialogScript& Press(int buttonId);

    int DialogId() const { return m_dialogId; }
    const DialogRound& Round() const { return m_round; }

private:
    int m_dialogId;
    DialogRound m_round;
};

class ScriptedServices : public Services {
public:
    ScriptedServices();
    ~ScriptedServices() override;

    // ---- what the user will do, in order ----
    // The next message box: expected text (empty: any) and the button pressed.
    ScriptedServices& AnswerMessage(int result, std::string expectedText = {});
    ScriptedServices& ExpectMessage(std::string expectedText) { return AnswerMessage(IDOK, std::move(expectedText)); }
    // The next dialog shown must have this template id. The returned script stays valid
    // until the answer is used.
    DialogScript& AnswerDialog(int dialogId);
    // The next file dialog: the path chosen, or nullopt to cancel.
    ScriptedServices& AnswerFile(std::optional<std::string> path);
    // The next popup menu: the item chosen (0 dismisses).
    ScriptedServices& AnswerMenu(unsigned id);
    // The next style picker: the record chosen, or nullopt to cancel.
    ScriptedServices& AnswerLineStyle(std::optional<QWLOGPEN> pen);
    ScriptedServices& AnswerFillStyle(std::optional<QWLOGBRUSH> brush);
    ScriptedServices& AnswerFont(std::optional<QWLOGFONT> font);

    // Message boxes with only an OK button are acknowledged without a queued answer
    // (they still reach the transcript). Off by default: every message must be expected.
    void AcknowledgeInfoMessages(bool acknowledge);
    void SetUserName(std::string name);

    // Called with each failure as it happens (from whatever thread it happens on).
    void SetFailureHandler(std::function<void(const std::string&)> handler);

    // ---- what happened ----
    std::vector<std::string> Transcript() const;
    std::string TranscriptText() const;  // one line each, for failure reports
    // Transcript lines that start with a prefix ("message", "progress", ...).
    std::vector<std::string> TranscriptOf(std::string_view prefix) const;
    std::vector<std::string> MessagesShown() const;  // the texts of the message boxes
    void ClearTranscript();
    std::vector<std::string> Failures() const;
    // Queued answers not used yet, described.
    std::vector<std::string> PendingAnswers() const;

    // ---- Services ----
    int MessageBox(std::string_view text, Buttons buttons) override;
    int RunModal(CDialog& dialog) override;
    void SetCursor(Cursor cursor) override;
    void ProgressOpen(int window, std::string_view title) override;
    void ProgressTitle(int window, std::string_view title) override;
    void ProgressMaximum(int window, int maximum) override;
    void ProgressPosition(int window, int position) override;
    void ProgressClose(int window) override;
    bool RunFileDialog(const FileDialogRequest& request, std::string& path) override;
    unsigned TrackPopupMenu(const std::vector<MenuItem>& items, POINT screen) override;
    WindowId SetCapture(WindowId window) override;
    void ReleaseCapture() override;
    WindowId GetCapture() override;
    std::string GetUserName() override;
    bool SelectLineStyle(QWLOGPEN& pen, std::string_view title) override;
    bool SelectFillStyle(QWLOGBRUSH& brush, std::string_view title) override;
    bool SelectFont(QWLOGFONT& font, std::string_view title) override;

private:
    enum class Kind { Message, Dialog, File, Menu, Pen, Brush, Font };
    struct Answer {
        Kind kind;
        int result = 0;
        std::string text;
        std::unique_ptr<DialogScript> dialog;
        std::optional<std::string> path;
        unsigned menu = 0;
        std::optional<QWLOGPEN> pen;
        std::optional<QWLOGBRUSH> brush;
        std::optional<QWLOGFONT> font;
    };
    static std::string Describe(const Answer& answer);
    // Takes the next answer when it is of the kind (and, for dialogs, of the id);
    // otherwise records the failure and returns null.
    std::unique_ptr<Answer> Take(Kind kind, const std::string& what, int dialogId = 0);
    void Record(std::string line);
    void Fail(std::string failure);

    mutable std::mutex m_mutex;
    std::deque<std::unique_ptr<Answer>> m_queue;
    std::vector<std::string> m_transcript;
    std::vector<std::string> m_failures;
    std::vector<std::string> m_messages;
    std::function<void(const std::string&)> m_failureHandler;
    bool m_acknowledgeInfo = false;
    std::string m_userName = "tester";
    WindowId m_capture = 0;
};

}  // namespace ui
