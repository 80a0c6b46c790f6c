/*
 * Creates a demo project in a temp folder, checks its files, layers and well count, and opens it
 * again from disk. A second test asks for projects whose map or database is absent and expects an
 * exception. The well database sits in a shared instance that making a project fills.
 */
#include <gtest/gtest.h>

#include "host/HostProject.h"
#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapObject.h"
#include "platform/welldb/WellDataManager.h"
#include "tests/support/TempFolder.h"

TEST(HostProject, DemoProjectHoldsTheFieldOnItsLayersAndReopens) {
    TempFolder dir;
    host::Project p = host::CreateDemoProject(dir.Path());
    ASSERT_TRUE(std::filesystem::exists(dir / "field.map"));
    ASSERT_TRUE(std::filesystem::exists(dir / "field.db"));
    CQWMap* map = p.map->GetActiveMap();
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->GetLayer("Boundary"), nullptr);
    ASSERT_NE(map->GetLayer("Fault"), nullptr);
    ASSERT_NE(map->GetLayer("Well"), nullptr);
    EXPECT_EQ(map->GetLayer("Boundary")->GetObjectCount(), 1);
    EXPECT_GT(map->GetLayer("Fault")->GetObjectCount(), 0);

    // The count comes from the database, so the well layer is checked against its source and not a
    // fixed number.
    const int wells = CWellDataManager::Instance()->GetWellPosition()->GetRecordCount();
    EXPECT_EQ(map->GetLayer("Well")->GetObjectCount(), wells);
    CQWObject* first = map->GetLayer("Well")->GetObjectG(0);
    EXPECT_EQ(first->GetTypeName(), "井位");

    host::Project again = host::OpenProject(dir / "field.map");
    EXPECT_EQ(again.map->GetActiveMap()->GetLayer("Well")->GetObjectCount(), wells);
    // Drops the shared wells before the temp folder goes.
    CWellDataManager::ResetInstance();
}

TEST(HostProject, MissingFilesAreNamedAndNothingIsMade) {
    TempFolder dir;
    try {
        host::OpenProject(dir / "none.map");
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_NE(e.GetErrorMessage().find("none.map"), std::string::npos);
    }
    // The map exists here, so only the absent database can be the reason, and opening must not
    // create it.
    TempFolder::Write(dir / "only.map", "{}");
    EXPECT_THROW(host::OpenProject(dir / "only.map"), CFileException);  // no only.db beside it
    EXPECT_FALSE(std::filesystem::exists(dir / "only.db"));
}
