/*
 * Tests the dialog model without a window system: controls built from a template, the exchange
 * between controls and members, and user actions that send events. A test creates a ScriptedUi,
 * then a dialog, and calls BeginModal, which builds the controls, loads the members into them and
 * leaves the dialog open for the test to act on; DoModal runs it to its end with prepared answers.
 * ExchangeData(true) copies controls to members and returns a failure or nothing, so a false
 * result means success. The members change only through such an exchange, not while a control is
 * being edited.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/framework/Exceptions.h"
#include "platform/ui/Dialog.h"
#include "tests/support/ScriptedUi.h"

namespace {

using K = ui::ControlKind;

// The order matters for the radio buttons: 20, 21 and 22 stand next to each other and form one
// group, known by its first id. The static text shares its caption with edit box 10, and button 41
// starts hidden.
constexpr ui::ControlTemplate kControls[] = {
    ui::Ctl(ui::IDC_STATIC, K::Static, "网格步长"),
    ui::Ctl(10, K::Edit, "网格步长", "m_dGridStep"),
    ui::Ctl(11, K::Edit, "光滑次数", "m_nTimes"),
    ui::Ctl(12, K::Edit, "名称", "m_strName"),
    ui::Ctl(13, K::CheckBox, "使用断层", "m_bUseFault"),
    ui::Ctl(20, K::RadioButton, "忽略"),
    ui::Ctl(21, K::RadioButton, "补充固定值"),
    ui::Ctl(22, K::RadioButton, "留出空白"),
    ui::Ctl(30, K::ComboDropList, "表", "m_strTable"),
    ui::Ctl(31, K::ComboDropDown, "图层", "m_strLayer"),
    ui::Ctl(40, K::PushButton, "统计"),
    ui::Hidden(ui::Ctl(41, K::PushButton, "生成")),
    ui::Ctl(IDOK, K::PushButton, "确定"),
    ui::Ctl(IDCANCEL, K::PushButton, "取消"),
};
const ui::DialogTemplate kTemplate{9001, "测试对话框", 0, 0, kControls};

// A dialog model as the system's dialogs are written.
class CTestDialog : public CDialog {
public:
    CTestDialog() : CDialog(kTemplate) {
        OnClicked(40, [this] { ++m_statistics; });
        // The exchange has to run first: until then m_strTable holds the table chosen before, and
        // the list would record the old name.
        OnSelChange(30, [this] {
            UpdateData(true);
            m_tableChanges.push_back(m_strTable);
        });
    }

    double m_dGridStep = 100.0;
    int m_nTimes = 3;
    std::string m_strName = "网格";
    int m_bUseFault = 1;
    int m_nMode = 0;
    std::string m_strTable;
    std::string m_strLayer;
    std::vector<std::string> m_tables = {"井位数据", "一级分层界限数据"};
    int m_statistics = 0;
    std::vector<std::string> m_tableChanges;

    int OnInitDialog() override {
        // The base loads the members while the combo box is still empty, so the remembered table
        // cannot be selected yet. The entries are added afterwards and the selection is made by
        // hand.
        CDialog::OnInitDialog();
        for (const auto& t : m_tables) ComboBox(30).AddString(t);
        ComboBox(30).SelectString(0, m_strTable);
        return 1;
    }

    // Fields are exchanged in this order, each range check right after its field. Moving a line
    // changes which members are already updated when a later field is refused.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, 10, m_dGridStep);
        DDV_MinMaxDouble(pDX, m_dGridStep, 1.0, 1000.0);
        DDX_Text(pDX, 11, m_nTimes);
        DDV_MinMaxInt(pDX, m_nTimes, 0, 1410065408);
        DDX_Text(pDX, 12, m_strName);
        DDX_Check(pDX, 13, m_bUseFault);
        DDX_Radio(pDX, 20, m_nMode);
        DDX_CBString(pDX, 30, m_strTable);
        DDX_CBString(pDX, 31, m_strLayer);
    }
};

TEST(DialogModel, ControlsComeFromTheTemplate) {
    zeltest::ScriptedUi ui;
    CTestDialog dialog;
    dialog.BeginModal();
    EXPECT_EQ(dialog.GetWindowText(), "测试对话框");
    EXPECT_EQ(dialog.GetDlgItemText(10), "100");
    EXPECT_EQ(dialog.GetDlgItemText(40), "统计");
    EXPECT_FALSE(dialog.GetDlgItem(41)->IsWindowVisible());
    EXPECT_EQ(dialog.ComboBox(30).GetItems(), dialog.m_tables);
    // A control is found by field name, caption, number as text or the name of a standard button;
    // 0 means not found.
    EXPECT_EQ(dialog.FindControlId("m_nTimes"), 11);
    EXPECT_EQ(dialog.FindControlId("光滑次数"), 11);
    EXPECT_EQ(dialog.FindControlId("12"), 12);
    EXPECT_EQ(dialog.FindControlId("IDOK"), IDOK);
    EXPECT_EQ(dialog.FindControlId("missing"), 0);
    // Control 10 exists but is an edit box, and asking for it as another kind raises.
    EXPECT_THROW(dialog.ComboBox(10), CInvalidArgException);
}

// The exchange stops at the first failure: values before it are taken, the failing one and
// those after are not, and the framework's message names the accepted range.
TEST(DialogModel, ExchangeStopsAtFirstFailure) {
    struct Case {
        const char* name;
        std::string step, times, label;
        const char* message;  // null: success
        int failingControl;
        double stepAfter;
        int timesAfter;
    };
    // The limits themselves are accepted: 1410065408 passes and one more is refused. In that
    // refused case the step of 60 has already been taken, while the count stays 3 and the name
    // stays as it was.
    const Case cases[] = {
        {"all valid", "50", "1410065408", "新名", nullptr, 0, 50.0, 1410065408},
        {"step below range", "0.5", "7", "新名", "请输入一个介于 1 和 1000 之间的数字。", 10, 100.0, 3},
        {"count above range", "60", "1410065409", "新名", "请输入一个介于 0 和 1410065408 之间的整数。", 11, 60.0, 3},
        {"count no number", "60", "3x", "新名", "请输入一个整数。", 11, 60.0, 3},
        {"step empty", "", "5", "新名", "请输入一个数字。", 10, 100.0, 3},
    };
    for (const Case& c : cases) {
        zeltest::ScriptedUi ui;
        CTestDialog dialog;
        dialog.BeginModal();
        dialog.SetDlgItemText(10, c.step);
        dialog.SetDlgItemText(11, c.times);
        dialog.SetDlgItemText(12, c.label);
        // The failure comes back as a value, so its message and control can be checked without a
        // message box.
        auto failure = dialog.ExchangeData(true);
        if (!c.message) {
            EXPECT_FALSE(failure) << c.name;
            EXPECT_EQ(dialog.m_strName, "新名") << c.name;
        } else {
            ASSERT_TRUE(failure) << c.name;
            EXPECT_EQ(failure->message, c.message) << c.name;
            EXPECT_EQ(failure->controlId, c.failingControl) << c.name;
            EXPECT_EQ(dialog.m_strName, "网格") << c.name;
        }
        EXPECT_EQ(dialog.m_dGridStep, c.stepAfter) << c.name;
        EXPECT_EQ(dialog.m_nTimes, c.timesAfter) << c.name;
    }
}

TEST(DialogModel, OkWithRefusedValueShowsMessageAndStaysOpen) {
    zeltest::ScriptedUi ui;
    // Announced before the click, since the message appears while the click is being handled.
    ui->ExpectMessage("请输入一个介于 1 和 1000 之间的数字。");
    CTestDialog dialog;
    dialog.BeginModal();
    ASSERT_TRUE(dialog.TypeText(10, "5000"));
    ASSERT_TRUE(dialog.ClickButton(IDOK));
    EXPECT_TRUE(dialog.IsOpen());
    // The focus goes to the refused control, so the user can correct the value at once.
    EXPECT_EQ(dialog.GetFocus(), 10);

    dialog.TypeText(10, "500");
    dialog.ClickButton(IDOK);
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_EQ(dialog.GetModalResult(), IDOK);
    EXPECT_EQ(dialog.m_dGridStep, 500.0);
}

TEST(DialogModel, UserActionsSendTheirEvents) {
    zeltest::ScriptedUi ui;
    CTestDialog dialog;
    dialog.BeginModal();
    EXPECT_TRUE(dialog.ClickButton(40));
    EXPECT_EQ(dialog.m_statistics, 1);
    EXPECT_TRUE(dialog.SelectItem(30, 1));
    // Picking an entry runs the handler from the constructor, which already sees the new table
    // name.
    EXPECT_EQ(dialog.m_tableChanges, (std::vector<std::string>{"一级分层界限数据"}));
    EXPECT_FALSE(dialog.SelectItem(30, 2));  // no such entry

    dialog.EnableDlgItem(40, false);
    // Disabled and hidden buttons refuse the click, and the counter checked below shows that no
    // handler ran.
    EXPECT_FALSE(dialog.ClickButton(40));
    EXPECT_FALSE(dialog.ClickButton(41));  // hidden
    EXPECT_EQ(dialog.m_statistics, 1);

    EXPECT_TRUE(dialog.ClickButton(13));  // a check box toggles
    EXPECT_EQ(dialog.IsDlgButtonChecked(13), 0);
}

TEST(DialogModel, RadioGroupIsTheRunOfRadioButtons) {
    zeltest::ScriptedUi ui;
    CTestDialog dialog;
    // The member is the position in the group, not a control id: 0, 1 and 2 stand for 20, 21 and
    // 22. Clicking 21 therefore reads back as 1, and it clears 22.
    dialog.m_nMode = 2;
    dialog.BeginModal();
    EXPECT_EQ(dialog.IsDlgButtonChecked(22), 1);
    EXPECT_EQ(dialog.IsDlgButtonChecked(20), 0);
    dialog.ClickButton(21);
    ASSERT_FALSE(dialog.ExchangeData(true));
    EXPECT_EQ(dialog.m_nMode, 1);
    EXPECT_EQ(dialog.IsDlgButtonChecked(22), 0);
}

// Loading a remembered name into a combo selects the first entry beginning with it;
// an editable combo keeps a name that no entry begins with as its text.
TEST(DialogModel, ComboStringExchange) {
    zeltest::ScriptedUi ui;
    CTestDialog dialog;
    // Only the beginning of the second entry. The entry is selected when the dialog opens, and
    // reading back replaces the short name with the whole one.
    dialog.m_strTable = "一级";
    dialog.m_strLayer = "新图层";
    dialog.BeginModal();
    ASSERT_FALSE(dialog.ExchangeData(true));
    EXPECT_EQ(dialog.m_strTable, "一级分层界限数据");
    EXPECT_EQ(dialog.m_strLayer, "新图层");
}

TEST(DialogModel, EveryRunStartsWithFreshControls) {
    zeltest::ScriptedUi ui;
    // Answers for the same dialog are taken in the order given: the first run is cancelled, the
    // second accepted.
    ui->AnswerDialog(9001).Press(IDCANCEL);
    ui->AnswerDialog(9001).Press(IDOK);
    CTestDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // OnInitDialog adds two tables in each run. Controls kept from the first run would make this
    // 4.
    EXPECT_EQ(dialog.ComboBox(30).GetCount(), 2);
}

TEST(DialogModel, ApplyValueByKind) {
    zeltest::ScriptedUi ui;
    CTestDialog dialog;
    dialog.BeginModal();
    struct Case {
        const char* control;
        const char* value;
        bool ok;
    };
    // A radio group takes the caption of one of its buttons, a combo box an entry's text or its
    // index. A list-only box refuses a text that is no entry, while the editable one keeps it.
    const Case cases[] = {
        {"m_dGridStep", "250", true},    {"13", "0", true},         {"13", "maybe", false},
        {"20", "留出空白", true},         {"20", "5", false},        {"m_strTable", "井位数据", true},
        {"m_strTable", "1", true},       {"m_strTable", "无", false}, {"m_strLayer", "新图层", true},
        {"统计", "click", true},          {"41", "click", false},    {"nothing", "1", false},
    };
    // ApplyValue returns the reason for a refusal, so empty text means success.
    for (const Case& c : cases)
        EXPECT_EQ(dialog.ApplyValue(c.control, c.value).empty(), c.ok) << c.control << " " << c.value;
    ASSERT_FALSE(dialog.ExchangeData(true));
    EXPECT_EQ(dialog.m_dGridStep, 250.0);
    EXPECT_EQ(dialog.m_bUseFault, 0);
    EXPECT_EQ(dialog.m_nMode, 2);
    // The later value 1 selected the second entry, and the refused text after it did not disturb
    // that.
    EXPECT_EQ(dialog.m_strTable, "一级分层界限数据");
    EXPECT_EQ(dialog.m_strLayer, "新图层");
    EXPECT_EQ(dialog.m_statistics, 1);
}

}  // namespace

namespace {

// Uses the same template but exchanges two of its fields; controls that are not mentioned take no
// part.
class CFloatDialog : public CDialog {
public:
    CFloatDialog() : CDialog(kTemplate) {}
    float m_fStep = 200.0f;
    std::string m_strName = "旧";
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, 10, m_fStep);
        DDX_Text(pDX, 12, m_strName);
        DDV_MaxChars(pDX, m_strName, 3);
    }
};

// Floats show with the framework's six digits; the length check counts characters, not
// bytes, and a refused text leaves the member as it was.
TEST(DialogModel, FloatTextAndLengthCheck) {
    zeltest::ScriptedUi ui;
    CFloatDialog dialog;
    dialog.m_fStep = 0.1f;
    dialog.BeginModal();
    EXPECT_EQ(dialog.GetDlgItemText(10), "0.1");
    // Three characters but nine bytes in UTF-8, so counting bytes against the limit of 3 would
    // refuse it.
    dialog.SetDlgItemText(12, "三个字");
    EXPECT_FALSE(dialog.ExchangeData(true));
    EXPECT_EQ(dialog.m_strName, "三个字");
    dialog.SetDlgItemText(12, "四个字了");
    auto failure = dialog.ExchangeData(true);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, "请输入不超过 3 个字符。");
    EXPECT_EQ(dialog.m_strName, "三个字");
    // Beyond the largest float, about 3.4e38, so it counts as no number. Control 10 is exchanged
    // first, so this message comes before the one for the name, which is still too long.
    dialog.SetDlgItemText(10, "1e39");
    EXPECT_EQ(dialog.ExchangeData(true)->message, "请输入一个数字。");
}

}  // namespace

namespace {

TEST(EditControl, SelectionCountsCharacters) {
    CEdit edit(6681);
    // Four characters in eight bytes. Positions count characters, so selecting 2 to 3 covers 属 and
    // cannot split it.
    edit.SetWindowText("2+属性");
    EXPECT_EQ(edit.GetTextLength(), 4);
    edit.SetSel(2, 3);
    edit.ReplaceSel("<A>");
    EXPECT_EQ(edit.GetWindowText(), "2+<A>性");
    int start = 0, end = 0;
    edit.GetSel(start, end);
    // After a replacement the caret stands behind the new text: 2 plus the three characters
    // inserted.
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 5);
    // An end of -1 selects up to the end of the text, now six characters.
    edit.SetSel(0, -1);
    edit.GetSel(start, end);
    EXPECT_EQ(end, 6);
    // Positions past the end are pulled back to it, so 9 becomes 6.
    edit.SetSel(9, 12);
    edit.GetSel(start, end);
    EXPECT_EQ(start, 6);
}

constexpr ui::ControlTemplate kFontControls[] = {
    ui::Ctl(6626, ui::ControlKind::FontButton, "标签字体", "m_LabelFont"),
};
const ui::DialogTemplate kFontTemplate{9003, "字体", 0, 0, kFontControls};

TEST(DialogModel, FontButtonClickOffersThePicker) {
    zeltest::ScriptedUi ui;
    QWLOGFONT bold;
    bold.lfWeight = 700;
    // The picker's replies are queued: the first click receives the bold font, the second an empty
    // reply, which means Cancel.
    ui->AnswerFont(bold);
    ui->AnswerFont(std::nullopt);
    CDialog dialog(kFontTemplate);
    dialog.BeginModal();
    EXPECT_TRUE(dialog.ClickButton(6626));
    EXPECT_EQ(dialog.FontButton(6626).GetLogFont().lfWeight, 700);
    EXPECT_TRUE(dialog.ClickButton(6626));
    // Cancelling the picker keeps the font chosen before.
    EXPECT_EQ(dialog.FontButton(6626).GetLogFont().lfWeight, 700);
    EXPECT_EQ(ui->TranscriptOf("font"), (std::vector<std::string>{"font 标签字体 -> " + bold.SaveToString(),
                                                                  "font 标签字体 -> Cancel"}));
}

}  // namespace
