/*
 * Evaluates arithmetic formulas with named variables and functions by compiling the text once and
 * running the result for each call. Recursive descent from ParseExpression down to ParsePrimary
 * emits postfix instructions, and Run executes them on a value stack. Evaluate keeps the last
 * program and recompiles only when the formula text changes or SetVariables has dropped it. Faults
 * in the text or the arithmetic are normally returned as a position and a message beside a value,
 * so a caller has to look at the message as well as the number.
 */
#include "dialogs/FormulaParser.h"

#include <charconv>
#include <cmath>
#include <climits>
#include <exception>
#include <unordered_map>

#include "platform/framework/Exceptions.h"
#include "platform/framework/Strings.h"

namespace {

constexpr char32_t kEnd = 0;  // the current character at and beyond the end marker
constexpr double kPi = 3.141592653589793;

// Run keeps one code only, so a later error in the same evaluation replaces an earlier one.
enum FormulaError { kNoError = 0, kDivideByZero, kBadRoot, kCalculation };

const char* ErrorText(int error) {
    switch (error) {
        case kDivideByZero: return FORMULA_ERR_DIVIDE_BY_ZERO;
        case kBadRoot: return FORMULA_ERR_BAD_ROOT;
        case kCalculation: return FORMULA_ERR_CALCULATION;
        default: return "";
    }
}

// UTF-8 to characters; a byte that starts no valid sequence counts as one character. An
// embedded NUL must not read as the end marker, so it becomes a character no rule accepts.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the number of continuation bytes and the top bits of the character;
        // each further byte adds six bits. E6 B7 B1 starts with 6 and becomes 0x6DF1.
        std::size_t extra = 0;
        char32_t cp = lead;
        if (lead >= 0xC0 && lead < 0xE0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead < 0xF8) {
            extra = 3;
            cp = lead & 0x07;
        }
        // A stray continuation byte or a lead of 0xF8 and above has no extra bytes and is not
        // ASCII, so it fails here.
        bool ok = lead < 0x80 || extra > 0;
        // The last continuation byte sits at i + extra, which must still be inside the text.
        if (extra > 0 && i + extra >= text.size()) ok = false;
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (next & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Only the bad byte is skipped; the bytes after it are examined again and may start a
            // valid character.
            ++i;
            continue;
        }
        out.push_back(cp == 0 ? U'\uFFFD' : cp);
        i += extra + 1;
    }
    return out;
}

bool IsNumberChar(char32_t c) { return (c >= U'0' && c <= U'9') || c == U'.'; }

// The C library's atof on text made of digits, dots and blanks: the leading digits with at
// most one dot, the rest ignored.
double LeadingDecimal(const std::u32string& text) {
    std::string number;
    bool dot = false;
    bool wholeNonZero = false;
    for (char32_t c : text) {
        if (c == U'.') {
            if (dot) break;
            dot = true;
        } else if (c >= U'0' && c <= U'9') {
            if (!dot && c != U'0') wholeNonZero = true;
        } else {
            break;
        }
        number.push_back(static_cast<char>(c));
    }
    double value = 0;
    const auto r = std::from_chars(number.data(), number.data() + number.size(), value);
    // The error code does not tell overflow from underflow. The text has no exponent, so a
    // non-zero digit before the dot means the number is at least 1 and can only be too large.
    if (r.ec == std::errc::result_out_of_range) return wholeNonZero ? HUGE_VAL : 0.0;
    if (r.ec != std::errc()) return 0.0;
    return value;
}

// One named function; false when the argument lies outside its domain.
bool ApplyFunction(int function, double x, double& result) {
    switch (function) {
        case 1: result = std::fabs(x); return true;                      // ABS
        case 2: if (x < 0) return false; result = std::sqrt(x); return true;   // SQR
        case 3: result = std::sinh(x); return true;                      // SINH
        case 4: result = std::cosh(x); return true;                      // COSH
        case 5: result = std::tanh(x); return true;                      // TANH
        case 6: result = std::atan(x); return true;                      // ARCTAN
        case 7: if (x < 0) return false; result = std::log(x); return true;    // LN
        case 8: if (x < 0) return false; result = std::log10(x); return true;  // LOG
        // The limit of 41 refuses arguments long before exp would overflow a double, near 709.
        case 9: if (x > 41) return false; result = std::exp(x); return true;   // EXP
        case 10: result = std::sin(x); return true;                      // SIN
        case 11: result = std::cos(x); return true;                      // COS
        case 12: if (std::cos(x) == 0) return false; result = std::tan(x); return true;  // TAN
        case 13: if (std::fabs(x) >= 1) return false; result = std::asin(x); return true;  // ARCSIN
        case 14: if (std::fabs(x) > 1) return false; result = std::acos(x); return true;   // ARCCOS
        case 15:                                                         // INT
            // Outside the 32-bit range the truncation has no value; refuse instead of
            // making one up.
            if (!(x > static_cast<double>(INT_MIN) - 1 && x < static_cast<double>(INT_MAX) + 1)) return false;
            // Truncates towards zero, so -2.7 gives -2. The bounds let 2147483647.9 through as
            // 2147483647 and refuse 2147483648; NaN fails the comparison too.
            result = static_cast<double>(static_cast<int>(x));
            return true;
        case 16: result = x * kPi / 180; return true;                    // RAD
        case 17: result = x * 180 / kPi; return true;                    // DEG
        case 18: result = std::asinh(x); return true;                    // ARSINH
        case 19:                                                         // ARCOSH
            // Below 1 (negative arguments included) the logarithm has no real value.
            if (!(x >= 1)) return false;
            result = std::acosh(x);
            return true;
        case 20: if (std::fabs(x) > 1) return false; result = std::atanh(x); return true;  // ARTANH
        default: return false;
    }
}

// Not derived from std::exception, so Compile has to catch it itself; the handler in Evaluate
// would let it pass.
struct TooDeep {};

std::string PositionMessage(int position) {
    return "错误：在第 " + std::to_string(position) + " 个字符处！";
}

// At most `count` characters of UTF-8 text.
std::string FirstCharacters(const std::string& text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; i < text.size() && n < count; ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return text.substr(0, i);
}

}  // namespace

// The empty name at index 0 makes function numbers start at 1, as ApplyFunction expects. Matching
// takes the first name that fits, so a name that begins with another one must stand before it. A
// null source is accepted until a formula with a variable is run.
CFormulaParser::CFormulaParser(CGetVariableValue* source)
    : m_pSource(source),
      m_functionNames{"",    "ABS", "SQR", "SINH", "COSH", "TANH",   "ARCTAN", "LN",     "LOG",    "EXP",   "SIN",
                      "COS", "TAN", "ARCSIN", "ARCCOS", "INT", "RAD", "DEG", "ARSINH", "ARCOSH", "ARTANH"} {
    for (const std::string& name : m_functionNames) m_functionText.push_back(DecodeUtf8(name));
}

CFormulaParser::~CFormulaParser() = default;

// Builds the "<name>" tokens, keyed by length in characters rather than bytes. m_variableIndexes
// and m_tokenText run parallel to the map's iteration order, so all three must be rebuilt
// together.
void CFormulaParser::SetVariables(const std::vector<std::string>& names) {
    m_variableTokens.clear();
    m_variableIndexes.clear();
    m_tokenText.clear();
    std::unordered_map<std::string, int> firstIndex;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string token = "<" + names[i] + ">";
        const int length = static_cast<int>(DecodeUtf8(token).size());
        // emplace keeps the first entry, so duplicate names share the first index: for A, B, A
        // both "<A>" tokens refer to 0.
        firstIndex.emplace(token, static_cast<int>(i));
        // Equal keys go after the ones already there, so names of equal length keep their order.
        m_variableTokens.emplace(length, std::move(token));
    }
    for (const auto& [length, token] : m_variableTokens) {
        m_variableIndexes.push_back(firstIndex.at(token));
        m_tokenText.push_back(DecodeUtf8(token));
    }
    // A compiled program holds variable indexes of the old names and must not be run with the new
    // ones.
    m_haveProgram = false;
}

std::vector<std::pair<std::string, int>> CFormulaParser::GetVariableTokens() const {
    std::vector<std::pair<std::string, int>> tokens;
    std::size_t k = 0;
    for (const auto& entry : m_variableTokens) tokens.emplace_back(entry.second, m_variableIndexes[k++]);
    return tokens;
}

// ---- parsing ----

char32_t CFormulaParser::Current() const {
    if (m_cursor < 1 || m_cursor > static_cast<int>(m_text.size())) return kEnd;
    return m_text[static_cast<std::size_t>(m_cursor - 1)];
}

// Moves on by one character and then over spaces only; a tab inside the formula is not skipped.
void CFormulaParser::NextToken() {
    ++m_cursor;
    while (Current() == U' ') ++m_cursor;
}

// Appends an instruction and tracks the stack depth it leads to, so that Run can size its array
// beforehand. For "1+2*3" the three constants raise the depth to 3, the product lowers it to 2 and
// the sum to 1. A new Op needs its effect on the stack entered here.
void CFormulaParser::Emit(Op op, int arg, double value) {
    m_program.code.push_back(Instruction{op, arg, value});
    switch (op) {
        case Op::Const:
        case Op::Var:
        case Op::Fail: ++m_stack; break;
        case Op::Add:
        case Op::Sub:
        case Op::Mul:
        case Op::Div:
        case Op::Pow: --m_stack; break;
        case Op::Neg:
        case Op::Func: break;
    }
    if (m_stack > m_program.maxStack) m_program.maxStack = m_stack;
}

// Emitting the operator right after its right operand makes equal operators group from the left:
// "8-3-2" becomes 8 3 - 2 - and gives 3.
void CFormulaParser::ParseExpression() {
    ParseTerm();
    while (Current() == U'+' || Current() == U'-') {
        const Op op = Current() == U'+' ? Op::Add : Op::Sub;
        NextToken();
        ParseTerm();
        Emit(op);
    }
}

void CFormulaParser::ParseTerm() {
    ParseFactor();
    while (Current() == U'*' || Current() == U'/') {
        const Op op = Current() == U'*' ? Op::Mul : Op::Div;
        NextToken();
        ParseFactor();
        Emit(op);
    }
}

void CFormulaParser::ParseFactor() {
    // The minus belongs to the primary, so -2^2 is (-2)^2.
    bool negate = false;
    if (Current() == U'-') {
        NextToken();
        negate = true;
    }
    ParsePrimary();
    if (negate) Emit(Op::Neg);
    // Powers also group from the left, so "2^3^2" is (2^3)^2 = 64. The exponent may carry a minus
    // of its own.
    while (Current() == U'^') {
        NextToken();
        bool negateExponent = false;
        if (Current() == U'-') {
            NextToken();
            negateExponent = true;
        }
        ParsePrimary();
        if (negateExponent) Emit(Op::Neg);
        Emit(Op::Pow);
    }
}

// Parentheses and function arguments both recurse through here, so this one counter bounds the
// nesting. After a throw the depth stays raised; Compile resets it before each parse.
void CFormulaParser::ParsePrimary() {
    if (++m_depth > kMaxNesting) throw TooDeep{};
    const char32_t c = Current();
    if (IsNumberChar(c)) {
        ParseNumber();
    } else if (c == U'(') {
        NextToken();
        ParseExpression();
        if (Current() == U')') NextToken();  // a missing ")" is accepted
    } else if (!LookupVariable() && !EvaluateFunction()) {
        // Fail pushes a 0 so that the operator waiting for this operand still finds one, and it
        // does not move the cursor. "2+" therefore yields 2 with a calculation error, while "2+?"
        // also leaves position 3 to be reported by Compile.
        Emit(Op::Fail, kCalculation);
        m_program.textFault = true;
    }
    --m_depth;
}

// NextToken passes over spaces between digits, so the slice for "1 2" holds both digits and
// LeadingDecimal reads 1.
void CFormulaParser::ParseNumber() {
    const int start = m_cursor;
    while (IsNumberChar(Current())) NextToken();
    const std::size_t from = static_cast<std::size_t>(start - 1);
    const std::size_t to = std::min(static_cast<std::size_t>(m_cursor - 1), m_text.size());
    Emit(Op::Const, 0, LeadingDecimal(m_text.substr(from, to - from)));
}

// With upperCase set, only the formula's letters a to z are folded, so the token itself must be in
// capitals. Variable names are compared exactly.
bool CFormulaParser::TextAtCursorEquals(const std::u32string& token, bool upperCase) const {
    const std::size_t from = static_cast<std::size_t>(m_cursor - 1);
    if (m_cursor < 1 || token.empty() || from + token.size() > m_text.size()) return false;
    for (std::size_t k = 0; k < token.size(); ++k) {
        char32_t c = m_text[from + k];
        if (upperCase && c >= U'a' && c <= U'z') c = c - U'a' + U'A';
        if (c != token[k]) return false;
    }
    return true;
}

bool CFormulaParser::LookupVariable() {
    if (Current() != U'<') return false;  // every token starts with it
    for (std::size_t k = 0; k < m_tokenText.size(); ++k) {
        if (!TextAtCursorEquals(m_tokenText[k], false)) continue;
        // Puts the cursor on the token's last character so that NextToken steps past it and any
        // spaces: with "<A>+1" it goes from 1 to 3 and then to 4.
        m_cursor += static_cast<int>(m_tokenText[k].size()) - 1;
        NextToken();
        Emit(Op::Var, m_variableIndexes[k]);
        return true;
    }
    return false;
}

bool CFormulaParser::EvaluateFunction() {
    // Table order puts SINH, COSH and TANH before SIN, COS and TAN.
    for (std::size_t i = 1; i < m_functionText.size(); ++i) {
        if (!TextAtCursorEquals(m_functionText[i], true)) continue;
        m_cursor += static_cast<int>(m_functionText[i].size()) - 1;
        NextToken();
        // "SIN(1)^2" thus squares the sine. A negative argument needs parentheses, because the
        // primary does not accept a minus.
        ParsePrimary();  // a function binds to the following primary only
        Emit(Op::Func, static_cast<int>(i));
        return true;
    }
    return false;
}

// Expects text without surrounding blanks. A refused program is never run, whereas a text fault
// leaves a program that still gives a value.
void CFormulaParser::Compile(const std::string& trimmed) {
    m_program = Program{};
    m_text = DecodeUtf8(trimmed);
    if (m_text.size() > kMaxFormulaLength) {
        m_program.refused = true;
        m_program.textFault = true;
        m_program.refusal = "公式太长，不能超过 " + std::to_string(kMaxFormulaLength) + " 个字符！";
        return;
    }
    m_cursor = 0;
    m_depth = 0;
    m_stack = 0;
    try {
        NextToken();
        ParseExpression();
    } catch (const TooDeep&) {
        // Drops the half-built instructions, whose operands may be incomplete.
        m_program.code.clear();
        m_program.refused = true;
        m_program.textFault = true;
        m_program.leftOver = static_cast<unsigned short>(m_cursor);
        m_program.refusal = PositionMessage(m_cursor) + FORMULA_ERR_TOO_DEEP + "!";
        return;
    }
    // Text the grammar cannot continue with is reported, but the part before it stays runnable:
    // "1+2)" gives 3 with position 4.
    if (Current() != kEnd) {
        m_program.leftOver = static_cast<unsigned short>(m_cursor);
        m_program.textFault = true;
    }
}

// ---- running ----

double CFormulaParser::Run(int& lastError) {
    lastError = kNoError;
    if (m_values.size() < m_program.maxStack) m_values.resize(m_program.maxStack);
    double* v = m_values.data();
    std::size_t sp = 0;
    for (const Instruction& in : m_program.code) {
        switch (in.op) {
            case Op::Const: v[sp++] = in.value; break;
            case Op::Var:
                // Evaluate turns this exception into a message and returns 0.
                if (!m_pSource) throw CInvalidArgException("公式中的属性没有取值来源");
                v[sp++] = m_pSource->GetVariableValue(in.arg);
                break;
            case Op::Neg: v[sp - 1] = -v[sp - 1]; break;
            case Op::Add: --sp; v[sp - 1] += v[sp]; break;
            case Op::Sub: --sp; v[sp - 1] -= v[sp]; break;
            case Op::Mul: --sp; v[sp - 1] *= v[sp]; break;
            case Op::Div:
                --sp;
                // "6/0" gives 6 together with the error code.
                if (v[sp] == 0) lastError = kDivideByZero;  // the left value stands
                else v[sp - 1] /= v[sp];
                break;
            case Op::Pow: {
                --sp;
                const double base = v[sp - 1];
                const double exponent = v[sp];
                // A base of zero or below is raised only to whole exponents beyond 1 in size:
                // (-2)^3 gives -8, while (-2)^0.5 keeps -2 and sets kBadRoot.
                if (base > 0 || (std::fabs(exponent) > 1 && exponent == std::trunc(exponent)))
                    v[sp - 1] = std::pow(base, exponent);
                else
                    lastError = kBadRoot;  // the base stands
                break;
            }
            case Op::Func: {
                double result = 0;
                if (!ApplyFunction(in.arg, v[sp - 1], result)) {
                    result = 0;
                    lastError = kCalculation;
                }
                v[sp - 1] = result;
                break;
            }
            case Op::Fail:
                v[sp++] = 0;
                lastError = in.arg;
                break;
        }
    }
    return sp > 0 ? v[sp - 1] : 0.0;
}

// Returns the value and reports through position and message. An empty message means no error; a
// message with position 0 concerns the calculation or the length limit, and any other position is
// the character where reading stopped.
double CFormulaParser::Evaluate(const std::string& formula, unsigned short& position, std::string& message) {
    position = 0;
    message.clear();
    try {
        if (!m_haveProgram || formula != m_programFormula) {
            // Cleared before compiling, so that an exception on the way cannot leave a half-built
            // program marked as usable.
            m_haveProgram = false;
            Compile(Trim(formula, " \t\r\n\v\f"));
            // The untrimmed text is the key, because that is what the comparison above sees on the
            // next call.
            m_programFormula = formula;
            m_haveProgram = true;
        }
        if (m_program.refused) {
            position = m_program.leftOver;
            message = m_program.refusal;
            return 0;
        }
        int lastError = kNoError;
        const double value = Run(lastError);
        // A text position takes precedence and the run's error is appended; that part is empty
        // when the readable part ran without error.
        if (m_program.leftOver != 0) {
            position = m_program.leftOver;
            message = PositionMessage(m_program.leftOver) + ErrorText(lastError) + "!";
        } else if (lastError != kNoError) {
            message = ErrorText(lastError);
        }
        return value;
    } catch (const std::exception& e) {
        position = 0;
        message = "计算过程中出现异常！" + FirstCharacters(e.what(), 255);
        return 0;
    }
}
