/*
 * Follows the process-wide scattered data options through attach, save and detach. Attaching loads
 * them from the options file and reports success even when the file is absent, damaged or a
 * folder; the defaults then stay. Saving does report failure. The options are a static member, so
 * a simulated new start has to reset them as well as calling Restart.
 */
#include "model/LibraryStartup.h"

#include <gtest/gtest.h>

#include "tests/model/options/OptionsFixture.h"

namespace {

class LibraryStartupTest : public OptionsTest {};

TEST_F(LibraryStartupTest, WithoutAnOptionsFileTheDefaultsStay) {
    EXPECT_EQ(LibraryAttach(), 1);
    EXPECT_EQ(CScatteredData::m_option.strTraceFaciesLineLayer, "FaciesLine");
    EXPECT_EQ(CScatteredData::m_option.dCircleRadius, 100.0);
    EXPECT_FALSE(std::filesystem::exists(GetOptionsFilePath()));  // start-up writes nothing
    EXPECT_EQ(LibraryDetach(), 1);
}

TEST_F(LibraryStartupTest, SavedOptionsComeBackAtTheNextStart) {
    CScatteredData::m_option.strTraceRegionDataName = "分层数据.有效厚度";
    CScatteredData::m_option.dCircleRadius = 250.0;
    CScatteredData::m_option.bClearLineLayer = 0;
    ASSERT_EQ(SaveLibraryOption(), 1);
    LibraryDetach();

    Restart();
    // Restart does not touch this static member. Left alone, the old values would hide a failed
    // load.
    CScatteredData::m_option = CScatteredDataOption();
    EXPECT_EQ(LibraryAttach(), 1);
    EXPECT_EQ(CScatteredData::m_option.strTraceRegionDataName, "分层数据.有效厚度");
    EXPECT_EQ(CScatteredData::m_option.dCircleRadius, 250.0);
    EXPECT_EQ(CScatteredData::m_option.bClearLineLayer, 1);  // not carried by the options file
}

TEST_F(LibraryStartupTest, ADamagedOptionsFileKeepsTheDefaults) {
    // The first text holds a radius of 5 before the cut, yet 100.0 is expected: nothing is taken
    // from a document that does not parse as a whole. The third parses, but its number does not.
    const char* files[] = {
        "<Config><ScatteredDataOption CircleRadius=\"5\"><TraceFacies",  // cut short
        "\xFF\xFE garbage",
        "<Config><ScatteredDataOption CircleRadius=\"lots\"/></Config>",  // unreadable number
    };
    for (const char* bytes : files) {
        Restart();
        CScatteredData::m_option = CScatteredDataOption();
        TempFolder::Write(GetOptionsFilePath(), bytes);
        EXPECT_EQ(LibraryAttach(), 1);
        EXPECT_EQ(CScatteredData::m_option.dCircleRadius, 100.0) << bytes;
        EXPECT_EQ(CScatteredData::m_option.strTraceFaciesPolygonLayer, "FaciesPolygon");
    }
}

TEST_F(LibraryStartupTest, AFolderWhereTheFileShouldBeDoesNotStopTheStart) {
    // Creates a directory under the file's own name, so the path exists but can be neither read
    // nor written as a file.
    std::filesystem::create_directories(GetOptionsFilePath());
    EXPECT_EQ(LibraryAttach(), 1);
    EXPECT_EQ(CScatteredData::m_option.dCircleRadius, 100.0);
    EXPECT_EQ(SaveLibraryOption(), 0);
    EXPECT_FALSE(CScatteredData::m_option.GetLastError().empty());
}

TEST_F(LibraryStartupTest, SavingOverADamagedFileKeepsACopyOfIt) {
    TempFolder::Write(GetOptionsFilePath(), "<Config><ContourConfig dGridStep=");
    LibraryAttach();
    ASSERT_EQ(SaveLibraryOption(), 1);
    // The damaged bytes are kept under the full file name with .bad added, and must match what was
    // there before the save.
    std::filesystem::path bad = GetOptionsFilePath();
    bad += ".bad";
    EXPECT_EQ(TempFolder::Read(bad), "<Config><ContourConfig dGridStep=");
}

}  // namespace
