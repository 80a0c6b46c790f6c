/*
 * Checks that files are replaced through symbolic links without destroying the links, that folders
 * are refused with a message, and that temporaries left by ended processes are cleaned up. The
 * link test runs three different writers through the same checks, as each must end up writing the
 * link's final target. All tests work inside a TempFolder, and DeadProcessId supplies a process
 * number that is no longer in use.
 */
#include "platform/framework/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <type_traits>

#include "platform/config/XmlConfig.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/triangle/TriangleCall.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// The id of a process that has ended (and been reaped).
pid_t DeadProcessId() {
    // The child must be waited for: until then it remains as a zombie and its id still counts as
    // existing. The child leaves through _exit, so it neither runs the test program's exit
    // handlers nor flushes its buffered output a second time.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// A copy of Triangle's guard would free the lists twice.
static_assert(!std::is_copy_constructible_v<TriangleCall> && !std::is_copy_assignable_v<TriangleCall>);

TEST(AtomicFile, SavingThroughALinkWritesItsTargetAndKeepsTheLink) {
    // An ASSERT inside one of these functions returns from that function only, so the checks after
    // the call still run.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> save;  // writes the file at that path
    };
    const Case cases[] = {
        {"plain writer", [](const fs::path& p) {
             std::string error;
             ASSERT_TRUE(WriteFileAtomically(p, "new", error)) << error;
         }},
        {"map document", [](const fs::path& p) { CQWMapFile().Save(p.string()); }},
        {"options file", [](const fs::path& p) {
             XML::CzelXmlConfiger config(p);
             // The attribute makes the saved text differ from the initial "<Config/>", which is
             // how the test sees that the target was written.
             config.getXMLElementPtr("Section")->SetAttribute("a", "1");
             ASSERT_TRUE(config.Save()) << config.GetLastError();
         }},
    };
    for (const Case& c : cases) {
        for (bool relative : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (relative ? ", relative link" : ", absolute link"));
            TempFolder dir;
            const fs::path real = dir / "data" / "real.file";
            TempFolder::Write(real, "<Config/>");
            // Two links in a chain: the last target is the one written.
            const fs::path middle = dir / "middle.link";
            const fs::path link = dir / "work" / "saved.link";
            fs::create_directories(link.parent_path());
            // A relative link is resolved from the folder holding the link, not from the working
            // directory: "data/real.file" starts at dir, "../middle.link" at dir/work.
            fs::create_symlink(relative ? fs::path("data/real.file") : real, middle);
            fs::create_symlink(relative ? fs::path("../middle.link") : middle, link);
            c.save(link);
            EXPECT_TRUE(fs::is_symlink(link));
            EXPECT_TRUE(fs::is_symlink(middle));
            EXPECT_NE(TempFolder::Read(real), "<Config/>");
            EXPECT_EQ(TempFolder::Read(link), TempFolder::Read(real));
            // Nothing but the two links and the target; no temporary is left.
            int entries = 0;
            // is_directory follows links, and both links lead to a file, so each counts as one;
            // the folders data and work count as none.
            for (const auto& e : fs::recursive_directory_iterator(dir.Path())) entries += e.is_directory() ? 0 : 1;
            EXPECT_EQ(entries, 3);
        }
    }
}

TEST(AtomicFile, FolderIsRefusedForReadingAndWriting) {
    TempFolder dir;
    std::string bytes, error;
    EXPECT_FALSE(ReadWholeFile(dir.Path(), bytes, error));
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
    EXPECT_FALSE(WriteFileAtomically(dir.Path(), "x", error));
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
}

TEST(AtomicFile, StaleTemporariesOfDeadProcessesAreRemovedLiveOnesKept) {
    TempFolder dir;
    const fs::path target = dir / "ZELMap.xml";
    TempFolder::Write(target, "<Config/>");
    const std::string dead = std::to_string(DeadProcessId());
    // The parent serves as a running process other than this one, so its temporary must be treated
    // as still in use.
    const std::string live = std::to_string(::getppid());
    const std::string mine = std::to_string(::getpid());
    // A name qualifies when it is the target's own name, ".tmp", a process number and optionally
    // "_" with a number; it is removed only if that process has ended. Just the first two rows
    // meet both conditions, hence the count of 2 below.
    struct Case {
        std::string name;
        bool kept;
    };
    const Case cases[] = {
        {"ZELMap.xml.tmp" + dead, false},        // an older writer's name
        {"ZELMap.xml.tmp" + dead + "_3", false},
        {"ZELMap.xml.tmp" + live + "_0", true},  // a live process may still rename it
        {"ZELMap.xml.tmp" + mine + "_7", true},
        {"ZELMap.xml.tmp" + dead + "_x", true},  // not a temporary's name
        {"ZELMap.xml.tmpabc", true},
        {"Other.xml.tmp" + dead + "_0", true},
    };
    for (const Case& c : cases) TempFolder::Write(dir / c.name, "half");
    EXPECT_EQ(RemoveStaleTemporaries(target), 2);
    for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), c.kept) << c.name;
    EXPECT_EQ(TempFolder::Read(target), "<Config/>");
}

}  // namespace
