// The formula calculator over property grids of 1e3 to 1e6 nodes: the evaluator run per node
// on its compiled program, the same with the formula parsed anew for every node (what the
// compiled program saves), and the whole computation of the dialog into a new grid.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dialogs/FormulaParser.h"
#include "dialogs/SimplexParserDlg.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/ui/ScriptedServices.h"
#include "resources/DialogTemplates.h"

namespace {

// The names in angle brackets must match those given to SetVariables, which takes them without
// brackets.
constexpr const char* kFormula = "<A>*<B>+sqr(abs(<A>))-ln(<B>+1)/2^2";

// Values lie from 0 up to 100, so <B>+1 is at least 1 and the logarithm is defined at every node.
// Different seeds keep A and B from being the same array.
std::vector<double> RandomValues(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 100.0);
    std::vector<double> v(static_cast<std::size_t>(n));
    for (double& x : v) x = u(rng);
    return v;
}

class ArraySource : public CGetVariableValue {
public:
    std::vector<double> a, b;
    // The evaluator asks only for a variable index; the benchmark loop moves this cursor, and both
    // arrays are read at it.
    std::size_t node = 0;
    // Indexes follow the order of SetVariables({"A", "B"}): 0 is A, and anything else is read as
    // B.
    double GetVariableValue(int index) override { return index == 0 ? a[node] : b[node]; }
};

void BM_EvaluateCompiledPerNode(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ArraySource source;
    source.a = RandomValues(n, 1);
    source.b = RandomValues(n, 2);
    CFormulaParser parser(&source);
    parser.SetVariables({"A", "B"});
    // One string, unchanged for the whole run, so the program compiled from it can serve every
    // node.
    const std::string formula = kFormula;
    unsigned short position = 0;
    std::string message;
    for (auto _ : state) {
        double sum = 0;
        // The loop counter is the source's own cursor, so advancing it is what gives each
        // evaluation new values.
        for (source.node = 0; source.node < static_cast<std::size_t>(n); ++source.node)
            sum += parser.Evaluate(formula, position, message);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_EvaluateCompiledPerNode)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Two texts of the same formula, alternated, so that every evaluation parses again.
void BM_EvaluateReparsedPerNode(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ArraySource source;
    source.a = RandomValues(n, 1);
    source.b = RandomValues(n, 2);
    CFormulaParser parser(&source);
    parser.SetVariables({"A", "B"});
    // The trailing space changes the text but not the result, so this run does the same arithmetic
    // as the compiled one.
    const std::string formulas[2] = {kFormula, std::string(kFormula) + " "};
    unsigned short position = 0;
    std::string message;
    for (auto _ : state) {
        // Even nodes take the first text and odd nodes the second. The sizes are even, so a pass
        // ends on the second text and the next begins with the first: no text ever comes twice in
        // a row.
        double sum = 0;
        for (source.node = 0; source.node < static_cast<std::size_t>(n); ++source.node)
            sum += parser.Evaluate(formulas[source.node & 1], position, message);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_EvaluateReparsedPerNode)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

std::unique_ptr<CTriangleGrid> MakeGrid(const std::string& name, const std::vector<double>& values) {
    auto grid = std::make_unique<CTriangleGrid>();
    grid->SetName(name);
    GRIDNODES nodes;
    nodes.reserve(values.size());
    // Nodes lie in rows of 1000 at unit spacing: node 2345 goes to x 345, y 2.
    for (std::size_t i = 0; i < values.size(); ++i) nodes.push_back({double(i % 1000), double(i / 1000), values[i]});
    grid->AddRegion(std::move(nodes), {}, {});
    return grid;
}

// The dialog's "计算": test, checks, copy of the first grid, every node, registration.
void BM_DialogCompute(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    res::InstallDialogTemplates();
    auto services = std::make_shared<ui::ScriptedServices>();
    services->AcknowledgeInfoMessages(true);
    ui::ScopedServices scope(services);
    // Starts from an empty store, so that only A and B are registered. The manager must be fetched
    // after the reset, not before.
    CGeneralDataManager::ResetInstance();
    CTriangleGridManager* manager = CGeneralDataManager::Instance()->GetPropDataManager();
    manager->AddGrid(MakeGrid("A", RandomValues(n, 1)));
    manager->AddGrid(MakeGrid("B", RandomValues(n, 2)));
    for (auto _ : state) {
        CSimplexParserDlg dlg;
        dlg.BeginModal();
        dlg.TypeText(CSimplexParserDlg::kFormulaEdit, kFormula);
        dlg.TypeText(CSimplexParserDlg::kNewPropertyName, "C");
        dlg.ClickButton(IDOK);
        state.PauseTiming();
        // Removes the result so that the next pass again creates C as a new grid instead of
        // meeting an existing one.
        manager->DeleteGrid("C");
        services->ClearTranscript();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    // Drops the grids, up to a million nodes each, so they do not stay in memory for later
    // benchmarks.
    CGeneralDataManager::ResetInstance();
}
BENCHMARK(BM_DialogCompute)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
