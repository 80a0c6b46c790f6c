/*
 * Puts a Qt window in front of a CDialog model, which keeps the real state. Build makes one widget
 * per control and lists it in m_bound; Refresh walks that list and copies the model's state into
 * the widgets. A user action goes the other way: the widget's signal calls the model, then After
 * either closes the window, if the model has closed, or refreshes every widget, since one action
 * may change other controls. Widgets must therefore never be treated as the source of a value.
 */
#include "platform/uiqt/ModelDialog.h"
#include "platform/uiqt/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/ui/Dialog.h"

namespace uiqt {

ModelDialog::ModelDialog(CDialog& model, QWidget* parent) : QDialog(parent), m_model(model) {
    setWindowTitle(Q(model.GetWindowText()));
    // Build comes first because Refresh only reaches widgets already listed in m_bound.
    Build();
    Refresh();
}

// The handlers capture the control's identifier and look the control up in the model on each
// signal. Except for the grid's itemChanged, they use signals that Qt emits for user input only,
// so values set by Refresh do not come back as edits.
QWidget* ModelDialog::MakeWidget(int id, ui::ControlKind kind, const QString& caption) {
    using ui::ControlKind;
    switch (kind) {
    case ControlKind::Static:
    case ControlKind::GroupBox: return new QLabel(caption);
    case ControlKind::Edit:
    case ControlKind::ReadOnlyEdit: {
        auto* edit = new QLineEdit;
        edit->setReadOnly(kind == ControlKind::ReadOnlyEdit);
        connect(edit, &QLineEdit::textEdited, this, [this, id](const QString& text) {
            m_model.TypeText(id, S(text));
            After();
        });
        return edit;
    }
    case ControlKind::PushButton:
    case ControlKind::FontButton: {
        auto* button = new QPushButton(caption);
        connect(button, &QPushButton::clicked, this, [this, id] {
            m_model.ClickButton(id);
            After();
        });
        return button;
    }
    case ControlKind::CheckBox: {
        auto* box = new QCheckBox(caption);
        connect(box, &QCheckBox::clicked, this, [this, id](bool checked) {
            m_model.SetCheckByUser(id, checked ? BST_CHECKED : BST_UNCHECKED);
            After();
        });
        return box;
    }
    case ControlKind::RadioButton: {
        // With exclusivity off, Qt lets a second click uncheck a checked radio button; the refresh
        // in After puts back the state the model holds.
        auto* radio = new QRadioButton(caption);
        radio->setAutoExclusive(false);  // the model unchecks the group's others
        connect(radio, &QRadioButton::clicked, this, [this, id] {
            m_model.ClickButton(id);
            After();
        });
        return radio;
    }
    case ControlKind::ComboDropList:
    case ControlKind::ComboDropDown: {
        auto* combo = new QComboBox;
        combo->setEditable(kind == ControlKind::ComboDropDown);
        // Otherwise Enter in an editable combo would add the typed text to the widget's list,
        // which would then differ from the model's items.
        combo->setInsertPolicy(QComboBox::NoInsert);
        connect(combo, &QComboBox::activated, this, [this, id](int index) {
            m_model.SelectItem(id, index);
            After();
        });
        // Only an editable combo has a line edit; for a plain drop list this is null.
        if (combo->lineEdit())
            connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, id](const QString& text) {
                m_model.TypeText(id, S(text));
                After();
            });
        return combo;
    }
    case ControlKind::Grid: {
        auto* table = new QTableWidget;
        table->horizontalHeader()->hide();
        table->verticalHeader()->hide();
        table->setMinimumSize(420, 200);
        connect(table, &QTableWidget::itemChanged, this, [this, id](QTableWidgetItem* item) {
            // itemChanged also fires when the program sets a cell's text, colour or flags, so
            // changes made by a refresh must not be sent to the model as edits.
            if (m_refreshing) return;
            m_model.Grid(id).EditCell(item->row(), item->column(), S(item->text()));
            After();
        });
        connect(table, &QTableWidget::cellClicked, this, [this, id](int row, int col) {
            CGridCtrl& grid = m_model.Grid(id);
            // With one fixed row, a click at row 0, column 2 becomes ClickHeader(2), while row 3,
            // column 2 becomes ClickCell(3, 2).
            if (row < grid.GetFixedRowCount()) grid.ClickHeader(col);
            else grid.ClickCell(row, col);
            After();
        });
        connect(table, &QTableWidget::cellDoubleClicked, this, [this, id](int row, int col) {
            CGridCtrl& grid = m_model.Grid(id);
            const int type = grid.GetColumnDataType(col);
            if (type != GVK_PEN && type != GVK_BRUSH) return;
            // The text in row 0 of the column serves as the picker's title.
            grid.PickCellStyle(row, col, grid.GetItemText(0, col));
            After();
        });
        return table;
    }
    }
    // Reached by a kind the switch does not handle, which is then shown as a plain label.
    return new QLabel(caption);
}

void ModelDialog::Build() {
    auto* outer = new QVBoxLayout(this);
    // The section that receives the next controls; each group box replaces it with its own form.
    QFormLayout* form = new QFormLayout;
    outer->addLayout(form);
    const ui::DialogTemplate* tpl = m_model.GetTemplate();
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    for (int id : m_model.GetControlIds()) {
        const CWndControl* control = m_model.GetDlgItem(id);
        if (!control) continue;
        const ui::ControlTemplate* ct = tpl ? tpl->FindControl(id) : nullptr;
        const ui::ControlKind kind = control->GetKind();
        // The template's caption wins; the control's window text is used only when the template
        // does not list the control.
        QString caption = ct ? Q(ct->caption) : Q(control->GetWindowText());
        // OK and Cancel are only remembered here, wherever they stand in the control order, and
        // are laid out together in the bottom row after the loop.
        if (id == IDOK || id == IDCANCEL) {
            auto* button = static_cast<QPushButton*>(MakeWidget(id, ui::ControlKind::PushButton,
                                                               caption.isEmpty() ? (id == IDOK ? "确定" : "取消") : caption));
            (id == IDOK ? ok : cancel) = button;
            m_bound.push_back({id, ui::ControlKind::PushButton, button, nullptr});
            button->setObjectName(QString::number(id));
            continue;
        }
        if (kind == ui::ControlKind::GroupBox) {
            // A group box starts a section that holds the controls after it.
            auto* group = new QGroupBox(caption);
            form = new QFormLayout(group);
            outer->addWidget(group);
            m_bound.push_back({id, kind, group, nullptr});
            continue;
        }
        QWidget* widget = MakeWidget(id, kind, caption);
        // The decimal identifier as object name, and the member name as a property, let a widget
        // be found from outside by the same keys the model uses.
        widget->setObjectName(QString::number(id));
        if (!control->GetMemberName().empty()) widget->setProperty("member", Q(control->GetMemberName()));
        QLabel* label = nullptr;
        // Kinds that show the caption themselves take a whole row; the others get a separate
        // label, kept in m_bound so that it is disabled and hidden with its widget.
        if (!ui::CaptionIsText(kind)) {
            label = new QLabel(caption);
            form->addRow(label, widget);
        } else {
            form->addRow(widget);
        }
        m_bound.push_back({id, kind, widget, label});
    }
    // Every modal dialog can be confirmed and cancelled, also one whose template lists no buttons.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (int id : {IDOK, IDCANCEL}) {
        // A reference to the local pointer, so a button created here is also stored in ok or
        // cancel. That is why ok is not null at setDefault below.
        QPushButton*& b = id == IDOK ? ok : cancel;
        if (!b) {
            b = static_cast<QPushButton*>(MakeWidget(id, ui::ControlKind::PushButton, id == IDOK ? "确定" : "取消"));
            b->setObjectName(QString::number(id));
            m_bound.push_back({id, ui::ControlKind::PushButton, b, nullptr});
        }
        buttons->addWidget(b);
    }
    ok->setDefault(true);
    outer->addLayout(buttons);
}

// Returns the first match when several controls share an identifier, and null when there is none.
QWidget* ModelDialog::ControlWidget(int id) const {
    for (const Bound& b : m_bound)
        if (b.id == id) return b.widget;
    return nullptr;
}

void ModelDialog::Refresh() {
    // The flag covers the whole pass, so the grid's itemChanged handler ignores changes made while
    // it is set.
    m_refreshing = true;
    for (const Bound& b : m_bound) RefreshOne(b);
    m_refreshing = false;
}

void ModelDialog::RefreshOne(const Bound& b) {
    CWndControl* control = m_model.GetDlgItem(b.id);
    // An OK or Cancel button added by Build may have no control in the model; it then stays as it
    // was created.
    if (!control) return;
    // Keeps the widget silent while it is brought in line with the model, until this function
    // returns.
    QSignalBlocker block(b.widget);
    b.widget->setEnabled(control->IsWindowEnabled());
    b.widget->setVisible(control->IsWindowVisible());
    if (b.label) {
        b.label->setEnabled(control->IsWindowEnabled());
        b.label->setVisible(control->IsWindowVisible());
    }
    using ui::ControlKind;
    const QString text = Q(control->GetWindowText());
    switch (b.kind) {
    case ControlKind::Static:
        // Unnamed labels conventionally share IDC_STATIC, so a lookup by it cannot tell them
        // apart; they keep the caption given in Build. An empty model text also leaves the caption
        // alone.
        if (b.id != ui::IDC_STATIC && !text.isEmpty()) static_cast<QLabel*>(b.widget)->setText(text);
        break;
    case ControlKind::GroupBox: break;
    case ControlKind::Edit:
    case ControlKind::ReadOnlyEdit: {
        auto* edit = static_cast<QLineEdit*>(b.widget);
        // Setting the text moves the cursor to the end. As each keystroke leads to a refresh,
        // doing it without need would disturb typing in the middle of the text.
        if (edit->text() != text) edit->setText(text);
        break;
    }
    case ControlKind::PushButton: break;
    case ControlKind::FontButton: {
        const QWLOGFONT& f = m_model.FontButton(b.id).GetLogFont();
        // The size is held in tenths of a millimetre: 35 is shown as "3.5 mm".
        static_cast<QPushButton*>(b.widget)->setText(Q(f.GetFaceName()) + QString(" %1").arg(f.lfSize / 10.0) + " mm");
        break;
    }
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
        static_cast<QAbstractButton*>(b.widget)->setChecked(m_model.Button(b.id).GetCheck() == BST_CHECKED);
        break;
    case ControlKind::ComboDropList:
    case ControlKind::ComboDropDown: {
        auto* combo = static_cast<QComboBox*>(b.widget);
        CComboBox& model = m_model.ComboBox(b.id);
        QStringList items;
        for (const std::string& s : model.GetItems()) items << Q(s);
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
        // The list is refilled only when it differs, as clearing it also drops the selection and
        // any typed text. Both are restored from the model below.
        if (shown != items) {
            combo->clear();
            combo->addItems(items);
        }
        combo->setCurrentIndex(model.GetCurSel());
        // Comes after the selection, because choosing an index replaces the edit text; text that
        // matches no item would be lost in the other order.
        if (combo->isEditable() && combo->currentText() != text) combo->setEditText(text);
        break;
    }
    case ControlKind::Grid: RefreshGrid(b); break;
    }
}

void ModelDialog::RefreshGrid(const Bound& b) {
    auto* table = static_cast<QTableWidget*>(b.widget);
    CGridCtrl& grid = m_model.Grid(b.id);
    table->setRowCount(grid.GetRowCount());
    table->setColumnCount(grid.GetColumnCount());
    for (int r = 0; r < grid.GetRowCount(); ++r) {
        for (int c = 0; c < grid.GetColumnCount(); ++c) {
            QTableWidgetItem* item = table->item(r, c);
            // Items are created once and reused by later refreshes, so every property must be set
            // again each time, also to its default.
            if (!item) {
                item = new QTableWidgetItem;
                table->setItem(r, c, item);
            }
            const bool fixed = r < grid.GetFixedRowCount() || c < grid.GetFixedColumnCount();
            const int type = grid.GetColumnDataType(c);
            QWLOGPEN pen;
            QWLOGBRUSH brush;
            QColor background;
            // The first match wins: fixed cells are grey, then the colour of a pen, of a brush,
            // and last the cell's own background if it has one.
            if (fixed) background = QColor(225, 225, 225);
            else if (grid.GetItemLOGGRAPH(r, c, pen)) background = ColorOf(pen.lopnColor);
            else if (grid.GetItemLOGGRAPH(r, c, brush)) background = ColorOf(brush.lbColor);
            else if (grid.GetItemBkColour(r, c) != CLR_DEFAULT) background = ColorOf(grid.GetItemBkColour(r, c));
            item->setText(Q(grid.GetItemText(r, c)));
            // An empty brush removes a colour left from an earlier refresh.
            item->setBackground(background.isValid() ? QBrush(background) : QBrush());
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // Pen and brush cells are edited by their picker (double click), not by typing.
            if (!fixed && grid.IsCellChangable(r, c) && type != GVK_PEN && type != GVK_BRUSH) flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
        }
    }
}

// Every handler ends here, since any model call may have closed the dialog. The model's result
// becomes the result of the Qt dialog.
void ModelDialog::After() {
    if (!m_model.IsOpen()) {
        QDialog::done(m_model.GetModalResult());
        return;
    }
    Refresh();
}

// Escape and the window's close button arrive here. They are passed on as a press of Cancel, so
// the model decides: if it stays open, After only refreshes and the window remains.
void ModelDialog::reject() {
    m_model.ClickButton(IDCANCEL);
    After();
}

}  // namespace uiqt
