// The contour map, the demo project that draws one, and drawing a project's map.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "host/Command.h"
#include "host/ContourRun.h"
#include "host/HostProject.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/welldb/DemoField.h"

namespace host {

namespace {

// The contour map on the project's map; the document is saved only when the map was drawn,
// so a failed run leaves the file as it was.
int ContourAndSave(Project& project, const ProjectArgs& args) {
    const ContourRunResult result = RunContourMap(*project.map);
    return FinishMapRun(project, args, result.done, result.message);
}

ZELMAP_DEMO_SETTINGS({"contour settings", 10, [](Project& project, std::string& message) {
                          return SetDemoContourSettings(*project.map, demofield::POROSITY, message);
                      }});

ZELMAP_COMMAND({"demo", "write the synthetic demo field as a project and draw its contour map", 10,
                [](CLI::App& command, GlobalOptions& global) {
                    // The options are bound to these strings by reference, so they must outlive
                    // this function; the returned function holds them until it has run.
                    auto dir = std::make_shared<std::string>("demo-out");
                    auto svg = std::make_shared<std::string>();
                    command.add_option("dir", *dir, "folder of the demo project")->capture_default_str();
                    command.add_option("--svg", *svg, "picture to write (default DIR/field.svg)");
                    AddDialogOptions(command, global);
                    return std::function<int()>([dir, svg] {
                        Project project = CreateDemoProject(*dir);
                        // This command has no map argument, so the arguments that FinishMapRun
                        // expects are made here from the map document just created.
                        ProjectArgs args;
                        args.map = project.mapPath.string();
                        std::string message;
                        int rc = 0;
                        // A failure here skips the contour map but does not end the command: the
                        // paths are still printed and the picture is still drawn. The failure is
                        // kept in rc and returned at the end.
                        if (!SetDemoSettings(project, message)) {
                            std::cerr << "zelmap: " << message << "\n";
                            rc = 1;
                        } else {
                            rc = ContourAndSave(project, args);
                        }
                        // With the default folder and no --svg the picture is demo-out/field.svg.
                        // A path given with --svg is used as it stands and is not put under the
                        // demo folder.
                        const std::filesystem::path picture =
                            svg->empty() ? std::filesystem::path(*dir) / "field.svg" : std::filesystem::path(*svg);
                        std::cout << "demo project: " << project.mapPath.string() << " and "
                                  << project.dbPath.string() << "\n";
                        // Drawn after the contour run, so that the picture shows its result; if
                        // that run failed, it shows the map as the run left it.
                        DrawPicture(project, picture);
                        return rc;
                    });
                }});

ZELMAP_COMMAND({"contour", "draw the contour map (lines, labels, colour bands, legend) of a project and save it", 20,
                [](CLI::App& command, GlobalOptions& global) {
                    auto args = std::make_shared<ProjectArgs>();
                    AddProjectOptions(command, *args, global);
                    // The project is opened when the command runs, not while its options are
                    // declared, because the map path is known only after parsing.
                    return std::function<int()>([args] {
                        Project project = OpenProjectOf(*args);
                        return ContourAndSave(project, *args);
                    });
                }});

ZELMAP_COMMAND({"render", "draw a project's map as SVG", 900, [](CLI::App& command, GlobalOptions&) {
                    auto map = std::make_shared<std::string>();
                    auto svg = std::make_shared<std::string>();
                    command.add_option("map", *map, "the map document NAME.map")->required()->check(CLI::ExistingFile);
                    command.add_option("--svg", *svg, "picture to write")->required();
                    // Goes straight from opening to drawing. FinishMapRun is not called, so the
                    // map document is not saved and only the picture is written.
                    return std::function<int()>([map, svg] {
                        Project project = OpenProject(*map);
                        DrawPicture(project, *svg);
                        return 0;
                    });
                }});

}  // namespace

}  // namespace host
