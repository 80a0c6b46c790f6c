// Batch maps: the entries of a batch parameter file (or of the batch dialog) run one after the
// other, or one entry alone into a result file, and the results merged in list order.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "host/BatchRun.h"
#include "host/Command.h"
#include "host/HostProject.h"
#include "platform/mapdoc/MapFile.h"

namespace host {

namespace {

// Filled by the option parser. The defaults stand for options that were not given: a gridStep of 0
// keeps the step of the source, an entry of 0 selects no single entry, and an empty out means the
// map itself is finished as the result.
struct BatchArgs {
    ProjectArgs project;
    BatchListSource source;
    float gridStep = 0.0f;
    int entry = 0;
    std::string out;
};

// Loads and checks the list, runs it, and then ends in one of two ways: with an output file, one
// entry's result is written there; otherwise the project's map is finished like that of the other
// map commands. The return value is the exit code.
int RunBatch(const BatchArgs& args) {
    // A copy, because args is const and the step given on the command line has to replace the one
    // in the source before the list is loaded.
    BatchListSource source = args.source;
    if (args.gridStep > 0.0f) source.gridStep = args.gridStep;
    Project project = OpenProjectOf(args.project);
    CMutiContourParaManager list;
    std::string message;
    if (!LoadBatchList(source, list, message)) return FinishMapRun(project, args.project, false, message);
    // Every entry is checked before any map is touched.
    if (const std::string why = CheckBatchList(list, args.entry); !why.empty())
        return FinishMapRun(project, args.project, false, why);
    const BatchRunResult result = RunBatchList(project, list, args.entry);
    for (const std::string& line : result.lines) std::cout << line << "\n";
    if (!args.out.empty()) {
        if (result.drawn == 0) return FinishMapRun(project, args.project, false, "the entry drew nothing");
        // The --out option needs --entry, which must be positive, so the index is at least 0 here:
        // entry 3 is GetOnePara(2). This path returns without FinishMapRun, so the project's map
        // is not saved.
        WriteBatchEntryResult(project, *list.GetOnePara(args.entry - 1), args.entry, args.out);
        std::cout << "entry result: " << args.out << "\n";
        return 0;
    }
    const int rc = FinishMapRun(project, args.project, result.drawn > 0, "no entry drew its map");
    // A partly failed run still keeps what was drawn. With three entries drawn and two failed, the
    // map is finished as a success first, then the message counts "2 enabled entries" and the exit
    // code becomes 1.
    if (rc == 0 && result.failed > 0) {
        std::cerr << "zelmap: " << result.failed << " enabled entr" << (result.failed == 1 ? "y" : "ies")
                  << " drew nothing\n";
        return 1;
    }
    return rc;
}

ZELMAP_DEMO_SETTINGS({"batch list", 60, SetDemoBatchList});

ZELMAP_COMMAND({"batch",
                "run the maps of a batch list (contour, zoning, facies, sand-control) on a project and save it", 70,
                [](CLI::App& command, GlobalOptions& global) {
                    // Shared, because the parser writes into these fields after this function has
                    // returned, and the returned function reads them later still.
                    auto args = std::make_shared<BatchArgs>();
                    AddProjectOptions(command, args->project, global);
                    command.add_option("--para", args->source.para,
                                       "batch parameter file (default: the remembered list)");
                    command.add_flag("--dialog", args->source.dialog,
                                     "open the batch dialog on the list first; its run button gives the list to run");
                    command.add_option("--grid-step", args->gridStep, "lattice step of the contour entries")
                        ->check(CLI::PositiveNumber);
                    command.add_option("--entry", args->entry, "run only entry K (1-based), even when disabled")
                        ->check(CLI::PositiveNumber);
                    command.add_option("--out", args->out,
                                       "with --entry: write the entry's layers to this result file instead of "
                                       "saving the map (join them with batch-merge)")
                        ->needs("--entry");
                    return std::function<int()>([args] { return RunBatch(*args); });
                }});

ZELMAP_COMMAND({"batch-merge", "put the results of batch entries run alone into the project's map, in list order",
                71, [](CLI::App& command, GlobalOptions& global) {
                    auto args = std::make_shared<ProjectArgs>();
                    auto results = std::make_shared<std::vector<std::string>>();
                    AddProjectOptions(command, *args, global);
                    command.add_option("--result", *results, "entry result files (zelmap batch --entry K --out FILE)")
                        ->required()
                        ->check(CLI::ExistingFile);
                    return std::function<int()>([args, results] {
                        Project project = OpenProjectOf(*args);
                        std::string message;
                        // The parser fills strings while the merge takes paths; they are handed
                        // over in the order of the command line.
                        const std::vector<std::filesystem::path> paths(results->begin(), results->end());
                        const bool done = MergeBatchEntryResults(project, paths, message);
                        // The message comes from the merge, so a failed merge ends the command
                        // with its own reason.
                        return FinishMapRun(project, *args, done, message);
                    });
                }});

}  // namespace

}  // namespace host
