// The zoning map: the areas of a text-valued property (a zone or unit name per well), each
// filled with its category's brush and bounded by boundary lines.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "host/Command.h"
#include "host/HostProject.h"
#include "host/ZoningRun.h"

namespace host {

namespace {

// The zoning map on the project's map; the document is saved only when the map was drawn.
int ZoningAndSave(Project& project, const ProjectArgs& args) {
    const ZoningRunResult result = RunZoningMap(*project.map);
    if (result.precisionIgnored)
        std::cerr << "zelmap: the precision choice of the zoning dialog has no effect: the zoning map is always "
                     "refined with the high precision (minimum angle 20.7 degrees)\n";
    ProjectArgs withoutPicture = args;
    withoutPicture.svg.clear();
    const int status = FinishMapRun(project, withoutPicture, result.done,
                                    "the zoning map was not drawn (cancelled, refused, no categories or no "
                                    "boundary; see the messages above)");
    if (status == 0 && !args.svg.empty()) DrawZoningPicture(project, args.svg);
    return status;
}

ZELMAP_DEMO_SETTINGS({"zoning settings", 40,
                      [](Project&, std::string& message) { return SetDemoZoningSettings(message); }});

ZELMAP_COMMAND({"zoning",
                "draw the zoning map (the areas of a text column's categories, their boundary lines and fills) of a "
                "project and save it; the picture shows it over the boundary, faults and wells",
                45, [](CLI::App& command, GlobalOptions& global) {
                    auto args = std::make_shared<ProjectArgs>();
                    AddProjectOptions(command, *args, global);
                    return std::function<int()>([args] {
                        Project project = OpenProjectOf(*args);
                        return ZoningAndSave(project, *args);
                    });
                }});

}  // namespace

}  // namespace host
