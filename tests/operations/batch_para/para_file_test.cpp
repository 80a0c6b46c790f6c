// Batch and single-entry parameter files: exact round trips in code page 936, the stored
// text itself, the header rules, and damaged files that must be refused whole with the line
// named, leaving the list as it was.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "operations/MutiContourPara.h"
#include "operations/MutiContourParaFile.h"
#include "platform/framework/Encoding.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempFolder.h"

namespace {

// Every field away from its default, with Chinese texts, blanks at both ends and a path
// full of backslashes.
MutiContourSinglePara FullEntry() {
    MutiContourSinglePara p;
    p.bEnable = 0;
    p.strMapName = "  长8油层组 孔隙度图 ";
    p.strUnitName = "长81";
    p.strWellData = "长8界限数据.孔隙度";
    p.strPointData = "点数据一";
    p.bUseFault = 1;
    p.bUseBoundary = 1;
    p.strParaFile = "C:\\参数\\长8 单项.txt";
    p.strLineLayer = "等值线";
    p.strFillLayer = "充填";
    p.iCalcType = 3;
    p.iSelMethod = 0;
    p.iSpare = 2;
    p.iDecimals = 3;
    p.strNullValue = "-9999";
    p.iSelDealNull = 2;
    p.strSubValue = "0.5";
    p.fStartValue = -12.5f;
    p.fStopValue = 1234.567f;
    p.fInterval = 0.1f;
    // The grid step is not part of the file, so this 25 must not come back from a read; AsRead
    // replaces it before a comparison.
    p.fGridStep = 25.0f;
    p.LabelFont.lfSize = 35.5f;
    p.LabelFont.lfAngle = 15.0f;
    p.LabelFont.lfWeight = 700;
    p.LabelFont.lfItalic = 1;
    p.LabelFont.lfColor = RGB(10, 20, 30);
    p.LabelFont.SetFaceName("黑体");
    p.iBeginPos = 30;
    p.iInterval = 70;

    // The three steps set their flags so that any two of the flags differ in at least one step:
    // line and fill colour in sand, line colour and label in sand, fill colour and label in blank.
    // A reader or writer that swapped two of them would fail the round trip.
    ONE_STEP_VALUE sand;
    sand.strValue = "砂岩";
    sand.LogPen.lopnStyle = 1001;
    sand.LogPen.lopnColor = sand.LogPen.lopnColor2 = RGB(255, 0, 0);
    sand.LogPen.lopnWidth = 2.5f;
    sand.bLineColorCal = 0;
    sand.LogBrush.lbStyle = QW_BS_HATCHED;
    sand.LogBrush.lbHatch = 3;
    sand.LogBrush.lbColor = sand.LogBrush.lbColor2 = RGB(0, 128, 255);
    sand.bFillColorCal = 1;
    sand.bLabel = 1;
    ONE_STEP_VALUE mud;
    mud.strValue = " 泥岩 ";
    mud.LogBrush.lbStyle = QW_BS_NULL;
    mud.bLineColorCal = 1;
    mud.bFillColorCal = 0;
    mud.bLabel = 0;
    // Only the flags are set here, so text, pen and brush go through the file with their defaults.
    ONE_STEP_VALUE blank;
    blank.bLineColorCal = 0;
    blank.bFillColorCal = 0;
    blank.bLabel = 1;
    p.StepValues = {sand, mud, blank};
    return p;
}

// The entry as a file gives it back: everything but the grid step, which stays the reader's.
MutiContourSinglePara AsRead(MutiContourSinglePara p, float readerGridStep) {
    // Which value the reader has depends on the call: ReadParas makes new entries with the default
    // grid step, while ReadOnePara leaves the one already in the entry.
    p.fGridStep = readerGridStep;
    return p;
}

// Inserting at -1 appends the entry and selects it, and GetSelPara depends on that selection to
// reach the new entry. Entries therefore end up in the order of the Put calls.
void Put(CMutiContourParaManager& list, const MutiContourSinglePara& p) {
    list.InsertOnePara(-1);
    *list.GetSelPara() = p;
}

// A list whose survival shows that a refused file changed nothing.
void MakeOldList(CMutiContourParaManager& list) {
    // The second entry is the selected one because a successful ReadParas selects entry 0. A
    // selection that was reset by a refused read would otherwise go unnoticed.
    MutiContourSinglePara old;
    old.strMapName = "旧";
    Put(list, old);
    Put(list, old);
    list.GetOnePara(1)->strMapName = "旧二";
    list.SelectOnePara(1);
}

// The ASSERT only leaves this function, not the calling test, but it does keep the entry look-ups
// below from running on a list of the wrong length.
void ExpectOldList(const CMutiContourParaManager& list) {
    ASSERT_EQ(list.GetParaCount(), 2);
    EXPECT_EQ(list.GetOnePara(0)->strMapName, "旧");
    EXPECT_EQ(list.GetOnePara(1)->strMapName, "旧二");
    EXPECT_EQ(list.GetSelIndex(), 1);
}

// The file's lines in UTF-8, split at CR LF.
std::vector<std::string> FileLines(const std::string& bytes) {
    // The bytes are split before they are converted. That cannot cut a character in two, because
    // the second byte of a double-byte character in code page 936 is 0x40 or higher and so is
    // never CR or LF.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        // A function that returns a value cannot use ASSERT, so a missing line break is recorded
        // as a failure and the rest of the bytes is taken as the last line. start then passes the
        // end and the loop stops.
        EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
        if (end == std::string::npos) end = bytes.size();
        lines.push_back(Cp936ToUtf8(bytes.substr(start, end - start)));
        start = end + 2;
    }
    return lines;
}

// The counterpart of FileLines: each line, the last one included, gets CR LF, so unedited lines
// give back the same bytes the writer produced.
std::string JoinCp936(const std::vector<std::string>& utf8Lines) {
    std::string out;
    for (const std::string& line : utf8Lines) out += Utf8ToCp936(line) + "\r\n";
    return out;
}

class BatchParaFile : public ::testing::Test {
protected:
    // With acknowledgement on, messages need not be scripted in advance; the tests look at them
    // afterwards through Messages. Tests that loop over cases call ClearTranscript first, so that
    // they see only the messages of the current case.
    BatchParaFile() { ui->AcknowledgeInfoMessages(true); }

    std::string Path(const std::string& name) const { return (folder / name).string(); }

    std::vector<std::string> Messages() const { return ui->MessagesShown(); }

    TempFolder folder;
    zeltest::ScriptedUi ui;
};

// The reading list starts with two old entries and its second one selected. Success must replace
// them all and move the selection to 0, so neither result can be left over from before.
TEST_F(BatchParaFile, ListRoundTripKeepsEveryStoredField) {
    CMutiContourParaManager saved;
    Put(saved, FullEntry());
    MutiContourSinglePara plain;
    plain.StepValues.resize(1);
    Put(saved, plain);
    ASSERT_TRUE(saved.SaveParas(Path("list.txt")));

    CMutiContourParaManager read;
    MakeOldList(read);
    ASSERT_TRUE(read.ReadParas(Path("list.txt")));
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(read.GetParaCount(), 2);
    // The expected value is taken from a fresh entry and not written as a number, so the test
    // still holds if the default grid step changes.
    const float newEntryGridStep = MutiContourSinglePara{}.fGridStep;
    EXPECT_EQ(*read.GetOnePara(0), AsRead(FullEntry(), newEntryGridStep));
    EXPECT_EQ(*read.GetOnePara(1), AsRead(plain, newEntryGridStep));
    EXPECT_EQ(read.GetSelIndex(), 0);
}

// Reading a single entry touches only the entry at the given index. The neighbour and the
// selection at 1 stay, and the target keeps its own grid step of 77 where FullEntry has 25.
TEST_F(BatchParaFile, SingleEntryRoundTripKeepsPlaceAndGridStep) {
    CMutiContourParaManager list;
    Put(list, FullEntry());
    ASSERT_TRUE(list.SaveOnePara(0, Path("one.txt")));

    CMutiContourParaManager other;
    MakeOldList(other);
    other.GetOnePara(0)->fGridStep = 77.0f;
    ASSERT_TRUE(other.ReadOnePara(0, Path("one.txt")));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(*other.GetOnePara(0), AsRead(FullEntry(), 77.0f));
    EXPECT_EQ(other.GetOnePara(1)->strMapName, "旧二");
    EXPECT_EQ(other.GetSelIndex(), 1);
}

// A round trip cannot notice a change made to writer and reader alike, such as two swapped lines,
// so the bytes are spelled out here. The result is 31 lines: the header, 24 for the entry and 6
// for its one step.
TEST_F(BatchParaFile, StoredTextOfADefaultEntry) {
    CMutiContourParaManager list;
    list.InsertOnePara(-1);
    list.InsertOneParaStep(-1);
    ASSERT_TRUE(list.SaveOnePara(0, Path("one.txt")));
    // "宋体" in code page 936 is CB CE CC E5.
    const std::string expected =
        "#MULTI CONTOUR ONE PARA\r\n"
        "TRUE\r\n" "\r\n" "\r\n" "\r\n" "\r\n"  // enable, map, unit, well data, point data
        "FALSE\r\n" "FALSE\r\n"                  // faults, boundaries
        "\r\n" "\r\n" "\r\n"                     // parameter file, line layer, fill layer
        "0\r\n" "0\r\n" "2\r\n" "1\r\n"          // type, method, spare, decimals
        "-999.99\r\n" "0\r\n" "0\r\n"            // null value, mode, fixed value
        "0.000000\r\n" "0.000000\r\n" "1.000000\r\n"
        "FONT 40 0 0 0 400 0 0 0 134 0x00000000 \"\xCB\xCE\xCC\xE5\"\r\n"
        "0\r\n" "5\r\n" "1\r\n"                  // label start, label interval, steps
        "\r\n"
        "PEN 0 0x00000000 0x00000000 1 0\r\n"
        "TRUE\r\n"
        "BRUSH 0 0x00C0C0C0 0x00C0C0C0 0 0x00FFFFFF\r\n"
        "TRUE\r\n"
        "FALSE\r\n";
    EXPECT_EQ(TempFolder::Read(Path("one.txt")), expected);
}

TEST_F(BatchParaFile, ChineseTextsAreCodePage936OnDisk) {
    CMutiContourParaManager list;
    Put(list, FullEntry());
    // A name without blanks at its ends, so that the byte search below can ask for a whole line
    // from break to break.
    list.GetOnePara(0)->strMapName = "长8";
    ASSERT_TRUE(list.SaveParas(Path("list.txt")));
    const std::string bytes = TempFolder::Read(Path("list.txt"));
    // In a list file index 3 is the map name of the first entry, after header, count and bEnable.
    // In a single-entry file, which has no count line, it would be index 2.
    EXPECT_EQ(FileLines(bytes)[3], "长8");
    // The literal is split before the 8 because a hexadecimal escape takes in every hex digit that
    // follows it, and \xA48 would not be a single byte.
    EXPECT_NE(bytes.find("\r\n\xB3\xA4" "8\r\n"), std::string::npos);  // 长 is B3 A4
    EXPECT_EQ(bytes.find("长"), std::string::npos);                    // no UTF-8 on disk
    EXPECT_NE(bytes.find("\"\xBA\xDA\xCC\xE5\""), std::string::npos);  // face 黑体
}

TEST_F(BatchParaFile, FloatsReadBackAsTheSameFloat) {
    struct Case {
        float value;
        const char* stored;  // the stored line, when it must be plain "%f"
    };
    const Case cases[] = {
        {0.1f, "0.100000"},
        {1.0f, "1.000000"},
        {-999.99f, "-999.989990"},
        {12345.678f, "12345.677734"},
        {FLT_MAX, nullptr},
        // "%f" would store these as 0.000000, and an interval of 0 makes no levels.
        {1e-7f, nullptr},
        {FLT_MIN, nullptr},
        {std::numeric_limits<float>::denorm_min(), nullptr},
        {-3.0e-6f, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CMutiContourParaManager list;
        list.InsertOnePara(-1);
        list.GetSelPara()->fInterval = c.value;
        ASSERT_TRUE(list.SaveOnePara(0, Path("f.txt")));
        // Index 20 is fInterval: the header is 0, the entry starts with bEnable at 1, and start
        // and stop value are at 18 and 19.
        const std::string line = FileLines(TempFolder::Read(Path("f.txt")))[20];
        if (c.stored) {
            EXPECT_EQ(line, c.stored);
        }
        // An exponent would bring in an "e" or a "+", so this check holds even FLT_MAX and the
        // smallest denormal to plain digits, however long the line gets.
        EXPECT_EQ(line.find_first_not_of("-0123456789."), std::string::npos) << "fixed notation: " << line;
        ASSERT_TRUE(list.ReadOnePara(0, Path("f.txt")));
        const float back = list.GetSelPara()->fInterval;
        // Comparing the bytes demands the very same float, with no tolerance. A tiny value such as
        // 1e-7 that came back as 0 would pass a loose comparison but fails here.
        EXPECT_EQ(std::memcmp(&back, &c.value, sizeof back), 0) << FormatParaFloat(c.value);
    }
}

// The single-entry file of a default entry, as lines, for editing by hand.
std::vector<std::string> DefaultOneParaLines(TempFolder& folder, int steps) {
    // By index, the result is the header at 0, the entry at 1 to 24 with its step count at 24,
    // then 6 lines for each step from 25 on. The tests that edit single lines count on this
    // layout.
    CMutiContourParaManager list;
    list.InsertOnePara(-1);
    for (int i = 0; i < steps; ++i) list.InsertOneParaStep(-1);
    const std::string path = (folder / "base.txt").string();
    EXPECT_TRUE(list.SaveOnePara(0, path));
    return FileLines(TempFolder::Read(path));
}

// Flags are compared as whole lines, with no trimming and no folding of case, unlike the style
// lines and the count line. Any other text is not an error: the read succeeds and the flag becomes
// 0.
TEST_F(BatchParaFile, FlagIsTrueOnlyWhenExactlyTRUE) {
    const std::pair<const char*, int> cases[] = {
        {"TRUE", 1}, {"true", 0}, {"True", 0}, {"1", 0}, {" TRUE", 0}, {"TRUE ", 0}, {"", 0}, {"FALSE", 0},
    };
    std::vector<std::string> lines = DefaultOneParaLines(folder, 0);
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        lines[1] = text;  // bEnable
        lines[6] = text;  // bUseFault
        TempFolder::Write(Path("flags.txt"), JoinCp936(lines));
        CMutiContourParaManager list;
        list.InsertOnePara(-1);
        // Starting from 7 shows that the read really stores a result. With a start value of 0, a
        // flag that was skipped would look the same as one read as false.
        list.GetSelPara()->bEnable = list.GetSelPara()->bUseFault = 7;
        ASSERT_TRUE(list.ReadOnePara(0, Path("flags.txt")));
        EXPECT_EQ(list.GetSelPara()->bEnable, expected);
        EXPECT_EQ(list.GetSelPara()->bUseFault, expected);
    }
}

TEST_F(BatchParaFile, StyleLinesMayCarryBlanksAroundThem) {
    std::vector<std::string> lines = DefaultOneParaLines(folder, 1);
    // Pen, brush and font each get one setting away from the default, so a reader that gave up on
    // a padded line and kept the default style would fail the comparison.
    QWLOGPEN pen;
    pen.lopnColor = RGB(1, 2, 3);
    QWLOGBRUSH brush;
    brush.lbHatch = 4;
    QWLOGFONT font;
    font.lfWeight = 700;
    // Index 21 is the label font. The step begins at 25 with its text, which puts the pen at 26
    // and the brush at 28, with the line colour flag between them.
    lines[21] = "  " + font.SaveToString() + " \t";
    lines[26] = "\t" + pen.SaveToString() + "  ";
    lines[28] = " " + brush.SaveToString() + " ";
    TempFolder::Write(Path("blanks.txt"), JoinCp936(lines));
    CMutiContourParaManager list;
    list.InsertOnePara(-1);
    ASSERT_TRUE(list.ReadOnePara(0, Path("blanks.txt")));
    EXPECT_EQ(list.GetSelPara()->LabelFont, font);
    EXPECT_EQ(list.GetSelPara()->StepValues.at(0).LogPen, pen);
    EXPECT_EQ(list.GetSelPara()->StepValues.at(0).LogBrush, brush);
}

TEST_F(BatchParaFile, LineEndsOfEitherSystemAndAMissingLastBreakRead) {
    CMutiContourParaManager saved;
    Put(saved, FullEntry());
    ASSERT_TRUE(saved.SaveParas(Path("list.txt")));
    const std::string crlf = TempFolder::Read(Path("list.txt"));
    std::string lf;
    // Dropping every CR byte cannot damage a Chinese text, since neither byte of a double-byte
    // character has that value.
    for (char ch : crlf)
        if (ch != '\r') lf += ch;
    // The three forms are LF only, CR LF without the last break, and LF without the last break.
    // The last line is the label flag TRUE of the third step, so without its break the line still
    // has text to be read.
    const std::string variants[] = {lf, crlf.substr(0, crlf.size() - 2), lf.substr(0, lf.size() - 1)};
    for (const std::string& bytes : variants) {
        TempFolder::Write(Path("v.txt"), bytes);
        CMutiContourParaManager read;
        ASSERT_TRUE(read.ReadParas(Path("v.txt")));
        ASSERT_EQ(read.GetParaCount(), 1);
        // The grid step is taken from the entry that was read, which leaves it out of this
        // comparison.
        EXPECT_EQ(*read.GetOnePara(0), AsRead(FullEntry(), read.GetOnePara(0)->fGridStep));
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(BatchParaFile, CountLineTakesItsFirstWord) {
    std::vector<std::string> one = DefaultOneParaLines(folder, 1);
    // The block is the entry without the header, 30 lines with its single step, so it can be
    // repeated after a count line to build a list file.
    std::vector<std::string> block(one.begin() + 1, one.end());
    const std::pair<const char*, int> cases[] = {
        {"2", 2}, {"2 entries follow", 2}, {"2\tx", 2}, {" 2", 2}, {"0", 0}, {"", 0},
    };
    for (const auto& [countLine, count] : cases) {
        SCOPED_TRACE(countLine);
        // Blanks before the number and words after it are ignored, and an empty line counts as 0.
        // A word that is not a number is an error, as the case count_not_a_number shows.
        std::vector<std::string> lines{MULTI_PARA_FILE_HEADER, countLine};
        for (int i = 0; i < count; ++i) lines.insert(lines.end(), block.begin(), block.end());
        TempFolder::Write(Path("count.txt"), JoinCp936(lines));
        CMutiContourParaManager list;
        MakeOldList(list);
        ASSERT_TRUE(list.ReadParas(Path("count.txt")));
        EXPECT_EQ(list.GetParaCount(), count);
        // An empty list is a valid result. It has no entry to select, so the index is -1 and not
        // 0.
        EXPECT_EQ(list.GetSelIndex(), count ? 0 : -1);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(BatchParaFile, WrongHeaderIsShownAndChangesNothing) {
    CMutiContourParaManager one;
    Put(one, FullEntry());
    ASSERT_TRUE(one.SaveOnePara(0, Path("one.txt")));
    ASSERT_TRUE(one.SaveParas(Path("list.txt")));
    std::string spaced = TempFolder::Read(Path("list.txt"));
    // The blank goes right behind the header text and before its line break. The header must match
    // exactly, so even this one character has to be refused.
    spaced.insert(std::string(MULTI_PARA_FILE_HEADER).size(), " ");
    TempFolder::Write(Path("spaced.txt"), spaced);
    TempFolder::Write(Path("empty.txt"), "");

    // A single-entry file given to the list reader is refused by its header, and so is the reverse
    // below. An empty file also counts as a wrong header and not as a file that cannot be opened.
    for (const char* name : {"one.txt", "spaced.txt", "empty.txt"}) {
        SCOPED_TRACE(name);
        ui->ClearTranscript();
        CMutiContourParaManager list;
        MakeOldList(list);
        EXPECT_FALSE(list.ReadParas(Path(name)));
        EXPECT_EQ(Messages(), (std::vector<std::string>{"不是批量计算的参数文件格式！"}));
        ExpectOldList(list);
    }
    for (const char* name : {"list.txt", "empty.txt"}) {
        SCOPED_TRACE(name);
        ui->ClearTranscript();
        CMutiContourParaManager list;
        MakeOldList(list);
        EXPECT_FALSE(list.ReadOnePara(0, Path(name)));
        EXPECT_EQ(Messages(), (std::vector<std::string>{"不是参数文件格式！"}));
        ExpectOldList(list);
    }
}

TEST_F(BatchParaFile, UnopenableFileIsShownAndChangesNothing) {
    CMutiContourParaManager list;
    MakeOldList(list);
    const std::string missing = Path("missing.txt");
    EXPECT_FALSE(list.ReadParas(missing));
    EXPECT_FALSE(list.ReadOnePara(0, missing));
    ExpectOldList(list);
    // One message for each of the two calls, each naming the path. The list checked above has to
    // survive both reads.
    ASSERT_EQ(Messages().size(), 2u);
    for (const std::string& m : Messages()) EXPECT_NE(m.find(missing), std::string::npos) << m;
}

// The batch file of FullEntry (3 steps) then a default entry with one step, by line:
//   1 header, 2 count, 3-26 entry 1, 27-44 its steps, 45-68 entry 2, 69-74 its step.
std::vector<std::string> BaseListBytes(TempFolder& folder) {
    // Unlike FileLines this keeps the raw bytes, because the damaged cases put in text that is not
    // valid in code page 936 and could not pass through a conversion.
    CMutiContourParaManager list;
    Put(list, FullEntry());
    MutiContourSinglePara plain;
    plain.StepValues.resize(1);
    Put(list, plain);
    const std::string path = (folder / "base_list.txt").string();
    EXPECT_TRUE(list.SaveParas(path));
    std::vector<std::string> lines;
    const std::string bytes = TempFolder::Read(path);
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find("\r\n", start);
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    // Guards the line numbers in the table of damaged files: 2 + 24 + 18 + 24 + 6 = 74. If the
    // layout grows by a line, this fails here instead of in many unrelated cases.
    EXPECT_EQ(lines.size(), 74u);
    return lines;  // code page 936 bytes, line breaks removed
}

TEST_F(BatchParaFile, DamagedListIsRefusedWholeNamingTheLine) {
    struct Case {
        const char* name;
        int line;              // line to replace (1-based), 0 for none
        // A std::string and not a const char*, since one case holds a zero byte in the middle and
        // needs its length of 5 given explicitly.
        std::string replacement;  // raw bytes
        int keep;              // lines kept, 0 for all
        int errorLine;
        const char* reason;    // part of the message
    };
    const Case cases[] = {
        {"truncated_in_second_entry", 0, "", 50, 51, "文件已结束，缺少 第 2 项的 bUseBoundary"},
        {"truncated_in_step", 0, "", 72, 73, "缺少 第 2 项的 第 1 个步长的 bFillColorCal"},
        {"count_beyond_blocks", 2, "3", 0, 75, "缺少 第 3 项的 bEnable"},
        {"count_short_of_blocks", 2, "1", 0, 45, "多余的内容"},
        {"negative_count", 2, "-2", 0, 2, "项数"},
        {"count_not_a_number", 2, "two", 0, 2, "\"two\""},
        {"int_not_a_number", 13, "abc", 0, 13, "第 1 项的 iCalcType 应为整数"},
        {"int_with_decimals", 16, "1.5", 0, 16, "iDecimals"},
        {"int_out_of_range", 25, "99999999999", 0, 25, "iInterval"},
        {"float_not_a_number", 20, "abc", 0, 20, "fStartValue 应为数值"},
        {"float_nan", 21, "nan", 0, 21, "fStopValue"},
        {"float_beyond_float", 22, "1e39", 0, 22, "fInterval"},
        {"font_short", 23, "FONT 40", 0, 23, "LabelFont 不是字体文本"},
        {"negative_step_count", 26, "-1", 0, 26, "不能为负数"},
        {"pen_damaged", 34, "PEN x", 0, 34, "第 1 项的 第 2 个步长的 LogPen"},
        {"brush_damaged", 72, "BRUSH", 0, 72, "第 2 项的 第 1 个步长的 LogBrush"},
        {"huge_step_count", 26, "1000000000", 0, 46, "第 4 个步长的 LogPen"},
        {"half_character", 46, "ab\x81", 0, 46, "代码页 936"},
        {"bare_carriage_return", 46, "ab\rcd", 0, 46, "回车符"},
        {"zero_byte", 47, std::string("ab\0cd", 5), 0, 47, "空字符"},
    };
    const std::vector<std::string> base = BaseListBytes(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = base;
        // Line numbers count from 1 as in the messages, hence the - 1. The cases either replace a
        // line or shorten the file, with 0 meaning that this kind of damage is not applied.
        if (c.line) lines[static_cast<std::size_t>(c.line - 1)] = c.replacement;
        if (c.keep) lines.resize(static_cast<std::size_t>(c.keep));
        std::string bytes;
        for (const std::string& l : lines) bytes += l + "\r\n";
        const std::string path = Path(std::string(c.name) + ".txt");
        TempFolder::Write(path, bytes);

        ui->ClearTranscript();
        CMutiContourParaManager list;
        MakeOldList(list);
        EXPECT_FALSE(list.ReadParas(path));
        ExpectOldList(list);
        // Exactly one message: reading stops at the first fault, and the checks below want path,
        // line number and reason together in that single text.
        ASSERT_EQ(Messages().size(), 1u);
        const std::string m = Messages()[0];
        EXPECT_NE(m.find(path), std::string::npos) << m;
        EXPECT_NE(m.find("第 " + std::to_string(c.errorLine) + " 行"), std::string::npos) << m;
        EXPECT_NE(m.find(c.reason), std::string::npos) << m;
        EXPECT_NE(m.find("参数列表未改变"), std::string::npos) << m;
    }
}

TEST_F(BatchParaFile, DamagedSingleEntryLeavesTheEntryWhole) {
    // 1 header, 2-25 the block, 26-31 its step.
    std::vector<std::string> base = DefaultOneParaLines(folder, 1);
    // The line numbers in the table depend on this length: 1 + 24 + 6.
    ASSERT_EQ(base.size(), 31u);
    struct Case {
        const char* name;
        int keep;
        const char* extra;
        int errorLine;
        const char* reason;
    };
    const Case cases[] = {
        {"truncated_in_step", 28, nullptr, 29, "缺少 第 1 个步长的 LogBrush"},
        {"only_the_header", 1, nullptr, 2, "缺少 bEnable"},
        {"second_block_after_the_first", 31, "TRUE", 32, "多余的内容"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines(base.begin(), base.begin() + c.keep);
        if (c.extra) lines.push_back(c.extra);
        TempFolder::Write(Path("one.txt"), JoinCp936(lines));
        ui->ClearTranscript();
        CMutiContourParaManager list;
        // The file holds a default entry while the list holds one that differs from it in every
        // field. A field stored before the error was found would therefore show in the comparison
        // below.
        Put(list, FullEntry());
        EXPECT_FALSE(list.ReadOnePara(0, Path("one.txt")));
        EXPECT_EQ(*list.GetOnePara(0), FullEntry());
        ASSERT_EQ(Messages().size(), 1u);
        const std::string m = Messages()[0];
        EXPECT_NE(m.find("第 " + std::to_string(c.errorLine) + " 行"), std::string::npos) << m;
        EXPECT_NE(m.find(c.reason), std::string::npos) << m;
        EXPECT_NE(m.find("参数未改变"), std::string::npos) << m;
    }
}

// Only lines that are empty or hold nothing but blanks may follow the entry; a line with text
// there is refused, as second_block_after_the_first shows.
TEST_F(BatchParaFile, TrailingBlankLinesAreAccepted) {
    std::vector<std::string> lines = DefaultOneParaLines(folder, 0);
    lines.push_back("");
    lines.push_back("  ");
    TempFolder::Write(Path("one.txt"), JoinCp936(lines));
    CMutiContourParaManager list;
    list.InsertOnePara(-1);
    EXPECT_TRUE(list.ReadOnePara(0, Path("one.txt")));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(BatchParaFile, TextThatCannotBeOneLineIsRefusedAndTheOldFileKept) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*spoil)(MutiContourSinglePara&);
        const char* reason;
    };
    const Case cases[] = {
        {"line_feed", [](MutiContourSinglePara& p) { p.strMapName = "a\nb"; }, "第 2 项的 strMapName 含有换行符"},
        {"carriage_return", [](MutiContourSinglePara& p) { p.strUnitName = "a\r"; }, "strUnitName"},
        {"zero_byte", [](MutiContourSinglePara& p) { p.StepValues[0].strValue = std::string("x\0y", 3); },
         "第 2 项的 第 1 个步长的 strValue"},
        {"not_in_code_page", [](MutiContourSinglePara& p) { p.strPointData = "井\xF0\x9F\x98\x80"; },
         "strPointData 含有代码页 936 无法表示的字符"},
        {"broken_utf8", [](MutiContourSinglePara& p) { p.strLineLayer = "\xC3"; }, "strLineLayer"},
        {"nan", [](MutiContourSinglePara& p) { p.fStartValue = std::nanf(""); }, "fStartValue 不是有限的数值"},
        {"infinity", [](MutiContourSinglePara& p) { p.fInterval = INFINITY; }, "fInterval"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMutiContourParaManager list;
        Put(list, FullEntry());
        Put(list, FullEntry());
        ASSERT_TRUE(list.SaveParas(Path("list.txt")));
        const std::string before = TempFolder::Read(Path("list.txt"));
        // Only the second entry is spoiled. The first is still valid, so a writer that sent
        // entries straight to the target would already have changed the file before it met the bad
        // text.
        c.spoil(*list.GetOnePara(1));
        ui->ClearTranscript();
        EXPECT_FALSE(list.SaveParas(Path("list.txt")));
        // The single-entry save aims at the list file as well, so the byte comparison below covers
        // both refusals.
        EXPECT_FALSE(list.SaveOnePara(1, Path("list.txt")));
        EXPECT_EQ(TempFolder::Read(Path("list.txt")), before);
        ASSERT_EQ(Messages().size(), 2u);
        EXPECT_NE(Messages()[0].find(c.reason), std::string::npos) << Messages()[0];
        EXPECT_NE(Messages()[0].find(Path("list.txt")), std::string::npos) << Messages()[0];
    }
    // Every case wrote to the same name, so after all the refused saves the folder must hold that
    // one file. A default directory_iterator marks the end of the range.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << "no temporary left";
}

TEST_F(BatchParaFile, SaveReplacesTheFileWholeAndLeavesNoTemporary) {
    // The old content is far longer than the new list. If the file were overwritten in place
    // without being cut, the remaining x characters would follow the entry and the read below
    // would refuse them.
    TempFolder::Write(Path("list.txt"), std::string(100000, 'x'));
    CMutiContourParaManager list;
    Put(list, FullEntry());
    ASSERT_TRUE(list.SaveParas(Path("list.txt")));
    CMutiContourParaManager read;
    ASSERT_TRUE(read.ReadParas(Path("list.txt")));
    EXPECT_EQ(read.GetParaCount(), 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST_F(BatchParaFile, UnwritablePlaceIsShown) {
    // A plain file stands where the path needs a folder, so the save fails whatever rights the
    // account running the test has.
    TempFolder::Write(Path("plain"), "a file, not a folder");
    CMutiContourParaManager list;
    list.InsertOnePara(-1);
    const std::string path = Path("plain/list.txt");
    EXPECT_FALSE(list.SaveParas(path));
    EXPECT_FALSE(list.SaveOnePara(0, path));
    ASSERT_EQ(Messages().size(), 2u);
    for (const std::string& m : Messages()) EXPECT_NE(m.find("未能保存"), std::string::npos) << m;
}

}  // namespace
