/*
 * Checks the dialog templates at two levels. The first tests read the template data directly: the
 * set of identifiers, captions, and control kinds and flags. The later ones build CDialog models
 * from templates and drive them through BeginModal, value entry, clicks and data exchange, or
 * compare a template's text description. Expected values are written out as literals here, so a
 * change to a template's identifiers or captions has to be matched in these tables.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/framework/Exceptions.h"
#include "platform/ui/Dialog.h"
#include "resources/DialogTemplates.h"
#include "tests/support/ScriptedUi.h"

namespace {

using K = ui::ControlKind;

TEST(DialogTemplates, EveryDialogHasItsCaption) {
    struct Case {
        int id;
        const char* caption;
        const char* okCaption;
    };
    const Case cases[] = {
        {6503, "属性计算公式编辑", "计算"}, {6504, "追踪等值线", "确定"},     {6505, "生成油水分布图", "确定"},
        {6506, "生成连通分布图选项", "确定"}, {6507, "生成连通分布图", "确定"}, {6508, "批量成图", "运行"},
        {6509, "生成沉积相图", "确定"},       {6510, "生成区划图或等值线图", "确定"}, {6511, "虚拟井显示设置", "确定"},
        {6513, "等值线追踪设置", "确定"},     {6514, "构建三角网", "确定"},     {6515, "等值线插值", "确定"},
        {6516, "生成等值线和填充", "确定"},
    };
    std::set<int> listed;
    for (const auto& t : res::AllDialogTemplates()) listed.insert(t.id);
    // Comparing whole sets catches a missing template as well as an extra one. 6501 appears only
    // here, so its captions are not compared below.
    EXPECT_EQ(listed, (std::set<int>{6501, 6503, 6504, 6505, 6506, 6507, 6508, 6509, 6510, 6511, 6513, 6514, 6515, 6516}));
    for (const Case& c : cases) {
        const ui::DialogTemplate& t = res::GetDialogTemplate(c.id);
        EXPECT_EQ(t.caption, c.caption) << c.id;
        const ui::ControlTemplate* ok = t.FindControl(IDOK);
        const ui::ControlTemplate* cancel = t.FindControl(IDCANCEL);
        // Both pointers are dereferenced next, so a missing button has to end the test here.
        ASSERT_TRUE(ok && cancel) << c.id;
        EXPECT_EQ(ok->caption, c.okCaption) << c.id;
        EXPECT_EQ(cancel->caption, "取消") << c.id;
    }
    // 6512 is a gap inside the identifier range; its lookup has to throw.
    EXPECT_THROW(res::GetDialogTemplate(6512), CInvalidArgException);
}

TEST(DialogTemplates, ControlIdentifiersAreUniqueWithinADialog) {
    for (const auto& t : res::AllDialogTemplates()) {
        // Starts empty for each dialog, since different dialogs may reuse an identifier, as 6509
        // and 6510 do with 6584.
        std::set<int> seen;
        for (const auto& c : t.controls) {
            // Static controls share this one identifier, so repeats of it are allowed.
            if (c.id == ui::IDC_STATIC) continue;
            EXPECT_TRUE(seen.insert(c.id).second) << "dialog " << t.id << " control " << c.id;
        }
    }
}

TEST(DialogTemplates, KindsAndVisibilityOfNamedControls) {
    struct Case {
        int dialog;
        int control;
        K kind;
        bool visible;
    };
    // Rows are keyed by dialog and control together: 6584 is a ComboDropList in 6509 but a
    // ComboDropDown in 6510.
    const Case cases[] = {
        {6504, 6579, K::Grid, true},          {6504, 6519, K::Edit, true},         {6504, 6515, K::Edit, false},
        {6504, 6506, K::ComboDropList, false}, {6504, 6626, K::FontButton, false}, {6504, 6633, K::CheckBox, false},
        {6513, 6552, K::ComboDropDown, true}, {6513, 6683, K::ReadOnlyEdit, true}, {6509, 6534, K::CheckBox, false},
        {6509, 6584, K::ComboDropList, true}, {6510, 6584, K::ComboDropDown, true}, {6510, 6622, K::RadioButton, true},
        {6505, 6538, K::CheckBox, false},     {6506, 6612, K::CheckBox, false},     {6508, 6596, K::FontButton, true},
        {6503, 6681, K::Edit, true},          {6511, 6623, K::Edit, true},          {6514, 6531, K::Edit, true},
    };
    for (const Case& c : cases) {
        const ui::ControlTemplate* t = res::GetDialogTemplate(c.dialog).FindControl(c.control);
        ASSERT_TRUE(t) << c.dialog << "/" << c.control;
        EXPECT_EQ(t->kind, c.kind) << c.dialog << "/" << c.control;
        EXPECT_EQ(t->visible, c.visible) << c.dialog << "/" << c.control;
    }
    // Enabled is separate from visible: the table above expects this same control to be visible.
    EXPECT_FALSE(res::GetDialogTemplate(6514).FindControl(6531)->enabled);
    EXPECT_TRUE(res::GetDialogTemplate(6509).FindControl(6687)->sorted);
}

// A dialog model made by identifier gets the template's controls; answers address them by
// identifier, member name or label, and cannot reach what the user cannot see.
TEST(DialogTemplates, DialogModelsBuildFromTheInstalledTemplates) {
    zeltest::ScriptedUi ui;
    res::InstallDialogTemplates();
    CDialog dialog(res::IDD_STEP_VALUE);
    dialog.BeginModal();
    EXPECT_EQ(dialog.GetWindowText(), "追踪等值线");
    EXPECT_EQ(dialog.FindControlId("m_dGridStep"), 6519);
    EXPECT_EQ(dialog.FindControlId("网格步长:"), 6519);
    EXPECT_EQ(dialog.GetDlgItemText(6502), "生成等间隔序列");
    // An empty result means the value was accepted; a refusal returns the reason as text, as the
    // hidden field on the next line shows.
    EXPECT_TRUE(dialog.ApplyValue("m_dGridStep", "50").empty());
    EXPECT_EQ(dialog.ApplyValue("m_dStartValue", "1"), "control \"m_dStartValue (起始值)\" is hidden");
}

TEST(DialogTemplates, DescriptionListsAddressableControls) {
    // The full text is compared, so control order, indentation and the final newline all count.
    EXPECT_EQ(ui::DescribeTemplate(res::GetDialogTemplate(res::IDD_VIRTUAL_WELL_DISPLAY)),
              "6511 \"虚拟井显示设置\"\n"
              "  6623 edit \"圆半径(mm)\"\n"
              "  1 button \"确定\"\n"
              "  2 button \"取消\"\n");
    std::string stepValue = ui::DescribeTemplate(res::GetDialogTemplate(res::IDD_STEP_VALUE));
    EXPECT_NE(stepValue.find("  6515 edit \"起始值\" m_dStartValue (hidden)\n"), std::string::npos);
}

TEST(DialogTemplates, RadioGroupsExchangeAsOneValue) {
    zeltest::ScriptedUi ui;
    struct Case {
        int dialog;
        int first;
        int chosen;
        int expected;
    };
    // The expected value is the zero-based position within the group that starts at `first`, not a
    // difference of identifiers: 6620 in the group at 6613 gives 2, not 7.
    const Case cases[] = {{6510, 6613, 6620, 2}, {6510, 6618, 6621, 1}, {6509, 6613, 6619, 1}};
    for (const Case& c : cases) {
        CDialog dialog(res::GetDialogTemplate(c.dialog));
        dialog.BeginModal();
        ASSERT_TRUE(dialog.ClickButton(c.chosen));
        // Starts at -1, which no case expects, so an exchange that writes nothing fails.
        int value = -1;
        // True selects the direction from the controls into the variable.
        CDataExchange dx(&dialog, true);
        DDX_Radio(&dx, c.first, value);
        EXPECT_EQ(value, c.expected) << c.dialog << "/" << c.first;
    }
}

}  // namespace
