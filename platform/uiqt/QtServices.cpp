/*
 * Carries out the user-interface services with Qt widgets, passing the work on widgets through
 * OnGui so that it runs on the application's thread. The callers' lambdas capture locals by
 * reference and fill in a result, which works because OnGui returns only after they have run.
 * Hooks, when set, answer message boxes and menus in place of a window. The file dialog and the
 * style pickers write to the caller's object only after the user confirms, so a cancelled one
 * leaves it unchanged.
 */
#include "platform/uiqt/QtServices.h"
#include "platform/uiqt/QtText.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include "platform/ui/Dialog.h"
#include "platform/uiqt/ModelDialog.h"

namespace uiqt {

namespace {


// Runs f on the application's thread; a worker waits for it.
template <class F>
void OnGui(F&& f) {
    // A blocking queued call to one's own thread would deadlock, so on the application's thread,
    // or without an application, f runs directly. This also lets one service call another from
    // inside its own lambda.
    if (!qApp || QThread::currentThread() == qApp->thread()) {
        f();
        return;
    }
    QMetaObject::invokeMethod(qApp, std::forward<F>(f), Qt::BlockingQueuedConnection);
}

// Progress shown from the application's own thread needs the events run to be seen.
void Pump() {
    // User input is held back, not lost, so a click cannot start another command in the middle of
    // the running work.
    if (qApp && QThread::currentThread() == qApp->thread()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// A colour button of the pickers: shows its colour, the colour dialog changes it.
QPushButton* ColorButton(QColor& color, QWidget* parent) {
    // The button keeps a reference to the colour, not a copy: the caller's variable must live as
    // long as the button can be clicked, and holds the choice afterwards.
    auto* button = new QPushButton(parent);
    auto paint = [button, &color] { button->setStyleSheet("background-color:" + color.name()); };
    paint();
    QObject::connect(button, &QPushButton::clicked, button, [button, &color, paint] {
        const QColor chosen = QColorDialog::getColor(color, button);
        // A cancelled colour dialog returns an invalid colour, and the old one then stays.
        if (chosen.isValid()) color = chosen;
        paint();
    });
    return button;
}

// Adds OK and Cancel under a picker's form and runs it; true when confirmed.
bool Confirmed(QDialog& dialog, QFormLayout& form) {
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The form must already be the dialog's layout: adding the row gives the button box its
    // parent, and so its owner.
    form.addRow(box);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

std::string QtFileFilter(const std::string& filter) {
    QStringList parts = Q(filter).split('|', Qt::SkipEmptyParts);
    QStringList names;
    // Parts are taken in pairs of name and pattern, and a last name without a pattern is dropped.
    // "Maps|*.a;*.b|All (*.*)|*.*|" becomes "Maps (*.a *.b);;All (*.*)": a name that already has a
    // bracket is kept as it is.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        if (!name.contains('(')) name += " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
        names << name;
    }
    return S(names.join(";;"));
}

QtServices::QtServices() = default;

QtServices::~QtServices() {
    for (auto& [window, dialog] : m_progress) delete dialog;
}

int QtServices::MessageBox(std::string_view text, ui::Buttons buttons) {
    int result = IDOK;
    OnGui([&] {
        // Recorded before the hook is asked, so the text can be read back whether or not a box was
        // shown.
        m_lastMessage = std::string(text);
        if (m_messageHook) {
            result = m_messageHook(text, buttons);
            return;
        }
        QMessageBox box(m_parent);
        box.setWindowTitle(QApplication::applicationName());
        box.setText(Q(text));
        switch (buttons) {
        case ui::Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case ui::Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case ui::Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        }
        switch (box.exec()) {
        case QMessageBox::Ok: result = IDOK; break;
        case QMessageBox::Yes: result = IDYES; break;
        case QMessageBox::No: result = IDNO; break;
        // Cancel ends up here. A Yes/No caller knows no cancel answer, so for it anything other
        // than Yes counts as No.
        default: result = buttons == ui::Buttons::YesNo ? IDNO : IDCANCEL; break;
        }
    });
    return result;
}

int QtServices::RunModal(CDialog& dialog) {
    int result = IDCANCEL;
    OnGui([&] {
        // The model is started before its window is built, since the window's constructor relies
        // on that.
        dialog.BeginModal();
        if (!dialog.IsOpen()) {  // ended in its own start
            result = dialog.GetModalResult();
            return;
        }
        ModelDialog window(dialog, m_parent);
        // The zero timer fires only once exec runs its event loop, so the hook finds the window
        // open. With the window as context, the call is dropped if the window goes first.
        if (m_dialogHook) QTimer::singleShot(0, &window, [this, &window, &dialog] { m_dialogHook(window, dialog); });
        window.exec();
        // If the window closed while the model was still open, the model is ended as cancelled, so
        // that its result is read only after it has ended.
        if (dialog.IsOpen()) dialog.EndDialog(IDCANCEL);
        result = dialog.GetModalResult();
    });
    return result;
}

void QtServices::SetCursor(ui::Cursor cursor) {
    OnGui([&] {
        const bool wait = cursor == ui::Cursor::Wait;
        // Qt stacks override cursors. Acting only on a change keeps at most one pushed here, so
        // two Wait calls in a row still need just one restore.
        if (wait == m_wait || !qApp) return;
        if (wait) QApplication::setOverrideCursor(Qt::WaitCursor);
        else QApplication::restoreOverrideCursor();
        m_wait = wait;
    });
}

void QtServices::ProgressOpen(int window, std::string_view title) {
    OnGui([&] {
        // Opening a number that is in use replaces its window; for a new number the map yields
        // null, and deleting that does nothing.
        delete m_progress[window];
        auto* dialog = new QProgressDialog(Q(title), QString(), 0, 100, m_parent);
        dialog->setWindowTitle(Q(title));
        dialog->setCancelButton(nullptr);
        // Without this Qt would hold the window back for some seconds, and short work would never
        // show it.
        dialog->setMinimumDuration(0);
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->setValue(0);
        dialog->show();
        m_progress[window] = dialog;
        Pump();
    });
}

void QtServices::ProgressTitle(int window, std::string_view title) {
    OnGui([&] {
        // A number that was never opened, or is already closed, is ignored; the other progress
        // calls do the same.
        if (auto it = m_progress.find(window); it != m_progress.end() && it->second) {
            it->second->setLabelText(Q(title));
            it->second->setWindowTitle(Q(title));
        }
        Pump();
    });
}

void QtServices::ProgressMaximum(int window, int maximum) {
    OnGui([&] {
        // At least 1, because Qt shows a range of 0 to 0 as a busy indicator without a position.
        if (auto it = m_progress.find(window); it != m_progress.end() && it->second) it->second->setMaximum(std::max(maximum, 1));
    });
}

void QtServices::ProgressPosition(int window, int position) {
    OnGui([&] {
        // With a maximum of 50, position 70 becomes 50 and -3 becomes 0. On reaching the maximum
        // Qt hides the window by default, but the entry stays until ProgressClose.
        if (auto it = m_progress.find(window); it != m_progress.end() && it->second)
            it->second->setValue(std::clamp(position, 0, it->second->maximum()));
        Pump();
    });
}

void QtServices::ProgressClose(int window) {
    OnGui([&] {
        if (auto it = m_progress.find(window); it != m_progress.end()) {
            delete it->second;
            m_progress.erase(it);
        }
    });
}

bool QtServices::RunFileDialog(const ui::FileDialogRequest& request, std::string& path) {
    bool chosen = false;
    OnGui([&] {
        const QString filter = Q(QtFileFilter(request.filter));
        QString file = request.open ? QFileDialog::getOpenFileName(m_parent, Q(request.title), Q(request.fileName), filter)
                                    : QFileDialog::getSaveFileName(m_parent, Q(request.title), Q(request.fileName), filter);
        if (file.isEmpty()) return;
        // With the default "map", "plan" becomes "plan.map", while "plan.v2" already has a suffix
        // and is kept.
        if (!request.defaultExt.empty() && QFileInfo(file).suffix().isEmpty()) file += "." + Q(request.defaultExt);
        path = S(file);
        chosen = true;
    });
    return chosen;
}

unsigned QtServices::TrackPopupMenu(const std::vector<ui::MenuItem>& items, POINT screen) {
    (void)screen;  // menus open at the pointer: the system gives view units, not pixels
    unsigned id = 0;
    OnGui([&] {
        if (m_menuHook) {
            id = m_menuHook(items);
            return;
        }
        QMenu menu(m_parent);
        // Each action carries its item's identifier as data, so the choice is read from the action
        // and not from its position or text.
        for (const ui::MenuItem& item : items) menu.addAction(Q(item.text))->setData(item.id);
        if (QAction* chosen = menu.exec(QCursor::pos())) id = chosen->data().toUInt();
    });
    // Stored on dismissal too, so a 0 replaces an earlier choice that nobody took.
    return m_menuChoice = id;
}

// The capture is only an atomic number, so these three need no switch of thread. The exchange
// hands back the previous holder in the same step.
ui::WindowId QtServices::SetCapture(ui::WindowId window) { return m_capture.exchange(window); }
void QtServices::ReleaseCapture() { m_capture = 0; }
ui::WindowId QtServices::GetCapture() { return m_capture; }

std::string QtServices::GetUserName() {
    const QByteArray user = qgetenv("USER");
    return user.isEmpty() ? std::string("user") : user.toStdString();
}

bool QtServices::SelectLineStyle(QWLOGPEN& pen, std::string_view title) {
    bool ok = false;
    OnGui([&] {
        QDialog dialog(m_parent);
        dialog.setWindowTitle(Q(title));
        auto* form = new QFormLayout(&dialog);
        // The button edits this local copy, and the pen receives it only after OK.
        QColor color = ColorOf(pen.lopnColor);
        form->addRow("颜色", ColorButton(color, &dialog));
        auto* width = new QDoubleSpinBox;
        width->setRange(0, 100);
        width->setDecimals(1);
        width->setSuffix(" × 0.1 mm");
        width->setValue(pen.lopnWidth);
        form->addRow("线宽", width);
        if (!Confirmed(dialog, *form)) return;
        // Both colours of the pen are set to the one chosen.
        pen.lopnColor = pen.lopnColor2 = RefOf(color);
        pen.lopnWidth = static_cast<float>(width->value());
        ok = true;
    });
    return ok;
}

bool QtServices::SelectFillStyle(QWLOGBRUSH& brush, std::string_view title) {
    bool ok = false;
    OnGui([&] {
        QDialog dialog(m_parent);
        dialog.setWindowTitle(Q(title));
        auto* form = new QFormLayout(&dialog);
        QColor color = ColorOf(brush.lbColor);
        form->addRow("颜色", ColorButton(color, &dialog));
        auto* style = new QComboBox;
        style->addItems({"实心", "无填充"});
        // The order of the two entries matters: index 1 means no fill here and again when the
        // choice is read back.
        style->setCurrentIndex(brush.lbStyle == QW_BS_NULL ? 1 : 0);
        form->addRow("填充", style);
        if (!Confirmed(dialog, *form)) return;
        brush.lbColor = brush.lbColor2 = RefOf(color);
        brush.lbStyle = style->currentIndex() == 1 ? QW_BS_NULL : QW_BS_SOLID;
        ok = true;
    });
    return ok;
}

bool QtServices::SelectFont(QWLOGFONT& font, std::string_view title) {
    bool ok = false;
    OnGui([&] {
        // Sizes are 0.1 mm of the map; the font dialog speaks points (0.3528 mm).
        constexpr double kTenthsPerPoint = 3.528;
        QFont initial(Q(font.GetFaceName()));
        // A size of 35.28 tenths of a millimetre gives 10 points. The lower limit of 1 is there
        // because Qt accepts only sizes above zero.
        initial.setPointSizeF(std::max(1.0, font.lfSize / kTenthsPerPoint));
        initial.setBold(font.lfWeight >= 700);
        initial.setItalic(font.lfItalic != 0);
        bool accepted = false;
        const QFont chosen = QFontDialog::getFont(&accepted, initial, m_parent, Q(title));
        if (!accepted) return;
        font.SetFaceName(S(chosen.family()));
        font.lfSize = static_cast<float>(chosen.pointSizeF() * kTenthsPerPoint);
        // Only two weights come back: a font that had 500 is stored as 400 unless bold was chosen.
        font.lfWeight = chosen.bold() ? 700 : 400;
        font.lfItalic = chosen.italic() ? 1 : 0;
        font.lfUnderline = chosen.underline() ? 1 : 0;
        font.lfStrikeOut = chosen.strikeOut() ? 1 : 0;
        ok = true;
    });
    return ok;
}

}  // namespace uiqt
