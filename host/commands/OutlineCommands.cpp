// The boundary and fault check and the fault standardisation of a project's map.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <optional>

#include "host/Command.h"
#include "host/HostProject.h"
#include "host/OutlineRun.h"
#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/MapFile.h"

namespace host {

namespace {

// Exit status of a project that cannot be read.
constexpr int kBadProject = 2;

// The project options; a missing map document is a project that cannot be read (exit 2),
// not a usage error, so the parser's own file check is switched off.
void AddOutlineProjectOptions(CLI::App& command, ProjectArgs& args, GlobalOptions& global) {
    AddProjectOptions(command, args, global);
    // The option must already exist when it is looked up by name, so the shared options are added
    // first. With its check off, a missing file gets past parsing and fails in OpenOrSay instead,
    // which leads to exit 2.
    command.get_option("map")->get_validator()->active(false);
}

// Turns a project that fails to open into an empty optional after printing the reason, so both
// commands can return kBadProject. Only CException is caught; other exceptions pass through to the
// caller.
std::optional<Project> OpenOrSay(const ProjectArgs& args) {
    try {
        return OpenProjectOf(args);
    } catch (const CException& e) {
        std::cerr << "zelmap: " << e.GetErrorMessage() << "\n";
        return std::nullopt;
    }
}

ZELMAP_COMMAND({"check-border",
                "check the boundaries and then the faults of a project's map; select and list what is wrong "
                "(exit 1 when something is)",
                40, [](CLI::App& command, GlobalOptions& global) {
                    // The options are bound to these fields now but filled in by the parser later,
                    // and the returned function runs after this scope has ended. Shared ownership
                    // keeps the fields alive until then.
                    auto args = std::make_shared<ProjectArgs>();
                    AddOutlineProjectOptions(command, *args, global);
                    return std::function<int()>([args] {
                        std::optional<Project> project = OpenOrSay(*args);
                        if (!project) return kBadProject;
                        const CheckBorderResult result = RunCheckBorder(*project->map);
                        for (const SELECTEDOBJECT& s : result.selected)
                            std::cout << "selected: " << s.layer << " #" << s.index
                                      << (s.name.empty() ? std::string() : " " + s.name) << "\n";
                        // The selection is kept with the map, for the next look at it.
                        project->map->Save(project->mapPath.string());
                        std::cout << "map document: " << project->mapPath.string() << "\n";
                        if (!args->svg.empty()) DrawPicture(*project, args->svg);
                        // Exit 1 here means the check ran and found something, as opposed to 2 for
                        // a project that could not be opened. The map has been saved in both
                        // cases.
                        return result.problems ? 1 : 0;
                    });
                }});

ZELMAP_COMMAND({"fault-smooth",
                "replace every fault polyline of a project's map by standardised outlines and save the map", 41,
                [](CLI::App& command, GlobalOptions& global) {
                    auto args = std::make_shared<ProjectArgs>();
                    auto out = std::make_shared<std::string>();
                    AddOutlineProjectOptions(command, *args, global);
                    command.add_option("--out", *out, "map document to write (default: the project's own)");
                    return std::function<int()>([args, out] {
                        std::optional<Project> project = OpenOrSay(*args);
                        if (!project) return kBadProject;
                        // A false result leaves before the save, so neither the project's document
                        // nor the --out file is written.
                        if (!RunFaultSmooth(*project->map)) {
                            std::cerr << "zelmap: the map has no faults to standardise; nothing was written\n";
                            return 1;
                        }
                        // With --out b.map on project a.map, the save goes to b.map and a.map
                        // keeps its old faults. Without it, a.map is overwritten.
                        const std::string target = out->empty() ? project->mapPath.string() : *out;
                        project->map->Save(target);
                        std::cout << "map document: " << target << "\n";
                        if (!args->svg.empty()) DrawPicture(*project, args->svg);
                        return 0;
                    });
                }});

}  // namespace

}  // namespace host
