/*
 * Pins down how a combo box searches, sorts, tracks its selection and reports its text. The
 * searches take the index after which to start and wrap round at the end, so -1 covers the list
 * from its first entry while 0 looks at that entry last. Tests build a box with MakeCombo, or
 * directly when they need the editable kind, then check return values and the selection
 * separately, since a failed call may or may not change the selection.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/framework/Exceptions.h"
#include "platform/ui/Controls.h"

namespace {

// The entries go in before the selection is set, because an index is refused while its entry does
// not exist. A selection of -1 means none.
CComboBox MakeCombo(const std::vector<std::string>& items, int selection) {
    CComboBox combo(100);
    for (const auto& item : items) combo.AddString(item);
    combo.SetCurSel(selection);
    return combo;
}

// The dialogs select a remembered name with the search started after the first entry:
// entries two to last, then the first; first prefix match, case-blind; no match keeps the
// selection.
TEST(ComboSearchRule, SelectStringFromIndexZero) {
    struct Case {
        const char* name;
        std::vector<std::string> items;
        int selectionBefore;
        std::string text;
        int selectionAfter;
        int result;
    };
    // With Line and LineA, a search from index 0 first tries entry 1; LineA begins with Line, so
    // the result is 1 although entry 0 is the exact text.
    const Case cases[] = {
        {"name prefix of an earlier entry picks a later one", {"Line", "LineA"}, -1, "Line", 1, 1},
        {"found again without regard to case", {"Line", "LineA"}, -1, "lINE", 1, 1},
        {"first entry reached last", {"Line", "Other"}, -1, "Line", 0, 0},
        {"second entry before the first", {"Sand", "Sand2", "Well"}, -1, "Sand", 1, 1},
        {"no entry begins with it: selection stays", {"A", "B"}, 0, "C", 0, CB_ERR},
        {"no entry and nothing selected", {"A", "B"}, -1, "C", -1, CB_ERR},
        {"empty name begins every entry: the second", {"A", "B", "C"}, -1, "", 1, 1},
        {"empty name with one entry", {"A"}, -1, "", 0, 0},
        {"empty list", {}, -1, "Line", -1, CB_ERR},
        {"longer than every entry", {"Line", "LineA"}, 1, "LineAB", 1, CB_ERR},
        {"Chinese prefix", {"一级分层界限数据", "井位数据", "井位数据2"}, -1, "井位", 1, 1},
        {"Chinese exact entry that is first", {"井位数据", "一级分层界限数据"}, -1, "井位数据", 0, 0},
    };
    for (const Case& c : cases) {
        CComboBox combo = MakeCombo(c.items, c.selectionBefore);
        EXPECT_EQ(combo.SelectString(0, c.text), c.result) << c.name;
        // Checked apart from the result: after CB_ERR the earlier selection must still stand.
        EXPECT_EQ(combo.GetCurSel(), c.selectionAfter) << c.name;
    }
}

TEST(ComboSearchRule, WholeListSearchStartsAtFirstEntry) {
    CComboBox combo = MakeCombo({"Line", "LineA"}, -1);
    EXPECT_EQ(combo.SelectString(-1, "Line"), 0);
    EXPECT_EQ(combo.FindString(1, "line"), 0);  // after the last entry comes the first
}

TEST(ComboBox, FindStringExactIsCaseBlindWholeText) {
    CComboBox combo = MakeCombo({"LineA", "line", "Line"}, -1);
    // LineA at 0 only begins with the text, so the whole-text search passes it and stops at 1.
    // Starting after 1, the next call finds entry 2.
    EXPECT_EQ(combo.FindStringExact(-1, "LINE"), 1);
    EXPECT_EQ(combo.FindStringExact(1, "Line"), 2);
    EXPECT_EQ(combo.FindStringExact(-1, "Lin"), CB_ERR);
}

TEST(ComboBox, SortedListInsertsInCaseBlindOrder) {
    CComboBox combo(100, ui::ControlKind::ComboDropDown);
    combo.SetSorted(true);
    for (const char* code : {"b", "A", "c", "a"}) combo.AddString(code);
    // Texts equal but for case keep their order of arrival: A was added before a, so it stays in
    // front.
    EXPECT_EQ(combo.GetItems(), (std::vector<std::string>{"A", "a", "b", "c"}));
}

TEST(ComboBox, SelectionFollowsInsertAndDelete) {
    CComboBox combo = MakeCombo({"A", "B", "C"}, 1);
    // The selection sticks to the entry B, not to its index: inserting before it moves 1 to 2 and
    // deleting that entry moves it back. Deleting B itself leaves nothing selected.
    combo.InsertString(0, "Z");
    EXPECT_EQ(combo.GetCurSel(), 2);
    combo.DeleteString(0);
    EXPECT_EQ(combo.GetCurSel(), 1);
    combo.DeleteString(1);
    EXPECT_EQ(combo.GetCurSel(), -1);
    EXPECT_EQ(combo.DeleteString(5), CB_ERR);
}

TEST(ComboBox, TextOfListAndEditableKinds) {
    CComboBox list = MakeCombo({"A", "B"}, 1);
    // A list-only box ignores typed text and shows its selected entry.
    list.SetWindowText("typed");
    EXPECT_EQ(list.GetWindowText(), "B");
    // An index past the end does more than fail: it also clears the selection, so the text becomes
    // empty.
    EXPECT_EQ(list.SetCurSel(7), CB_ERR);
    EXPECT_EQ(list.GetWindowText(), "");

    CComboBox editable(101, ui::ControlKind::ComboDropDown);
    editable.AddString("Sand");
    editable.SetWindowText("NewLayer");
    EXPECT_EQ(editable.GetWindowText(), "NewLayer");
    editable.SetCurSel(0);
    EXPECT_EQ(editable.GetWindowText(), "Sand");
}

TEST(ComboBox, EntryOutsideTheListRaises) {
    CComboBox combo = MakeCombo({"A"}, -1);
    EXPECT_EQ(combo.GetLBText(0), "A");
    // A bad index raises here, unlike DeleteString and SetCurSel, which return CB_ERR.
    EXPECT_THROW(combo.GetLBText(1), CInvalidArgException);
    EXPECT_THROW(combo.GetLBText(-1), CInvalidArgException);
}

}  // namespace
