// The sand maps: the oil-water distribution map and the multi-class sand connectivity map
// of one sand unit, and the demo settings with which both run on the demo project.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "host/Command.h"
#include "host/HostProject.h"
#include "host/SandRun.h"
#include "model/ScatteredData.h"
#include "operations/SandDistributing2.h"

namespace host {

namespace {

// Keeps the project options and the run options in one object, so a single shared pointer keeps
// every field the parser writes to alive until the command runs.
struct SandArgs {
    ProjectArgs project;
    SandRunOptions run;
};

// Common body of both sand commands; args.run.multi is what tells them apart. An exception from
// opening or running is passed on to the caller.
int RunSand(const SandArgs& args) {
    Project project = OpenProjectOf(args.project);
    // Declared after the project, so it is destroyed before the project whose map the run works
    // on.
    CScatteredData data;
    const SandRunResult result = RunSandMap(project, args.run, data);
    if (args.run.multi && result.done)
        std::cout << "twin pairs: " << CSandDistributing2::TwinsDumpPath().string() << "\n";
    // Called for a failed run too: the done flag and the message decide how the command ends and
    // which status it returns.
    return FinishMapRun(project, args.project, result.done, result.message);
}

void AddSandOptions(CLI::App& command, SandArgs& args, GlobalOptions& global) {
    AddProjectOptions(command, args.project, global);
    // Both options write straight into the run options, so leaving one out keeps the default set
    // in SandRunOptions.
    command.add_option("--grade", args.run.grade, "stratum grade 0-4 the dialog opens with (default: the sediment units)");
    command.add_option("--stratum", args.run.stratum, "stratum the dialog opens with (default: the grade's first)");
}

ZELMAP_DEMO_SETTINGS({"sand settings", 60, SetDemoSandSettings});

ZELMAP_COMMAND({"sand",
                "draw the oil-water distribution map of a sand unit (connected sand bodies coloured by their "
                "fluid) and save it",
                60, [](CLI::App& command, GlobalOptions& global) {
                    auto args = std::make_shared<SandArgs>();
                    AddSandOptions(command, *args, global);
                    return std::function<int()>([args] { return RunSand(*args); });
                }});

ZELMAP_COMMAND({"multi-sand",
                "draw the multi-class sand connectivity map of a sand unit (every class of connected sand "
                "bodies with its effective area) and save it",
                61, [](CLI::App& command, GlobalOptions& global) {
                    auto args = std::make_shared<SandArgs>();
                    AddSandOptions(command, *args, global);
                    // Set while the command is being defined, not by an option, so the user cannot
                    // switch it. The sand command leaves the field at its default.
                    args->run.multi = true;
                    command.add_option("--twins-dump", args->run.twinsDump,
                                       "file of the directly connected well pairs (default: testStatTwins.txt in "
                                       "the work path)");
                    return std::function<int()>([args] { return RunSand(*args); });
                }});

}  // namespace

}  // namespace host
