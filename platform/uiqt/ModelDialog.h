#pragma once
// A dialog window built from a dialog model: one widget per control of the model, in the
// order of its template, grouped under its group boxes. The widgets hold no state of their
// own: each user action goes to the model (typing, choosing, clicking, editing a grid cell)
// and the widgets are then refreshed from it, so the model's change events, checks and
// enable rules drive what the user sees. OK that the model refuses leaves the window open.
#include <QDialog>
#include <vector>

#include "platform/ui/DialogTemplate.h"

class CDialog;
class QLabel;

namespace uiqt {

class ModelDialog : public QDialog {
public:
    // The model must have been started (BeginModal).
    ModelDialog(CDialog& model, QWidget* parent = nullptr);

    // Puts the model's state into the widgets.
    void Refresh();
    // The widget of a control, found by its identifier; null when there is none.
    QWidget* ControlWidget(int id) const;

protected:
    void reject() override;  // Esc and the window's close box: the model's Cancel

private:
    struct Bound {
        int id = 0;
        ui::ControlKind kind = ui::ControlKind::Static;
        QWidget* widget = nullptr;
        QLabel* label = nullptr;
    };
    void Build();
    QWidget* MakeWidget(int id, ui::ControlKind kind, const QString& caption);
    void RefreshOne(const Bound& b);
    void RefreshGrid(const Bound& b);
    // After a user action: closes the window when the model ended, else refreshes.
    void After();

    CDialog& m_model;
    std::vector<Bound> m_bound;
    bool m_refreshing = false;
};

}  // namespace uiqt
