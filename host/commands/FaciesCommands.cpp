// The facies map, its virtual-well editor driven by a script, and the virtual wells' display
// settings.
#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "host/Command.h"
#include "host/FaciesRun.h"
#include "host/HostProject.h"
#include "model/LibraryStartup.h"
#include "model/ScatteredData.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/welldb/WellDataManager.h"

namespace host {

namespace {

// One set of arguments for the three commands that work on a facies map. The script is filled by
// virtual-wells alone and stays empty for the others.
struct FaciesArgs {
    ProjectArgs project;
    std::string stratum;
    std::string script;
};

// Binds the option to the field by reference, so args must still exist when the command line is
// parsed; the callers keep it in a shared pointer for that.
void AddStratumOption(CLI::App& command, FaciesArgs& args) {
    command.add_option("--stratum", args.stratum, "stratum of a stratum-boundary table as data source");
}

// The data set of a facies command on the project's map, and the stratum it was given; false
// when the facies map settings were cancelled.
bool SetUpFaciesData(CScatteredData& data, Project& project, const FaciesArgs& args) {
    // The map, the well database and the stratum are put in place first because SetupTraceFacies
    // asks its settings on this same data set. An empty stratum is not passed on, which leaves the
    // data set's own choice.
    data.SetMapFile(project.map.get());
    data.SetWellDataManager(CWellDataManager::Instance());
    if (!args.stratum.empty()) data.SetStratum(0, args.stratum.c_str());
    return data.SetupTraceFacies() != 0;
}

// This step has no failure to report, so the message is not used and the result is always true.
ZELMAP_DEMO_SETTINGS({"facies settings", 30, [](Project& project, std::string&) {
                          SetDemoFaciesSettings(*project.map);
                          return true;
                      }});

ZELMAP_COMMAND({"facies", "ask the facies map settings, draw the facies map of a project and save it", 40,
                [](CLI::App& command, GlobalOptions& global) {
                    auto args = std::make_shared<FaciesArgs>();
                    AddProjectOptions(command, args->project, global);
                    AddStratumOption(command, *args);
                    return std::function<int()>([args] {
                        Project project = OpenProjectOf(args->project);
                        CScatteredData data;
                        // A cancelled dialog ends as a failed run, before anything is traced.
                        if (!SetUpFaciesData(data, project, *args))
                            return FinishMapRun(project, args->project, false, "the facies map settings were cancelled");
                        std::string why;
                        // The data set that was just set up is passed on, so the map is drawn from
                        // the settings asked above. On failure the reason in why becomes the
                        // message of the command.
                        const bool done = RunFaciesMap(*project.map, data, args->stratum, why);
                        return FinishMapRun(project, args->project, done, why);
                    });
                }});

ZELMAP_COMMAND({"facies-setup", "ask the facies map settings (dialog 6509) and remember them, drawing nothing", 39,
                [](CLI::App& command, GlobalOptions& global) {
                    auto args = std::make_shared<FaciesArgs>();
                    AddProjectOptions(command, args->project, global, false);
                    AddStratumOption(command, *args);
                    return std::function<int()>([args] {
                        Project project = OpenProjectOf(args->project);
                        CScatteredData data;
                        // The errors here are printed directly and not through FinishMapRun,
                        // because nothing is drawn and there is no map to finish.
                        if (!SetUpFaciesData(data, project, *args)) {
                            std::cerr << "zelmap: the facies map settings were cancelled\n";
                            return 1;
                        }
                        // The settings have so far been changed only in memory; this write is what
                        // makes them remembered by the next run.
                        if (!SaveLibraryOption()) {
                            std::cerr << "zelmap: the options were not saved: "
                                      << CScatteredData::m_option.GetLastError() << "\n";
                            return 1;
                        }
                        std::cout << "facies map settings remembered: " << CScatteredData::m_option.strTraceFaciesDataName
                                  << "\n";
                        return 0;
                    });
                }});

ZELMAP_COMMAND({"virtual-wells",
                "draw the facies map, then add, move or delete virtual wells by a script of mouse events in map "
                "coordinates (press/move/release/rpress/choose/command/zoom/list) and save the map",
                41, [](CLI::App& command, GlobalOptions& global) {
                    auto args = std::make_shared<FaciesArgs>();
                    AddProjectOptions(command, args->project, global);
                    command.add_option("script", args->script, "the event script, one event a line")
                        ->required()
                        ->check(CLI::ExistingFile);
                    AddStratumOption(command, *args);
                    return std::function<int()>([args] {
                        // Binary mode hands the bytes of the script to the parser unchanged, line
                        // ends included.
                        std::ifstream in(args->script, std::ios::binary);
                        std::stringstream text;
                        text << in.rdbuf();
                        std::vector<VirtualWellEvent> events;
                        std::string error;
                        // The script is parsed in full before the project is opened, so a script
                        // that cannot be read leaves the project untouched. It ends with exit code
                        // 2, which sets it apart from a run whose map failed.
                        if (!ParseVirtualWellScript(text.str(), events, error)) {
                            std::cerr << "zelmap: " << error << "\n";
                            return 2;
                        }
                        Project project = OpenProjectOf(args->project);
                        // Unlike in the facies command, SetUpFaciesData is not called here; the
                        // data set goes to RunFaciesMap as constructed, along with the stratum.
                        CScatteredData data;
                        std::string why;
                        if (!RunFaciesMap(*project.map, data, args->stratum, why))
                            return FinishMapRun(project, args->project, false, why);
                        // The events act on the data set that the run above has just filled, so
                        // the map must be drawn first; after a failed run nothing is replayed.
                        ReplayVirtualWellScript(data, events, std::cout);
                        // The map is finished as drawn whatever the individual events did; the
                        // replay writes its output to the console.
                        return FinishMapRun(project, args->project, true, {});
                    });
                }});

ZELMAP_COMMAND({"show-option", "set the circle radius of the virtual wells (dialog 6511) and save the options", 42,
                [](CLI::App& command, GlobalOptions& global) {
                    AddDialogOptions(command, global);
                    return std::function<int()>([] {
                        // The display settings belong to the process-wide options and not to a
                        // project, so no map is opened. A cancel returns before the save, which
                        // leaves the options file as it was.
                        if (!CScatteredData::ShowOption()) {
                            std::cerr << "zelmap: the display settings were cancelled\n";
                            return 1;
                        }
                        if (!SaveLibraryOption()) {
                            std::cerr << "zelmap: the options were not saved: "
                                      << CScatteredData::m_option.GetLastError() << "\n";
                            return 1;
                        }
                        // The radius is held in hundredths of a millimetre: a value of 300 is
                        // printed as 3 mm.
                        std::cout << "virtual-well circle radius: " << CScatteredData::m_option.dCircleRadius / 100
                                  << " mm\n";
                        return 0;
                    });
                }});

}  // namespace

}  // namespace host
