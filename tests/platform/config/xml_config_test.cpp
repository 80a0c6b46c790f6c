/*
 * Follows configuration documents from the shared factory through edits in memory to Save, Reload
 * and Reset. Calls that get an element create it when it is missing, while calls that find one
 * leave the document as it is. Save writes at once unless saves are held, in which case SaveHeld
 * writes them later. Reload and Reset make older element handles invalid, which ValidateXMLNode
 * reports. The work path, with its order of host setting and environment, is tested here too.
 */
#include "platform/config/XmlConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/config/WorkPath.h"
#include "tests/support/TempFolder.h"

using namespace XML;

namespace {

// The factory serves the whole process, so it is emptied before and after each test; otherwise a
// document from one test could turn up in the next. TearDown runs while `dir` still exists.
class XmlConfigTest : public ::testing::Test {
protected:
    void SetUp() override { CzelXmlConfigerFactory::GetInstance()->Reset(); }
    void TearDown() override { CzelXmlConfigerFactory::GetInstance()->Reset(); }

    std::shared_ptr<CzelXmlConfiger> Doc(const std::filesystem::path& p) {
        return CzelXmlConfigerFactory::GetInstance()->GetConfigerPtr(p);
    }
    TempFolder dir;
};

TEST_F(XmlConfigTest, SamePathGivesTheSameDocument) {
    auto a = Doc(dir / "Config/ZELMap.xml");
    // The detour through ".." spells the same file differently, so the factory has to bring paths
    // to one form before comparing them.
    auto b = Doc(dir.Path() / "Config" / ".." / "Config" / "ZELMap.xml");
    auto c = Doc(dir / "Config/Other.xml");
    // Compares pointers, not contents: two separate documents for one file would overwrite each
    // other's changes on Save.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    a->getXMLElementPtr("S")->SetAttribute("k", "v");
    EXPECT_EQ(b->FindXMLElementPtr("S")->GetAttribute("k"), "v");
}

TEST_F(XmlConfigTest, ReadersFindOnlyWritersCreate) {
    auto doc = Doc(dir / "x.xml");
    EXPECT_FALSE(ValidateXMLNode(doc->FindXMLElementPtr("Section")));
    XMLElementPtr section = doc->getXMLElementPtr("Section");
    ASSERT_TRUE(ValidateXMLNode(section));
    // The same lookup failed three lines earlier, so it was the writer's call that made the
    // section.
    EXPECT_TRUE(ValidateXMLNode(doc->FindXMLElementPtr("Section")));

    EXPECT_FALSE(ValidateXMLNode(XML_FindNode(section, "Child")));
    XMLElementPtr child = XML_GetNode(section, "Child", -1);
    ASSERT_TRUE(ValidateXMLNode(child));
    EXPECT_EQ(child->GetName(), "Child");
    EXPECT_TRUE(ValidateXMLNode(XML_FindNode(section, "Child")));
    // A second find-or-create gives the same element, not a new one.
    XML_GetNode(section, "Child", -1)->SetAttribute("a", "1");
    EXPECT_EQ(child->GetAttribute("a"), "1");
    EXPECT_EQ(section->GetChildCount(), 1);

    EXPECT_FALSE(ValidateXMLNode(XML_GetNode(nullptr, "Child", -1)));
    EXPECT_FALSE(ValidateXMLNode(XML_GetNode(section, nullptr, -1)));
    // The section has one child, and an index of 1 neither finds a second nor creates it; -1 above
    // is the find-or-create form.
    EXPECT_FALSE(ValidateXMLNode(XML_GetNode(section, "Child", 1)));
}

TEST_F(XmlConfigTest, AttributesExistOrNot) {
    XMLElementPtr s = Doc(dir / "x.xml")->getXMLElementPtr("S");
    EXPECT_FALSE(s->HasAttribute("a"));
    // A missing attribute and an empty one are different answers: nullopt here, "" after the
    // attribute is set below.
    EXPECT_EQ(s->GetAttribute("a"), std::nullopt);
    ASSERT_TRUE(s->SetAttribute("a", ""));
    EXPECT_TRUE(s->HasAttribute("a"));
    EXPECT_EQ(s->GetAttribute("a"), "");
    s->SetAttribute("a", "second");
    EXPECT_EQ(s->GetAttribute("a"), "second");
    // Setting an attribute twice replaces its value and leaves a single name.
    EXPECT_EQ(s->GetAttributeNames(), std::vector<std::string>{"a"});
    EXPECT_TRUE(s->RemoveAttribute("a"));
    EXPECT_FALSE(s->HasAttribute("a"));
}

TEST_F(XmlConfigTest, NothingReachesTheDiskBeforeSave) {
    const auto path = dir / "Config/ZELMap.xml";
    auto doc = Doc(path);
    doc->getXMLElementPtr("S")->SetAttribute("k", "v");
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_TRUE(doc->Save()) << doc->GetLastError();
    EXPECT_TRUE(std::filesystem::exists(path));
    // No temporary file is left beside it.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(path.parent_path())) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST_F(XmlConfigTest, SavedTextsReadBackAfterReload) {
    // These texts need care in an XML attribute: quotes and angle brackets would end or break it,
    // and a parser turns a raw line break or tab into a space unless it was written as a character
    // reference.
    const char* texts[] = {"", "plain", "等值线 颜色", "a\"b'c<d>&e", "  leading and trailing  ", "line1\nline2",
                           "tab\there"};
    const auto path = dir / "Config/ZELMap.xml";
    {
        auto doc = Doc(path);
        XMLElementPtr s = doc->getXMLElementPtr("Section");
        for (std::size_t i = 0; i < std::size(texts); ++i) s->SetAttribute("a" + std::to_string(i), texts[i]);
        XML_GetNode(s, "中文子项", -1)->SetAttribute("名字", "值");
        ASSERT_TRUE(doc->Save()) << doc->GetLastError();
    }
    // Without this the factory would return the document still in memory, and the file would never
    // be read.
    CzelXmlConfigerFactory::GetInstance()->Reset();
    auto doc = Doc(path);
    EXPECT_FALSE(doc->IsDamaged());
    XMLElementPtr s = doc->FindXMLElementPtr("Section");
    ASSERT_TRUE(ValidateXMLNode(s));
    for (std::size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(s->GetAttribute("a" + std::to_string(i)), texts[i]) << i;
    EXPECT_EQ(XML_FindNode(s, "中文子项")->GetAttribute("名字"), "值");
}

TEST_F(XmlConfigTest, ReloadDropsUnsavedChangesAndOldHandles) {
    const auto path = dir / "x.xml";
    auto doc = Doc(path);
    doc->getXMLElementPtr("S")->SetAttribute("k", "saved");
    ASSERT_TRUE(doc->Save());
    // Taken before the reload and kept across it. Afterwards the handle is no longer valid:
    // writing through it returns false and does not touch the saved value.
    XMLElementPtr old = doc->getXMLElementPtr("S");
    old->SetAttribute("k", "unsaved");
    ASSERT_TRUE(doc->Reload());
    EXPECT_FALSE(ValidateXMLNode(old));
    EXPECT_FALSE(old->SetAttribute("k", "lost"));
    EXPECT_EQ(doc->FindXMLElementPtr("S")->GetAttribute("k"), "saved");
}

TEST_F(XmlConfigTest, ForgottenDocumentsInvalidateTheirHandles) {
    // The test keeps no pointer to the document itself, just the element handle. Using the handle
    // after Reset gives a plain "no".
    XMLElementPtr s = Doc(dir / "x.xml")->getXMLElementPtr("S");
    CzelXmlConfigerFactory::GetInstance()->Reset();
    EXPECT_FALSE(ValidateXMLNode(s));
    EXPECT_FALSE(s->HasAttribute("k"));
}

TEST_F(XmlConfigTest, DamagedFileIsKeptWhenReplaced) {
    struct Case {
        const char* name;
        const char* bytes;
    };
    const Case cases[] = {
        {"cut short", "<Config><S k=\"v\""},
        {"not xml", "\x01\x02 binary"},
        {"empty", ""},
        {"only a declaration", "<?xml version=\"1.0\"?>"},
    };
    for (const Case& c : cases) {
        // Each case uses the same path, so the document of the previous case has to be forgotten
        // before the new bytes can be read.
        CzelXmlConfigerFactory::GetInstance()->Reset();
        const auto path = dir / "Config/ZELMap.xml";
        TempFolder::Write(path, c.bytes);
        auto doc = Doc(path);
        EXPECT_TRUE(doc->IsDamaged()) << c.name;
        EXPECT_FALSE(doc->GetLastError().empty()) << c.name;
        EXPECT_FALSE(ValidateXMLNode(doc->FindXMLElementPtr("S"))) << c.name;
        // A damaged file still gives a document that can be edited; it starts without the old
        // sections.
        doc->getXMLElementPtr("New")->SetAttribute("k", "v");
        ASSERT_TRUE(doc->Save()) << c.name << doc->GetLastError();
        // The unreadable bytes are moved beside the new file unchanged, so that a user can still
        // recover settings from them.
        EXPECT_EQ(TempFolder::Read(dir / "Config/ZELMap.xml.bad"), c.bytes) << c.name;
        // The successful save ends the damaged state, since the file on disk is now well formed.
        EXPECT_FALSE(doc->IsDamaged());
        ASSERT_TRUE(doc->Reload());
        EXPECT_EQ(doc->FindXMLElementPtr("New")->GetAttribute("k"), "v") << c.name;
    }
}

TEST_F(XmlConfigTest, FailedSaveReportsAndKeepsTheOldFile) {
    // The parent "folder" is a file, so neither the folder nor the temporary file can be made.
    TempFolder::Write(dir / "blocker", "x");
    auto doc = Doc(dir / "blocker/ZELMap.xml");
    doc->getXMLElementPtr("S")->SetAttribute("k", "v");
    EXPECT_FALSE(doc->Save());
    EXPECT_FALSE(doc->GetLastError().empty());
    EXPECT_EQ(TempFolder::Read(dir / "blocker"), "x");
}

TEST_F(XmlConfigTest, OtherRootNamesAreKept) {
    const auto path = dir / "x.xml";
    TempFolder::Write(path, "<?xml version=\"1.0\"?><Settings><S k=\"v\"/></Settings>");
    auto doc = Doc(path);
    EXPECT_EQ(doc->FindXMLElementPtr("S")->GetAttribute("k"), "v");
    // Adds a section first, so the root name is checked on a document that has been edited and not
    // just read.
    doc->getXMLElementPtr("T");
    EXPECT_NE(doc->ToString().find("<Settings>"), std::string::npos);
}

TEST(WorkPath, HostSettingWinsOverTheEnvironment) {
    ::setenv("ZELMAP_WORK_PATH", "/tmp/from-env", 1);
    // An empty path means that the host has set nothing. It clears a setting left by earlier code,
    // so that the environment counts.
    AfxSetWorkPath({});
    EXPECT_EQ(AfxGetWorkPath(), std::filesystem::path("/tmp/from-env"));
    AfxSetWorkPath("/tmp/from-host");
    EXPECT_EQ(AfxGetWorkPath(), std::filesystem::path("/tmp/from-host"));
    AfxSetWorkPath({});
    ::unsetenv("ZELMAP_WORK_PATH");
    // With neither source set there is still a fallback path, and the value from the environment
    // must not have been remembered.
    EXPECT_FALSE(AfxGetWorkPath().empty());
    EXPECT_NE(AfxGetWorkPath(), std::filesystem::path("/tmp/from-env"));
}

}  // namespace

namespace {

class XmlConfigDepthTest : public ::testing::Test {
protected:
    void SetUp() override { CzelXmlConfigerFactory::GetInstance()->Reset(); }
    void TearDown() override { CzelXmlConfigerFactory::GetInstance()->Reset(); }
    TempFolder dir;
};

// A foreign element nested 2,000 deep used to come back indented per level: 17 KB became
// megabytes after one save. Nesting past the stated depth is dropped when read.
TEST_F(XmlConfigDepthTest, DeepForeignNestingIsDroppedAndTheSavedFileStaysSmall) {
    std::string deep = "<Config><ScatteredDataOption a=\"1\"/><Foreign>";
    // Each level takes seven bytes, 14,000 for all of them. Indentation grows with depth, so
    // written out in full the text would grow with the square of the number of levels.
    for (int i = 0; i < 2000; ++i) deep += "<e>";
    for (int i = 0; i < 2000; ++i) deep += "</e>";
    deep += "</Foreign></Config>";
    const auto path = dir / "Config/ZELMap.xml";
    TempFolder::Write(path, deep);
    auto doc = CzelXmlConfigerFactory::GetInstance()->GetConfigerPtr(path);
    // Dropping levels leaves a message but does not mark the file as damaged, so the settings
    // beside the foreign element remain usable.
    EXPECT_FALSE(doc->IsDamaged());
    EXPECT_NE(doc->GetLastError().find("nested deeper than 32 levels were dropped"), std::string::npos)
        << doc->GetLastError();
    EXPECT_EQ(doc->FindXMLElementPtr("ScatteredDataOption")->GetAttribute("a"), "1");
    ASSERT_TRUE(doc->Save()) << doc->GetLastError();
    const std::string saved = TempFolder::Read(path);
    EXPECT_LT(saved.size(), deep.size());
    // The foreign element is kept to the stated depth: 30 levels under it, two lines each.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 65);
    EXPECT_LT(saved.size(), 4000u);
}

class HeldSavesTest : public XmlConfigTest {};

TEST_F(HeldSavesTest, HeldSavesReachTheDiskOnlyWhenReleased) {
    auto* factory = CzelXmlConfigerFactory::GetInstance();
    // Fetched before the hold begins, to show that the hold also covers documents already handed
    // out.
    auto before = Doc(dir / "a.xml");
    factory->HoldSaves();
    auto after = Doc(dir / "b.xml");  // made while holding: held too
    before->getXMLElementPtr("S")->SetAttribute("k", "1");
    after->getXMLElementPtr("S")->SetAttribute("k", "2");
    auto untouched = Doc(dir / "c.xml");
    // While saves are held, true means that the request was noted, not that a file exists.
    EXPECT_TRUE(before->Save());
    EXPECT_TRUE(after->Save());
    EXPECT_FALSE(std::filesystem::exists(dir / "a.xml"));
    EXPECT_FALSE(std::filesystem::exists(dir / "b.xml"));

    std::string error;
    // Writes the documents that asked to be saved and ends the hold in the same call.
    EXPECT_TRUE(factory->SaveHeld(error)) << error;
    EXPECT_TRUE(std::filesystem::exists(dir / "a.xml"));
    EXPECT_TRUE(std::filesystem::exists(dir / "b.xml"));
    EXPECT_FALSE(std::filesystem::exists(dir / "c.xml"));  // never asked to save
    // Released: a save writes at once again.
    untouched->getXMLElementPtr("S");
    EXPECT_TRUE(untouched->Save());
    EXPECT_TRUE(std::filesystem::exists(dir / "c.xml"));
}

TEST_F(HeldSavesTest, ForgettingHeldSavesWritesNothing) {
    auto* factory = CzelXmlConfigerFactory::GetInstance();
    factory->HoldSaves();
    auto doc = Doc(dir / "a.xml");
    doc->getXMLElementPtr("S")->SetAttribute("k", "1");
    // The caller is told true although the file will never appear, so success under a hold is
    // final only after SaveHeld.
    EXPECT_TRUE(doc->Save());
    factory->Reset();  // the run was stopped: nothing is written
    EXPECT_FALSE(std::filesystem::exists(dir / "a.xml"));
}

}  // namespace
