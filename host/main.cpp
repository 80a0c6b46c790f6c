// zelmap: the command-line host of the map-making library.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <memory>
#include <unistd.h>

#include "host/ContourRun.h"
#include "host/HostProject.h"
#include "model/LibraryStartup.h"
#include "platform/config/WorkPath.h"
#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapPainter.h"
#include "platform/ui/ConsoleServices.h"
#include "platform/ui/Services.h"
#include "platform/welldb/DemoField.h"

namespace {

struct GlobalOptions {
    std::string workPath;
    std::string answers;
};

// Console services on stderr, with the answers file when one is given.
void InstallConsole(const GlobalOptions& options) {
    ui::ConsoleOptions console;
    console.terminal = isatty(STDERR_FILENO) != 0;
    ui::AnswersFile answers;
    if (!options.answers.empty()) answers = ui::AnswersFile::Load(options.answers);
    ui::SetServices(std::make_shared<ui::ConsoleServices>(std::cerr, console, std::move(answers)));
}

// The contour map on the project's map; the document is saved only when the map was drawn,
// so a failed run leaves the file as it was.
int ContourAndSave(host::Project& project) {
    const host::ContourRunResult result = host::RunContourMap(*project.map);
    if (!result.done) {
        std::cerr << "zelmap: " << result.message << "\n";
        return 1;
    }
    project.map->Save(project.mapPath.string());
    return 0;
}

int RunDemo(const std::string& dir, const std::string& svg) {
    host::Project project = host::CreateDemoProject(dir);
    std::string message;
    int rc = 0;
    if (!host::SetDemoContourSettings(*project.map, demofield::POROSITY, message)) {
        std::cerr << "zelmap: " << message << "\n";
        rc = 1;
    } else {
        rc = ContourAndSave(project);
    }
    const std::filesystem::path picture = svg.empty() ? std::filesystem::path(dir) / "field.svg" : std::filesystem::path(svg);
    SaveMapAsSvg(*project.map, picture.string());
    std::cout << "demo project: " << project.mapPath.string() << " and " << project.dbPath.string() << "\n"
              << "map picture: " << picture.string() << "\n";
    return rc;
}

int RunContour(const std::string& mapPath, const std::string& dbPath, const std::string& svg) {
    host::Project project = host::OpenProject(mapPath, dbPath);
    const int rc = ContourAndSave(project);
    if (rc == 0) std::cout << "map document: " << project.mapPath.string() << "\n";
    if (rc == 0 && !svg.empty()) {
        SaveMapAsSvg(*project.map, svg);
        std::cout << "map picture: " << svg << "\n";
    }
    return rc;
}

int RunRender(const std::string& mapPath, const std::string& svg) {
    host::Project project = host::OpenProject(mapPath);
    SaveMapAsSvg(*project.map, svg);
    std::cout << "map picture: " << svg << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"zelmap: maps from scattered oil-field data"};
    app.set_version_flag("--version", std::string("zelmap ") + ZELMAP_VERSION);
    GlobalOptions global;
    app.add_option("--work-path", global.workPath, "folder of the options file Config/ZELMap.xml");
    app.add_option("--answers", global.answers, "answers file for dialogs and questions")->check(CLI::ExistingFile);
    app.require_subcommand(0, 1);

    std::string demoDir = "demo-out", demoSvg;
    CLI::App* demo = app.add_subcommand("demo", "write the synthetic demo field as a project and draw its map");
    demo->add_option("dir", demoDir, "folder of the demo project")->capture_default_str();
    demo->add_option("--svg", demoSvg, "picture to write (default DIR/field.svg)");

    std::string contourMap, contourDb, contourSvg;
    CLI::App* contour = app.add_subcommand("contour", "draw the contour map of a project and save it");
    contour->add_option("map", contourMap, "the map document NAME.map")->required()->check(CLI::ExistingFile);
    contour->add_option("--db", contourDb, "the project database (default NAME.db beside the map)");
    contour->add_option("--svg", contourSvg, "picture to write");
    contour->add_option("--answers", global.answers, "answers file for dialogs and questions")->check(CLI::ExistingFile);

    std::string renderMap, renderSvg;
    CLI::App* render = app.add_subcommand("render", "draw a project's map as SVG");
    render->add_option("map", renderMap, "the map document NAME.map")->required();
    render->add_option("--svg", renderSvg, "picture to write")->required();

    CLI11_PARSE(app, argc, argv);
    if (app.get_subcommands().empty()) {
        std::cout << app.help();
        return 0;
    }

    try {
        if (!global.workPath.empty()) AfxSetWorkPath(global.workPath);
        InstallConsole(global);
        LibraryAttach();
        int rc = 0;
        if (*demo) rc = RunDemo(demoDir, demoSvg);
        if (*contour) rc = RunContour(contourMap, contourDb, contourSvg);
        if (*render) rc = RunRender(renderMap, renderSvg);
        LibraryDetach();
        return rc;
    } catch (const CException& e) {
        std::cerr << "zelmap: " << e.GetErrorMessage() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "zelmap: " << e.what() << "\n";
        return 1;
    }
}
