#pragma once
// The formula evaluator of the property calculator: numbers, variables written "<name>",
// + - * / ^, unary minus, parentheses and twenty named functions, evaluated to a double.
//
// A formula is parsed once into a small postfix program and the program is run for every
// evaluation, so the calculator's node-by-node computation over a large grid parses its
// formula only once. Running the program gives exactly what a recursive-descent evaluation
// would: operands are evaluated in text order, the variable source is asked in that order,
// and the error text keeps the last error noted.
//
// Positions are 1-based character positions (not bytes) in the trimmed formula.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Where the evaluator gets the value of variable `index` (the index into the name list
// given to SetVariables).
class CGetVariableValue {
public:
    virtual ~CGetVariableValue() = default;
    virtual double GetVariableValue(int index) = 0;
};

// Error texts the evaluator notes.
inline constexpr const char* FORMULA_ERR_DIVIDE_BY_ZERO = "(分母为0)";
inline constexpr const char* FORMULA_ERR_BAD_ROOT = "(负数开次数不合适的根号)";
inline constexpr const char* FORMULA_ERR_CALCULATION = "(出现计算错误)";
inline constexpr const char* FORMULA_ERR_TOO_DEEP = "(公式嵌套层数太多)";

class CFormulaParser {
public:
    // Brackets and function arguments nested deeper than this are refused, so that no
    // formula can run the parser out of stack.
    static constexpr int kMaxNesting = 200;
    // The reported position is 16-bit; longer formulas are refused whole.
    static constexpr std::size_t kMaxFormulaLength = 65534;

    explicit CFormulaParser(CGetVariableValue* source);  // source borrowed, must outlive the parser
    virtual ~CFormulaParser();
    CFormulaParser(const CFormulaParser&) = delete;
    CFormulaParser& operator=(const CFormulaParser&) = delete;

    // Rebuilds the variable tokens "<name>" and their indexes; duplicate names take the
    // index of the first.
    void SetVariables(const std::vector<std::string>& names);

    // The value of the formula. position 0 and message empty when all went well; with text
    // left over, position is where it starts and message says so. Never throws.
    double Evaluate(const std::string& formula, unsigned short& position, std::string& message);

    // Whether the formula last given to Evaluate is faulty as text (text left over, an
    // unknown name, a missing operand, too deep, too long), as opposed to errors that come
    // from the values (division by zero, an argument outside a function's domain).
    bool HasTextFault() const { return m_program.textFault; }

    const std::vector<std::string>& GetFunctionNames() const { return m_functionNames; }
    // The tokens in the order they are tried (longest first) with their variable indexes.
    std::vector<std::pair<std::string, int>> GetVariableTokens() const;

private:
    enum class Op : std::uint8_t { Const, Var, Neg, Add, Sub, Mul, Div, Pow, Func, Fail };
    struct Instruction {
        Op op;
        int arg = 0;        // variable index, function number or error code
        double value = 0;   // constant
    };
    // A parsed formula.
    struct Program {
        std::vector<Instruction> code;
        std::size_t maxStack = 0;
        unsigned short leftOver = 0;  // cursor where unparsed text starts; 0 when none
        bool textFault = false;
        bool refused = false;          // not run at all: value 0, message below
        std::string refusal;
    };

    // Parsing, on the cursor and the current character.
    char32_t Current() const;
    void NextToken();
    void ParseExpression();
    void ParseTerm();
    void ParseFactor();
    void ParsePrimary();
    void ParseNumber();
    bool LookupVariable();
    bool EvaluateFunction();
    bool TextAtCursorEquals(const std::u32string& token, bool upperCase) const;
    void Emit(Op op, int arg = 0, double value = 0);

    void Compile(const std::string& trimmed);
    double Run(int& lastError);

    CGetVariableValue* m_pSource;
    std::vector<std::string> m_functionNames;     // index 0 empty, then the 20 names
    std::vector<std::u32string> m_functionText;  // the same as characters
    std::multimap<int, std::string, std::greater<int>> m_variableTokens;
    std::vector<int> m_variableIndexes;           // per token in map order
    std::vector<std::u32string> m_tokenText;      // per token in map order

    // Parse state.
    std::u32string m_text;  // the trimmed formula; the end marker lies beyond it
    int m_cursor = 0;
    int m_depth = 0;
    std::size_t m_stack = 0;

    Program m_program;
    bool m_haveProgram = false;
    std::string m_programFormula;  // the untrimmed text m_program was made from
    std::vector<double> m_values;  // the run's value stack, kept between runs
};
