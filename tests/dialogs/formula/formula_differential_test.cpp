// The compiled evaluator against a direct recursive-descent evaluator that computes while
// it parses, on random formulas: same value, position, message and order of variable reads.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "dialogs/FormulaParser.h"

namespace {

// Random formulas, many of them malformed, go through CFormulaParser and through a second
// evaluator that works on the text directly, and the results must agree exactly. DirectEvaluator
// keeps a cursor into the trimmed text; Expression, Term, Factor and Primary call each other
// downwards by precedence, each leaving the cursor on the first character it did not use. An error
// is only noted in m_error and parsing carries on, so later variables are still read. Each
// evaluator reads from its own Source, whose log of requested indices is compared after every
// round.
class Source : public CGetVariableValue {
public:
    std::vector<double> values;
    std::vector<int> asked;
    // The index is not checked, so values must hold an entry for both variables before either
    // evaluator runs.
    double GetVariableValue(int index) override {
        asked.push_back(index);
        return values[static_cast<std::size_t>(index)];
    }
};

// ASCII only; variables "A" (index 0) and "AB" (index 1). The domain tests are written as
// refusals, so a NaN argument passes them.
class DirectEvaluator {
public:
    explicit DirectEvaluator(Source& source) : m_source(source) {}

    double Evaluate(const std::string& formula, int& position, std::string& message) {
        const auto first = formula.find_first_not_of(" \t\r\n\v\f");
        const auto last = formula.find_last_not_of(" \t\r\n\v\f");
        m_text = first == std::string::npos ? std::string() : formula.substr(first, last - first + 1);
        m_error.clear();
        m_cursor = 0;
        Next();
        const double value = Expression();
        // Unread text means parsing got stuck. For "1)" the cursor stops at 2, counted from 1 in
        // the trimmed text. An error met in text that was read to its end reports position 0 with
        // the bare message.
        if (Cur() != 0) {
            position = m_cursor;
            message = "错误：在第 " + std::to_string(m_cursor) + " 个字符处！" + m_error + "!";
        } else {
            position = 0;
            message = m_error;
        }
        return value;
    }

private:
    // Returns 0 outside the text, which ends every scanning loop without a separate length check.
    char Cur() const { return m_cursor >= 1 && m_cursor <= int(m_text.size()) ? m_text[m_cursor - 1] : 0; }
    void Next() {
        ++m_cursor;
        while (Cur() == ' ') ++m_cursor;
    }
    bool At(const std::string& word, bool upper) const {
        if (m_cursor - 1 + word.size() > m_text.size()) return false;
        for (std::size_t k = 0; k < word.size(); ++k) {
            char c = m_text[m_cursor - 1 + k];
            if (upper && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
            if (c != word[k]) return false;
        }
        return true;
    }
    double Expression() {
        double v = Term();
        while (Cur() == '+' || Cur() == '-') {
            const char op = Cur();
            Next();
            const double r = Term();
            v = op == '+' ? v + r : v - r;
        }
        return v;
    }
    double Term() {
        double v = Factor();
        while (Cur() == '*' || Cur() == '/') {
            const char op = Cur();
            Next();
            const double r = Factor();
            // A zero divisor leaves the left operand as it was: "6/0" gives 6 together with the
            // message.
            if (op == '*') v *= r;
            else if (r == 0) m_error = "(分母为0)";
            else v /= r;
        }
        return v;
    }
    double Factor() {
        bool neg = false;
        // The sign is applied before any power, so "-2^2" is 4. Powers group from the left:
        // "2^3^2" is 64.
        if (Cur() == '-') {
            Next();
            neg = true;
        }
        double v = Primary();
        if (neg) v = -v;
        while (Cur() == '^') {
            Next();
            bool negE = false;
            if (Cur() == '-') {
                Next();
                negE = true;
            }
            double p = Primary();
            if (negE) p = -p;
            // A base of zero or below needs a whole exponent of magnitude above 1. Otherwise the
            // base stays as the result, as in "0^1", and the error is set.
            if (v > 0 || (std::fabs(p) > 1 && p == std::trunc(p))) v = std::pow(v, p);
            else m_error = "(负数开次数不合适的根号)";
        }
        return v;
    }
    double Primary() {
        const char c = Cur();
        if ((c >= '0' && c <= '9') || c == '.') {
            const int start = m_cursor;
            while ((Cur() >= '0' && Cur() <= '9') || Cur() == '.') Next();
            // Next skips spaces, so "1 2" is taken as one token, and atof stops at the first part
            // it cannot use: "1 2" gives 1, "1.2.3" gives 1.2 and "." gives 0.
            return std::atof(m_text.substr(start - 1, m_cursor - start).c_str());
        }
        if (c == '(') {
            Next();
            const double v = Expression();
            // The closing bracket is optional, so "(1+2" gives 3 without an error.
            if (Cur() == ')') Next();
            return v;
        }
        for (const auto& [token, index] : {std::pair<std::string, int>{"<AB>", 1}, {"<A>", 0}}) {
            if (!At(token, false)) continue;
            m_cursor += int(token.size()) - 1;
            Next();
            return m_source.GetVariableValue(index);
        }
        // The first match wins, so SINH, COSH and TANH must stay ahead of SIN, COS and TAN. The
        // order also fixes the case numbers in the switch below.
        static const char* names[] = {"ABS", "SQR", "SINH", "COSH", "TANH", "ARCTAN", "LN", "LOG", "EXP", "SIN",
                                      "COS", "TAN", "ARCSIN", "ARCCOS", "INT", "RAD", "DEG", "ARSINH", "ARCOSH",
                                      "ARTANH"};
        for (int i = 0; i < 20; ++i) {
            if (!At(names[i], true)) continue;
            m_cursor += int(std::string(names[i]).size()) - 1;
            Next();
            // The argument is a Primary, without sign or power. "sin-0.5" therefore notes an
            // error, takes sin(0), then subtracts 0.5 and ends at -0.5.
            const double x = Primary();
            double r = 0;
            bool ok = true;
            switch (i + 1) {
                case 1: r = std::fabs(x); break;
                case 2: ok = !(x < 0); r = std::sqrt(x); break;
                case 3: r = std::sinh(x); break;
                case 4: r = std::cosh(x); break;
                case 5: r = std::tanh(x); break;
                case 6: r = std::atan(x); break;
                case 7: ok = !(x < 0); r = std::log(x); break;
                case 8: ok = !(x < 0); r = std::log10(x); break;
                case 9: ok = !(x > 41); r = std::exp(x); break;
                case 10: r = std::sin(x); break;
                case 11: r = std::cos(x); break;
                case 12: ok = !(std::cos(x) == 0); r = std::tan(x); break;
                case 13: ok = !(std::fabs(x) >= 1); r = std::asin(x); break;
                case 14: ok = !(std::fabs(x) > 1); r = std::acos(x); break;
                // The range is tested before the cast because converting an out-of-range double to
                // int is undefined. NaN fails both comparisons and is refused here.
                case 15: ok = x > INT_MIN - 1.0 && x < INT_MAX + 1.0; r = ok ? double(int(x)) : 0; break;
                case 16: r = x * 3.141592653589793 / 180; break;
                case 17: r = x * 180 / 3.141592653589793; break;
                case 18: r = std::asinh(x); break;
                case 19: ok = x >= 1; r = ok ? std::acosh(x) : 0; break;
                case 20: ok = !(std::fabs(x) > 1); r = std::atanh(x); break;
            }
            if (!ok) {
                m_error = "(出现计算错误)";
                return 0;
            }
            return r;
        }
        // Nothing is consumed, so the callers see the same character again and may still use it as
        // an operator.
        m_error = "(出现计算错误)";
        return 0;
    }

    Source& m_source;
    std::string m_text;
    std::string m_error;
    int m_cursor = 0;
};

// NaN never equals itself, so two NaNs need their own test. Everything else is compared without
// tolerance.
bool SameValue(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

TEST(FormulaDifferentialTest, CompiledEvaluationMatchesDirectEvaluation) {
    const std::vector<std::string> pieces = {"1",   "2.5", "0",  "3",   ".",  "(",      ")",   "+",   "-",
                                             "*",   "/",   "^",  " ",   "e",  "sin",    "ln",  "Log", "arcsin",
                                             "sqr", "int", "exp", "arcosh", "<A>", "<AB>", "<a>", "<A", "-0.5"};
    // The fixed seed repeats the same sequence of engine values on each run.
    std::mt19937 random(20261219);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 14);
    std::uniform_real_distribution<double> value(-3, 3);

    Source compiledSource, directSource;
    CFormulaParser parser(&compiledSource);
    parser.SetVariables({"A", "AB"});
    DirectEvaluator direct(directSource);
    for (int round = 0; round < 20000; ++round) {
        std::string formula;
        for (int n = length(random); n > 0; --n) formula += pieces[pick(random)];
        // Every seventh round sets "AB" to exactly zero, a value the random range would hardly
        // ever produce, to reach the zero-divisor and zero-base branches.
        const std::vector<double> values = {value(random), round % 7 == 0 ? 0.0 : value(random)};
        compiledSource.values = directSource.values = values;
        compiledSource.asked.clear();
        directSource.asked.clear();

        unsigned short position = 0;
        std::string message;
        const double got = parser.Evaluate(formula, position, message);
        int wantPosition = 0;
        std::string wantMessage;
        const double want = direct.Evaluate(formula, wantPosition, wantMessage);
        ASSERT_TRUE(SameValue(got, want)) << formula << ": " << got << " vs " << want;
        ASSERT_EQ(position, wantPosition) << formula;
        ASSERT_EQ(message, wantMessage) << formula;
        ASSERT_EQ(compiledSource.asked, directSource.asked) << formula;
    }
}

}  // namespace
