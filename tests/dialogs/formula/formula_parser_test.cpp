/*
 * Pins down the three results of CFormulaParser::Evaluate: a value, a character position and an
 * error text. The position stays 0 unless evaluation stopped at a character of the text, counted
 * from 1. A table of plain formulas runs through one shared parser, and the tests after it cover
 * variables, limits and exceptions. Variables are declared with SetVariables, written as <name> in
 * the formula and fetched from RecordingSource by their index in that list. After Evaluate,
 * HasTextFault tells a wrong text from a value that could not be computed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "dialogs/FormulaParser.h"
#include "platform/framework/Exceptions.h"

namespace {

// Gives variable i the value values[i] and remembers the order it was asked in.
class RecordingSource : public CGetVariableValue {
public:
    std::vector<double> values;
    std::vector<int> asked;
    bool raise = false;
    double GetVariableValue(int index) override {
        asked.push_back(index);
        if (raise) throw CInvalidArgException("grid node 7 outside 0..3");
        return values.at(static_cast<std::size_t>(index));
    }
};

// Holds only the fixed front of a message, because an error noted earlier stands between it and
// the closing "!". For foo(2) the table expects At(1), then FORMULA_ERR_CALCULATION, then "!".
std::string At(int position) { return "错误：在第 " + std::to_string(position) + " 个字符处！"; }

struct Case {
    const char* formula;
    double value;
    int position;
    std::string message;
};

// A sign binds tighter than a power, so -2^2 is (-2)^2 = 4, and powers group from the left, so
// 2^3^2 is 8^2 = 64. A missing closing bracket is accepted. A failed division or root keeps its
// left operand: 1/0 gives 1 and (-2)^0.5 gives -2, so their sum is -1. In int(1e) the argument
// ends after the 1, the absent bracket is tolerated and the e is left over as character 6.
const Case kCases[] = {
    // Arithmetic, blanks, signs and powers.
    {"2+3", 5, 0, ""},
    {"  2 +  3  ", 5, 0, ""},
    {"2*-3", -6, 0, ""},
    {"2--3", 5, 0, ""},
    {"-2^2", 4, 0, ""},
    {"2^-1", 0.5, 0, ""},
    {"2^3^2", 64, 0, ""},
    {"7-2-1", 4, 0, ""},
    {"8/2/2", 2, 0, ""},
    {"1+2*3", 7, 0, ""},
    {"(2+3", 5, 0, ""},
    {"((1+1)*(2+1", 6, 0, ""},
    // Numbers as atof reads them.
    {"1 2", 1, 0, ""},
    {"1.5.2", 1.5, 0, ""},
    {".5+5.", 5.5, 0, ""},
    {".", 0, 0, ""},
    // Errors noted inside the formula.
    {"1/0", 1, 0, FORMULA_ERR_DIVIDE_BY_ZERO},
    {"(-8)^(1/3)", -8, 0, FORMULA_ERR_BAD_ROOT},
    {"(-2)^3", -8, 0, ""},
    {"(-2)^1", -2, 0, FORMULA_ERR_BAD_ROOT},
    {"0^2", 0, 0, ""},
    {"1/0+(-2)^0.5", -1, 0, FORMULA_ERR_BAD_ROOT},  // the last error noted stands
    {"(-2)^0.5+1/0", -1, 0, FORMULA_ERR_DIVIDE_BY_ZERO},
    {"ln(-1)", 0, 0, FORMULA_ERR_CALCULATION},
    {"arcsin(1)", 0, 0, FORMULA_ERR_CALCULATION},
    {"arccos(1)", 0, 0, ""},
    {"exp(42)", 0, 0, FORMULA_ERR_CALCULATION},
    {"sqr(-4)", 0, 0, FORMULA_ERR_CALCULATION},
    {"arcosh(-2)", 0, 0, FORMULA_ERR_CALCULATION},
    {"int(1e)", 1, 6, At(6) + "!"},
    {"int(9999999999)", 0, 0, FORMULA_ERR_CALCULATION},
    {"2+", 2, 0, FORMULA_ERR_CALCULATION},
    {"", 0, 0, FORMULA_ERR_CALCULATION},
    // Text left over.
    {"foo(2)", 0, 1, At(1) + FORMULA_ERR_CALCULATION + "!"},
    {"2)", 2, 2, At(2) + "!"},
    {"3 e", 3, 3, At(3) + "!"},
    {"2+3\r\n+1", 5, 4, At(4) + "!"},
    // Functions: case-blind names, the longer ones first, one primary as argument.
    {"SIN(0)", 0, 0, ""},
    {"sin(0)", 0, 0, ""},
    {"Cosh(0)", 1, 0, ""},
    {"sin 2", std::sin(2.0), 0, ""},
    {"sin(1)^2", std::sin(1.0) * std::sin(1.0), 0, ""},
    {"sqr(16)+log(100)+ln(1)+exp(0)", 4 + 2 + 0 + 1, 0, ""},
    {"deg(rad(90))", 90, 0, ""},
    {"int(-2.7)+int(2.7)", 0, 0, ""},
    {"arsinh(0)+arcosh(1)+artanh(0)+arctan(0)+tanh(0)+sinh(0)", 0, 0, ""},
    {"10^2", 100, 0, ""},
};

TEST(FormulaParserTest, EvaluatesTheCaseTable) {
    RecordingSource source;
    CFormulaParser parser(&source);
    parser.SetVariables({});
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.formula);
        // Both outputs start with wrong values, so a case passes only if Evaluate writes them even
        // on success. The parser is shared by all cases, so nothing noted for one formula may show
        // up in the next.
        unsigned short position = 99;
        std::string message = "stale";
        const double value = parser.Evaluate(c.formula, position, message);
        EXPECT_NEAR(value, c.value, 1e-12);
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(message, c.message);
    }
}

TEST(FormulaParserTest, AbsOfMinusThreeLeavesNoTextButNotesTheMissingPrimary) {
    // "abs -3": abs takes the primary at "-", which fails (0); then 0 - 3 follows.
    RecordingSource source;
    CFormulaParser parser(&source);
    unsigned short position = 0;
    std::string message;
    EXPECT_EQ(parser.Evaluate("abs -3", position, message), -3);
    EXPECT_EQ(message, FORMULA_ERR_CALCULATION);
    EXPECT_TRUE(parser.HasTextFault());
}

TEST(FormulaParserTest, ArtanhOfOneIsAcceptedAsInfinity) {
    CFormulaParser parser(nullptr);
    unsigned short position = 0;
    std::string message;
    EXPECT_EQ(parser.Evaluate("artanh(1)", position, message), std::numeric_limits<double>::infinity());
    EXPECT_EQ(message, "");
}

TEST(FormulaParserTest, LongerTokenIsTriedFirstAndSourceIsAskedInTextOrder) {
    RecordingSource source;
    source.values = {2, 10};
    CFormulaParser parser(&source);
    // Tokens are ordered by length but keep their index in this list: <AB> is 1 and <A> is 0. With
    // the values 2 and 10 the formula gives 10 - 2 = 8.
    parser.SetVariables({"A", "AB"});
    unsigned short position = 0;
    std::string message;
    EXPECT_EQ(parser.Evaluate("<AB>-<A>", position, message), 8);
    EXPECT_EQ(source.asked, (std::vector<int>{1, 0}));
    EXPECT_EQ(message, "");
    const auto tokens = parser.GetVariableTokens();
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0], (std::pair<std::string, int>{"<AB>", 1}));
    EXPECT_EQ(tokens[1], (std::pair<std::string, int>{"<A>", 0}));
}

TEST(FormulaParserTest, VariableTokensMatchOnlyInTheirExactCase) {
    RecordingSource source;
    source.values = {4};
    CFormulaParser parser(&source);
    parser.SetVariables({"A"});
    unsigned short position = 0;
    std::string message;
    // A token in the wrong case is no variable, so evaluation stops at character 1 without asking
    // the source. The next Evaluate has to clear that position again.
    EXPECT_EQ(parser.Evaluate("<a>", position, message), 0);
    EXPECT_EQ(position, 1);
    EXPECT_TRUE(source.asked.empty());
    EXPECT_EQ(parser.Evaluate("<A>*<A>", position, message), 16);
    EXPECT_EQ(position, 0);
}

TEST(FormulaParserTest, DuplicateAndEqualLengthNamesKeepTheirOrder) {
    RecordingSource source;
    source.values = {1, 2, 3};
    CFormulaParser parser(&source);
    // Both tokens of the repeated name lead to index 0, so the first declaration wins: 1 + 2 = 3,
    // where the last value would have given 5.
    parser.SetVariables({"孔隙度", "B", "孔隙度"});
    const auto tokens = parser.GetVariableTokens();
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0], (std::pair<std::string, int>{"<孔隙度>", 0}));
    EXPECT_EQ(tokens[1], (std::pair<std::string, int>{"<孔隙度>", 0}));
    EXPECT_EQ(tokens[2], (std::pair<std::string, int>{"<B>", 1}));
    unsigned short position = 0;
    std::string message;
    EXPECT_EQ(parser.Evaluate("<孔隙度>+<B>", position, message), 3);
}

TEST(FormulaParserTest, PositionsCountCharactersNotBytes) {
    RecordingSource source;
    source.values = {5};
    CFormulaParser parser(&source);
    parser.SetVariables({"孔隙度"});
    unsigned short position = 0;
    std::string message;
    // In UTF-8 each of the three Chinese characters takes three bytes, so the 2 is byte 13 but
    // character 7: five characters of token, one blank, then the digit.
    EXPECT_EQ(parser.Evaluate("<孔隙度> 2", position, message), 5);
    EXPECT_EQ(position, 7);
    EXPECT_EQ(message, At(7) + "!");
}

TEST(FormulaParserTest, RepeatedEvaluationReadsTheSourceAfresh) {
    RecordingSource source;
    source.values = {1, 0};
    CFormulaParser parser(&source);
    parser.SetVariables({"A", "B"});
    unsigned short position = 0;
    std::string message;
    EXPECT_EQ(parser.Evaluate("<A>/<B>", position, message), 1);
    EXPECT_EQ(message, FORMULA_ERR_DIVIDE_BY_ZERO);
    // The values change between calls on the same parser. 6/3 = 2 shows that nothing fetched
    // earlier was kept.
    source.values = {6, 3};
    EXPECT_EQ(parser.Evaluate("<A>/<B>", position, message), 2);
    EXPECT_EQ(message, "");  // the error text starts empty on every evaluation
    EXPECT_EQ(parser.Evaluate("<B>-<A>", position, message), -3);
}

TEST(FormulaParserTest, SourceExceptionBecomesAMessage) {
    RecordingSource source;
    source.raise = true;
    CFormulaParser parser(&source);
    parser.SetVariables({"A"});
    unsigned short position = 5;
    std::string message;
    // The exception does not leave Evaluate. The partial sum is dropped, so the result is 0 and
    // not 1, the position goes from 5 to 0, and the exception's own text follows the fixed words.
    EXPECT_EQ(parser.Evaluate("1+<A>", position, message), 0);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(message, "计算过程中出现异常！grid node 7 outside 0..3");
}

TEST(FormulaParserTest, DeepNestingIsRefusedWithItsPosition) {
    CFormulaParser parser(nullptr);
    unsigned short position = 0;
    std::string message;
    // The innermost number takes up a level as well, so depth - 1 brackets are the most that work
    // around it.
    const int depth = CFormulaParser::kMaxNesting;
    // Nesting up to the limit works ...
    std::string ok = std::string(depth - 1, '(') + "1" + std::string(depth - 1, ')');
    EXPECT_EQ(parser.Evaluate(ok, position, message), 1);
    EXPECT_EQ(message, "");
    // ... one more level is refused where it starts, and so is a chain of functions.
    const std::string deep = std::string(depth, '(') + "1" + std::string(depth, ')');
    EXPECT_EQ(parser.Evaluate(deep, position, message), 0);
    EXPECT_EQ(position, depth + 1);  // the "1" one level too deep
    EXPECT_EQ(message, At(depth + 1) + FORMULA_ERR_TOO_DEEP + "!");
    EXPECT_TRUE(parser.HasTextFault());
    std::string chain;
    for (int i = 0; i < 100000; ++i) chain += "abs";
    chain += "1";
    // Cutting to 65000 characters keeps the chain under the length limit, so the nesting limit is
    // what refuses it. The cut leaves 21666 whole names and the letters "ab".
    EXPECT_EQ(parser.Evaluate(chain.substr(0, 65000), position, message), 0);
    EXPECT_NE(message.find(FORMULA_ERR_TOO_DEEP), std::string::npos);
}

TEST(FormulaParserTest, FormulaLongerThanPositionsReachIsRefused) {
    CFormulaParser parser(nullptr);
    unsigned short position = 0;
    std::string message;
    // The loop ends with 32767 ones and 32766 plus signs, 65533 characters. The zero put in front
    // makes 65534 without changing the sum. An unsigned short ends at 65535, so even a position
    // one past the longest formula fits.
    std::string longest = "1";
    while (longest.size() + 2 <= CFormulaParser::kMaxFormulaLength) longest += "+1";
    longest = "0" + longest;  // "01+1+...+1", exactly the longest allowed
    ASSERT_EQ(longest.size(), CFormulaParser::kMaxFormulaLength);
    EXPECT_EQ(parser.Evaluate(longest, position, message), 32767);
    EXPECT_EQ(message, "");
    EXPECT_EQ(parser.Evaluate(longest + "+1", position, message), 0);
    EXPECT_EQ(position, 0);
    EXPECT_NE(message.find("公式太长"), std::string::npos);
}

TEST(FormulaParserTest, TextFaultsAreToldApartFromValueErrors) {
    struct FaultCase {
        const char* formula;
        bool textFault;
    };
    const FaultCase cases[] = {
        {"1/0", false}, {"arcsin(1)", false}, {"(2+3", false}, {"2)", true},
        {"2+", true},   {"foo", true},        {"", true},      {"2+3", false},
    };
    CFormulaParser parser(nullptr);
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.formula);
        unsigned short position = 0;
        std::string message;
        parser.Evaluate(c.formula, position, message);
        EXPECT_EQ(parser.HasTextFault(), c.textFault);
    }
}

TEST(FormulaParserTest, EmbeddedNulIsNotTheEnd) {
    CFormulaParser parser(nullptr);
    unsigned short position = 0;
    std::string message;
    // The length 4 is needed because the constructor without it would stop at the NUL and pass
    // just "2". The NUL then counts as leftover text at character 2.
    EXPECT_EQ(parser.Evaluate(std::string("2\0+3", 4), position, message), 2);
    EXPECT_EQ(position, 2);
}

}  // namespace
