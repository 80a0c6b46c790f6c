/*
 * Keeps the two registration lists of the program, subcommands and demo settings steps, and holds
 * the start and end that map commands share. Registration appends at static initialisation;
 * readers later take a sorted copy. A map command binds its options, opens the project, does its
 * work and ends in FinishMapRun, which alone decides between saving and reporting failure.
 */
#include "host/Command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <vector>

#include "host/HostProject.h"
#include "model/LibraryStartup.h"
#include "model/ScatteredData.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapPainter.h"

namespace host {

namespace {

// A function-local static is built on first call, so a command registering from another file's
// static initialiser finds a constructed list whatever order the files initialise in.
std::vector<CommandDefinition>& Registry() {
    static std::vector<CommandDefinition> commands;
    return commands;
}

std::vector<DemoSettingsStep>& DemoSteps() {
    static std::vector<DemoSettingsStep> steps;
    return steps;
}

}  // namespace

bool RegisterDemoSettings(DemoSettingsStep step) {
    DemoSteps().push_back(std::move(step));
    return true;
}

bool SetDemoSettings(Project& project, std::string& message) {
    std::vector<DemoSettingsStep> steps = DemoSteps();
    // Steps of equal order keep their registration order. Steps that ran before a failing one stay
    // applied.
    std::stable_sort(steps.begin(), steps.end(),
                     [](const DemoSettingsStep& a, const DemoSettingsStep& b) { return a.order < b.order; });
    for (const DemoSettingsStep& step : steps) {
        if (!step.apply(project, message)) {
            message = step.name + ": " + message;
            return false;
        }
    }
    return true;
}

bool RegisterCommand(CommandDefinition definition) {
    Registry().push_back(std::move(definition));
    return true;
}

std::vector<CommandDefinition> RegisteredCommands() {
    std::vector<CommandDefinition> commands = Registry();
    std::stable_sort(commands.begin(), commands.end(), [](const CommandDefinition& a, const CommandDefinition& b) {
        return a.order != b.order ? a.order < b.order : a.name < b.name;
    });
    return commands;
}

void AddDialogOptions(CLI::App& command, GlobalOptions& global) {
    // The options write straight into `global`, which must therefore outlive parsing. A missing
    // answers file is refused while parsing.
    command.add_option("--answers", global.answers, "answers file for dialogs and questions")->check(CLI::ExistingFile);
    command.add_option("--record-answers", global.recordAnswers,
                       "write the answers that reproduce this run (every dialog's values, every question's answer)");
    command.add_flag("--show-dialogs", global.showDialogs, "print each dialog with its values as it is answered");
}

void AddProjectOptions(CLI::App& command, ProjectArgs& args, GlobalOptions& global, bool draws) {
    command.add_option("map", args.map, "the map document NAME.map")->required()->check(CLI::ExistingFile);
    command.add_option("--db", args.db, "the project database (default NAME.db beside the map)");
    if (draws) command.add_option("--svg", args.svg, "picture of the map to write");
    AddDialogOptions(command, global);
}

Project OpenProjectOf(const ProjectArgs& args) {
    if (!LibraryStartupWarning().empty()) std::cerr << "zelmap: " << LibraryStartupWarning() << "\n";
    return OpenProject(args.map, args.db);
}

void DrawPicture(Project& project, const std::filesystem::path& svg) {
    SaveMapAsSvg(*project.map, svg.string());
    std::cout << "map picture: " << svg.string() << "\n";
}

int FinishMapRun(Project& project, const ProjectArgs& args, bool done, const std::string& why) {
    // Returns before the first save, so a failed run writes neither options, map nor picture.
    if (!done) {
        std::cerr << "zelmap: " << why << "\n";
        return 1;
    }
    // Failing to save the options only warns: the map is still saved and the status stays 0.
    if (!SaveLibraryOption()) {
        std::cerr << "zelmap: the options were not saved: " << CScatteredData::m_option.GetLastError() << "\n";
    }
    project.map->Save(project.mapPath.string());
    std::cout << "map document: " << project.mapPath.string() << "\n";
    if (!args.svg.empty()) DrawPicture(project, args.svg);
    return 0;
}

}  // namespace host
