// The batch entry list: insertion, deletion with the selection rule, steps of the selected
// entry, and the bad indices that must raise rather than grow or corrupt the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operations/MutiContourPara.h"
#include "platform/framework/Exceptions.h"

namespace {

// A list of entries named "0", "1", ... so that order can be read back.
void Fill(CMutiContourParaManager& list, int count) {
    // InsertOnePara(-1) appends and selects the new entry, so GetSelPara() on the next line is the
    // one just made. After Fill(list, 3) the last entry, index 2, stays selected; tests that need
    // another selection must set it themselves.
    for (int i = 0; i < count; ++i) {
        list.InsertOnePara(-1);
        list.GetSelPara()->strMapName = std::to_string(i);
    }
}

// Joins the names without a separator, so the tests keep them to one character: "a0c1b" can only
// mean five entries in that order.
std::string Names(const CMutiContourParaManager& list) {
    std::string names;
    for (int i = 0; i < list.GetParaCount(); ++i) names += list.GetOnePara(i)->strMapName;
    return names;
}

// An empty step is written as "_" so that it still shows its place; otherwise a step without text
// would look the same as no step.
std::string StepTexts(const MutiContourSinglePara& para) {
    std::string texts;
    for (const ONE_STEP_VALUE& s : para.StepValues) texts += s.strValue.empty() ? "_" : s.strValue;
    return texts;
}

// Reading out of range gives a null pointer here, whereas inserting or deleting at a bad index
// raises.
TEST(BatchParaList, NewListIsEmptyWithNothingSelected) {
    CMutiContourParaManager list;
    EXPECT_EQ(list.GetParaCount(), 0);
    EXPECT_EQ(list.GetSelIndex(), -1);
    EXPECT_EQ(list.GetSelPara(), nullptr);
    EXPECT_EQ(list.GetOnePara(0), nullptr);
}

TEST(BatchParaList, NewEntryHasTheDefaultsAndIsSelected) {
    CMutiContourParaManager list;
    list.InsertOnePara(-1);
    ASSERT_EQ(list.GetParaCount(), 1);
    ASSERT_EQ(list.GetSelIndex(), 0);
    const MutiContourSinglePara& p = *list.GetSelPara();
    EXPECT_EQ(p.iDecimals, 1);
    EXPECT_EQ(p.strNullValue, "-999.99");
    EXPECT_EQ(p.strSubValue, "0");
    EXPECT_EQ(p.fStartValue, 0.0f);
    EXPECT_EQ(p.fStopValue, 0.0f);
    EXPECT_EQ(p.fInterval, 1.0f);
    EXPECT_EQ(p.LabelFont, QWLOGFONT{});
    EXPECT_EQ(p.iBeginPos, 0);
    EXPECT_EQ(p.iInterval, 5);
    EXPECT_TRUE(p.StepValues.empty());
    // The contour map needs a positive grid step even before the dialog writes one.
    EXPECT_GT(p.fGridStep, 0.0f);
}

// The list goes from "01" to "a01", then "a01b", then "a0c1b". Index 3 is accepted because it
// equals the count at that moment, and the entry that stood at the given index moves up by one.
TEST(BatchParaList, InsertAppendsOrInsertsAtTheIndexAndSelectsIt) {
    CMutiContourParaManager list;
    Fill(list, 2);  // "01"
    list.InsertOnePara(0);
    list.GetSelPara()->strMapName = "a";
    EXPECT_EQ(list.GetSelIndex(), 0);
    list.InsertOnePara(3);  // at the count: the end
    list.GetSelPara()->strMapName = "b";
    EXPECT_EQ(list.GetSelIndex(), 3);
    list.InsertOnePara(2);
    list.GetSelPara()->strMapName = "c";
    EXPECT_EQ(list.GetSelIndex(), 2);
    EXPECT_EQ(Names(list), "a0c1b");
}

// With two entries, 2 is the highest index that may be inserted at. Entry 0 is selected
// beforehand, so a selection moved before the index was checked would show up in the last line.
TEST(BatchParaList, InsertPastTheEndIsRefusedAndChangesNothing) {
    CMutiContourParaManager list;
    Fill(list, 2);
    list.SelectOnePara(0);
    EXPECT_THROW(list.InsertOnePara(3), CInvalidArgException);
    EXPECT_EQ(Names(list), "01");
    EXPECT_EQ(list.GetSelIndex(), 0);
}

// Forty insertions at the front push the held entry from index 1 to 41. Comparing pointers shows
// that the object itself stayed put; storage that moved its entries while growing would leave the
// host with a dangling pointer.
TEST(BatchParaList, EntriesKeepTheirAddressWhenOthersAreInserted) {
    // The host holds an entry while the batch tool runs on it.
    CMutiContourParaManager list;
    Fill(list, 2);
    MutiContourSinglePara* held = list.GetOnePara(1);
    for (int i = 0; i < 40; ++i) list.InsertOnePara(0);
    EXPECT_EQ(list.GetOnePara(41), held);
    EXPECT_EQ(held->strMapName, "1");
}

// The selection afterwards depends on the removed index and not on the earlier selection: it goes
// to the entry now at that index, or to the new last one if there is none. Removing 2 of three
// gives 1, removing 1 of three gives 1, and an emptied list gives -1.
TEST(BatchParaList, DeleteMovesTheSelectionByTheRule) {
    struct Case {
        const char* name;
        int count;
        int selected;
        int removed;
        const char* namesAfter;
        int selectedAfter;
    };
    const Case cases[] = {
        {"last of three while selected", 3, 2, 2, "01", 1},
        {"only entry", 1, 0, 0, "", -1},
        {"middle: the same index", 3, 0, 1, "02", 1},
        {"first while the last is selected", 3, 2, 0, "12", 0},
        {"with nothing selected", 3, -1, 1, "02", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMutiContourParaManager list;
        Fill(list, c.count);
        // Needed because Fill leaves the last entry selected; -1 clears that for the case with
        // nothing selected.
        list.SelectOnePara(c.selected);
        list.DelOnePara(c.removed);
        EXPECT_EQ(Names(list), c.namesAfter);
        EXPECT_EQ(list.GetSelIndex(), c.selectedAfter);
    }
}

TEST(BatchParaList, BadIndicesRaiseInvalidArgument) {
    CMutiContourParaManager list;
    Fill(list, 2);
    EXPECT_THROW(list.DelOnePara(-1), CInvalidArgException);
    EXPECT_THROW(list.DelOnePara(2), CInvalidArgException);
    // The index must be rejected before the file matters, as there is no entry to write from or
    // read into.
    EXPECT_THROW(list.SaveOnePara(2, "/nonexistent/x.txt"), CInvalidArgException);
    EXPECT_THROW(list.ReadOnePara(-1, "/nonexistent/x.txt"), CInvalidArgException);
    EXPECT_EQ(Names(list), "01");
}

TEST(BatchParaList, SelectOutsideTheListSelectsNone) {
    CMutiContourParaManager list;
    Fill(list, 2);
    for (int index : {-1, 2, -7, 100}) {
        // Selecting a valid entry first makes sure that the -1 below comes from the index under
        // test and not from the previous round.
        list.SelectOnePara(1);
        list.SelectOnePara(index);
        EXPECT_EQ(list.GetSelIndex(), -1) << index;
        EXPECT_EQ(list.GetSelPara(), nullptr);
    }
    list.SelectOnePara(1);
    EXPECT_EQ(list.GetSelPara(), list.GetOnePara(1));
}

// The steps grow as "a", "ba", "ba_", "bca_". The second entry stays without steps, which shows
// that the selection decides where a step goes.
TEST(BatchParaList, StepsGoIntoTheSelectedEntry) {
    CMutiContourParaManager list;
    Fill(list, 2);
    list.SelectOnePara(0);
    list.InsertOneParaStep(-1);
    list.GetSelPara()->StepValues[0].strValue = "a";
    list.InsertOneParaStep(0);
    list.GetSelPara()->StepValues[0].strValue = "b";
    list.InsertOneParaStep(2);  // at the step count: the end
    list.InsertOneParaStep(1);
    list.GetSelPara()->StepValues[1].strValue = "c";
    EXPECT_EQ(StepTexts(*list.GetOnePara(0)), "bca_");
    EXPECT_TRUE(list.GetOnePara(1)->StepValues.empty());

    list.DelOneParaStep(1);
    EXPECT_EQ(StepTexts(*list.GetOnePara(0)), "ba_");
    // Three steps are left, so deletion accepts 0 to 2 and insertion could still go up to 3, the
    // end. That is why 3 is refused here but 4 is used for the insertion below.
    EXPECT_THROW(list.DelOneParaStep(3), CInvalidArgException);
    EXPECT_THROW(list.DelOneParaStep(-1), CInvalidArgException);
    EXPECT_THROW(list.InsertOneParaStep(4), CInvalidArgException);
    EXPECT_EQ(StepTexts(*list.GetOnePara(0)), "ba_");
}

TEST(BatchParaList, NewStepHasTheStyleLibraryDefaults) {
    CMutiContourParaManager list;
    list.InsertOnePara(-1);
    list.InsertOneParaStep(-1);
    const ONE_STEP_VALUE& s = list.GetSelPara()->StepValues[0];
    EXPECT_EQ(s.strValue, "");
    EXPECT_EQ(s.LogPen, QWLOGPEN{});
    EXPECT_EQ(s.LogBrush, QWLOGBRUSH{});
}

// Covers two ways of having no target: an empty list, and a list with an entry whose selection was
// cleared.
TEST(BatchParaList, StepOperationsNeedASelectedEntry) {
    CMutiContourParaManager list;
    EXPECT_THROW(list.InsertOneParaStep(-1), CInvalidArgException);
    Fill(list, 1);
    list.SelectOnePara(-1);
    EXPECT_THROW(list.InsertOneParaStep(-1), CInvalidArgException);
    EXPECT_THROW(list.DelOneParaStep(0), CInvalidArgException);
}

TEST(BatchParaList, ClearEmptiesAndSelectsNone) {
    CMutiContourParaManager list;
    Fill(list, 3);
    list.ClearParas();
    EXPECT_EQ(list.GetParaCount(), 0);
    EXPECT_EQ(list.GetSelIndex(), -1);
    // Inserting again shows that the cleared list is still usable and counts from 0.
    list.InsertOnePara(-1);
    EXPECT_EQ(list.GetSelIndex(), 0);
}

}  // namespace
