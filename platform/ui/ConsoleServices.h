#pragma once
// The user-interface services of the command-line host. Message boxes are printed on the
// error stream; a question takes its answer from the answers file, else the default the
// host documents (ConsoleOptions). Dialogs take their answers from the answers file; a
// dialog without answers runs with its remembered values and presses OK. A dialog that
// stays open after its button (a refused value) is cancelled, never waited on. Progress is
// a bar redrawn in place on a terminal, plain lines otherwise. File dialogs, menus and
// pickers without an answer are cancelled: there is no path or choice to guess.
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <string>

#include "platform/framework/Exceptions.h"
#include "platform/ui/AnswersFile.h"
#include "platform/ui/Services.h"

namespace ui {

struct ConsoleOptions {
    bool terminal = false;        // the stream is a terminal: redraw the bar in place
    int yesNoDefault = IDYES;     // answer of a Yes/No question without an answer line
    int okCancelDefault = IDOK;   // answer of an OK/Cancel question without an answer line
    std::string userName;         // empty: the login name from the environment
    int barWidth = 30;
    // Receives, as the run goes, the answers-file lines that reproduce it: every enabled
    // control of each showing with the value it had when the button was pressed, the button,
    // and the answers of questions, file dialogs, menus and pickers.
    std::ostream* record = nullptr;
    bool showDialogs = false;      // print each dialog as a form when its button is pressed
    // An answers line that a dialog cannot take (no such control, a value the list does not
    // hold, a value its check refuses) raises AnswersRefused instead of cancelling the dialog.
    bool stopOnBadAnswer = false;
};

// A run stopped because the answers file gave a dialog what it cannot take.
class AnswersRefused : public CInvalidArgException {
public:
    using CInvalidArgException::CInvalidArgException;
};

// One answers-file field as written: quoted when it is empty, holds blanks or quotes, or
// could be taken for something else.
std::string QuoteAnswerField(std::string_view field);
// The answers-file lines that set the dialog's enabled controls to what they hold and press
// `press`, each control preceded by a "#" line with its caption.
std::string RecordDialogRound(const CDialog& dialog, int press);
// The dialog as a short form for people: its title, then "caption: value" per enabled
// control, lists with their first entries.
std::string DescribeDialogForm(const CDialog& dialog);

class ConsoleServices : public Services {
public:
    explicit ConsoleServices(std::ostream& out, ConsoleOptions options = {}, AnswersFile answers = {});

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

    // The answer of an OK/Cancel question without an answer line, from now on.
    void SetOkCancelDefault(int result);
    // Sees every dialog once it has been started (lists filled, remembered values shown);
    // when it returns true the dialog is cancelled there, without answers.
    void SetDialogInterceptor(std::function<bool(CDialog&)> interceptor) { m_interceptor = std::move(interceptor); }

private:
    struct Bar {
        int window = 0;
        std::string title;
        int maximum = 100;
        int position = 0;
        int lastDecile = -1;
        std::string lastDrawn;
        bool drawn = false;  // a bar line is on the terminal, not ended yet
    };
    // Prints a whole line, first ending a bar drawn in place.
    void PrintLocked(const std::string& line);
    void DrawLocked();
    template <class Record>
    bool Pick(Record& record, std::string_view kind, std::string_view title);
    void RecordLocked(const std::string& lines);

    std::mutex m_mutex;
    std::ostream& m_out;
    ConsoleOptions m_options;
    AnswersFile m_answers;
    std::function<bool(CDialog&)> m_interceptor;
    std::string m_lastMessage;  // the last message box, to say why a dialog refused its answers
    Bar m_bar;
    WindowId m_capture = 0;
    // Dialogs shown already: only a first showing runs on remembered values without an
    // answer, so a dialog that its caller shows again and again cannot loop for ever.
    std::set<int> m_shownDialogs;
};

// The command-line host's set-up: console services on the error stream (a terminal when it
// is one) with the answers file when one is given, installed as the current services.
// A malformed answers file raises CInvalidArgException naming its line, an unreadable one
// CFileException; nothing is installed then.
std::shared_ptr<ConsoleServices> InstallConsoleServices(ConsoleOptions options,
                                                        const std::filesystem::path* answersFile = nullptr);

}  // namespace ui
