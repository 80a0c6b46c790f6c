/*
 * Writes record files, reads them back and checks that order, kinds and bits survive and that
 * damaged files are refused. Writing goes from OpenForWrite through a record number, its elements
 * and WriteNextRecord for each record to Close, and the target file stays as it was until Close.
 * Reading goes from OpenForRead to ReadNextRecord, which returns 1 for a record and 0 at the end.
 * Elements are then fetched by index into a variable of the matching type.
 */
#include "platform/config/RecordFile.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "tests/support/TempFolder.h"

namespace {

// Zero bytes at the start, in the middle and at the end show whether the length is kept; code that
// stopped at a zero would lose data.
const BYTE kBlob[] = {0, 1, 2, 0, 255, 0};

// Writes the small file the tests below read: three records of every element kind.
bool WriteSample(const std::filesystem::path& path) {
    CQWMFile f;
    f.OpenForWrite(path, "1", 0);
    f.SetRecordNumber(79);
    f.AddRecordElement("TraceFacies");
    f.WriteNextRecord();
    // The numbers run 79, 153, 80, so a reader that sorted them would fail the order check.
    f.SetRecordNumber(153);
    f.AddRecordElement("名称");
    f.AddRecordElement(-7);
    f.AddRecordElement(0.1);
    f.AddRecordElement(kBlob, sizeof kBlob);
    // An empty text still counts as an element and takes index 4.
    f.AddRecordElement(std::string());
    f.WriteNextRecord();
    f.SetRecordNumber(80);
    // A record may have no elements; those of record 153 must not carry over into it.
    f.WriteNextRecord();
    return f.Close();
}

TEST(RecordFile, RecordsReadBackInOrderWithTheirKinds) {
    TempFolder dir;
    const auto path = dir / "sub/options.dat";
    ASSERT_TRUE(WriteSample(path));

    CQWMFile f;
    ASSERT_TRUE(f.OpenForRead(path)) << f.GetLastError();
    EXPECT_EQ(f.GetVersion(), "1");
    EXPECT_EQ(f.GetFileType(), 0);

    ASSERT_EQ(f.ReadNextRecord(), 1);
    EXPECT_EQ(f.GetRecordNumber(), 79);
    std::string text;
    ASSERT_TRUE(f.GetRecordElement(0, text));
    EXPECT_EQ(text, "TraceFacies");

    ASSERT_EQ(f.ReadNextRecord(), 1);
    EXPECT_EQ(f.GetRecordNumber(), 153);
    ASSERT_EQ(f.GetRecordElementCount(), 5);
    int i = 0;
    double d = 0;
    std::vector<BYTE> bytes;
    EXPECT_TRUE(f.GetRecordElement(0, text));
    EXPECT_EQ(text, "名称");
    EXPECT_TRUE(f.GetRecordElement(1, i));
    EXPECT_EQ(i, -7);
    EXPECT_TRUE(f.GetRecordElement(2, d));
    EXPECT_EQ(d, 0.1);
    EXPECT_TRUE(f.GetRecordElement(3, bytes));
    EXPECT_EQ(bytes, std::vector<BYTE>(std::begin(kBlob), std::end(kBlob)));
    EXPECT_TRUE(f.GetRecordElement(4, text));
    EXPECT_EQ(text, "");

    ASSERT_EQ(f.ReadNextRecord(), 1);
    EXPECT_EQ(f.GetRecordNumber(), 80);
    EXPECT_EQ(f.GetRecordElementCount(), 0);
    EXPECT_EQ(f.ReadNextRecord(), 0);
    // Reading past the end is repeatable and keeps returning 0.
    EXPECT_EQ(f.ReadNextRecord(), 0);
    EXPECT_TRUE(f.Close());
}

TEST(RecordFile, WrongKindOrIndexLeavesTheTargetAlone) {
    TempFolder dir;
    ASSERT_TRUE(WriteSample(dir / "f.dat"));
    CQWMFile f;
    ASSERT_TRUE(f.OpenForRead(dir / "f.dat"));
    f.ReadNextRecord();
    // The second read moves on to record 153, the one with five elements of different kinds.
    f.ReadNextRecord();
    // The starting values differ from what the file holds, so a failed read that still wrote
    // something would be noticed. Kinds are strict: an int is not widened to a double. Index 5 is
    // one past the last element.
    int i = 42;
    double d = 4.2;
    std::string s = "keep";
    EXPECT_FALSE(f.GetRecordElement(0, i));  // a text
    EXPECT_FALSE(f.GetRecordElement(1, d));  // an int
    EXPECT_FALSE(f.GetRecordElement(2, s));  // a double
    EXPECT_FALSE(f.GetRecordElement(5, s));
    EXPECT_FALSE(f.GetRecordElement(-1, s));
    EXPECT_EQ(i, 42);
    EXPECT_EQ(d, 4.2);
    EXPECT_EQ(s, "keep");
}

TEST(RecordFile, SpecialDoublesAndIntLimitsKeepTheirBits) {
    // NaN could not simply be added here, because it is unequal to itself and the EXPECT_EQ below
    // would fail.
    const double doubles[] = {0.0, -0.0, DBL_MAX, -DBL_MIN, FLT_MAX, std::numeric_limits<double>::infinity(), 1.0 / 3};
    const int ints[] = {0, 1, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    TempFolder dir;
    CQWMFile w;
    w.OpenForWrite(dir / "n.dat", "", 3);
    for (double v : doubles) {
        w.SetRecordNumber(1);
        w.AddRecordElement(v);
        w.WriteNextRecord();
    }
    for (int v : ints) {
        w.SetRecordNumber(2);
        w.AddRecordElement(v);
        w.WriteNextRecord();
    }
    ASSERT_TRUE(w.Close());
    CQWMFile r;
    ASSERT_TRUE(r.OpenForRead(dir / "n.dat"));
    EXPECT_EQ(r.GetFileType(), 3);
    EXPECT_EQ(r.GetVersion(), "");
    for (double v : doubles) {
        ASSERT_EQ(r.ReadNextRecord(), 1);
        // 7 is in neither list, so a read that reports success without filling the target fails.
        double got = 7;
        ASSERT_TRUE(r.GetRecordElement(0, got));
        // 0.0 == -0.0 is true, so equality alone would miss a lost sign.
        EXPECT_EQ(std::signbit(got), std::signbit(v));
        EXPECT_EQ(got, v);
    }
    for (int v : ints) {
        ASSERT_EQ(r.ReadNextRecord(), 1);
        int got = 7;
        ASSERT_TRUE(r.GetRecordElement(0, got));
        EXPECT_EQ(got, v);
    }
}

TEST(RecordFile, EveryCutShortFileIsRefused) {
    TempFolder dir;
    ASSERT_TRUE(WriteSample(dir / "whole.dat"));
    const std::string whole = TempFolder::Read(dir / "whole.dat");
    // Starts with the empty file and ends one byte short of the whole. Even where the first
    // records are still complete, none may be read from a refused file.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        TempFolder::Write(dir / "cut.dat", whole.substr(0, n));
        CQWMFile f;
        EXPECT_FALSE(f.OpenForRead(dir / "cut.dat")) << n;
        EXPECT_FALSE(f.GetLastError().empty());
        EXPECT_EQ(f.ReadNextRecord(), 0);
    }
    // One byte too many is refused as well, so the size has to match exactly.
    TempFolder::Write(dir / "long.dat", whole + "x");
    CQWMFile f;
    EXPECT_FALSE(f.OpenForRead(dir / "long.dat"));
}

TEST(RecordFile, ForeignAndMissingFilesAreRefusedWithAReason) {
    TempFolder dir;
    TempFolder::Write(dir / "text.dat", "StepValue=1\n");
    std::string huge = "QWMF";
    // The lengths are given because the text holds zero bytes; without them the string would end
    // at the first one.
    huge += std::string("\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12);
    huge += std::string("\x99\x00\x00\x00\x01\x00\x00\x00\x04\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 17);
    TempFolder::Write(dir / "huge.dat", huge);  // claims an element of 2^63 bytes
    for (const char* name : {"text.dat", "huge.dat", "missing.dat"}) {
        CQWMFile f;
        EXPECT_FALSE(f.OpenForRead(dir / name)) << name;
        // The reason has to contain the file's name, so that a user with several files knows which
        // one failed.
        EXPECT_NE(f.GetLastError().find(name), std::string::npos) << f.GetLastError();
    }
}

TEST(RecordFile, AnUnclosedWriterChangesNothing) {
    TempFolder dir;
    const auto path = dir / "f.dat";
    ASSERT_TRUE(WriteSample(path));
    const std::string before = TempFolder::Read(path);
    {
        // The inner block destroys the writer without Close before the file is compared, as
        // happens when a run stops halfway.
        CQWMFile f;
        f.OpenForWrite(path, "2", 0);
        f.SetRecordNumber(1);
        f.AddRecordElement(5);
        f.WriteNextRecord();
    }
    EXPECT_EQ(TempFolder::Read(path), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "never.dat"));
}

}  // namespace
