// Formula files and the formula parser: the input read as a formula file, and evaluated
// as a formula over two variables.
#include "dialogs/FormulaParser.h"
#include "dialogs/SimplexParserDlg.h"
#include "fuzz/FuzzSupport.h"

namespace {

class Ones : public CGetVariableValue {
public:
    double GetVariableValue(int index) override { return index + 1.5; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietUserInterface();
    const std::string text = fuzz::Text(data, size);
    std::string formula = text, error;
    CSimplexParserDlg::ReadFormulaFile(fuzz::WriteScratch("f.fkt", text), formula, error);
    Ones values;
    CFormulaParser parser(&values);
    parser.SetVariables({"孔隙度", "x"});
    unsigned short position = 0;
    std::string message;
    (void)parser.Evaluate(formula, position, message);
    return 0;
}
