// The contour map of the own engine's numeric-data tracer, from the remembered contour
// settings. The demo's contour settings are all it needs, so it has no demo step of its own.
#include <CLI/CLI.hpp>

#include <memory>

#include "host/Command.h"
#include "host/HostProject.h"
#include "model/ContourConfig.h"
#include "model/ScatteredData.h"
#include "operations/DataContourRun.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/welldb/WellDataManager.h"

namespace host {

namespace {

ZELMAP_COMMAND({"data-contour",
                "draw the contour map with the own numeric-data tracer (lattice network, inverse-distance "
                "values) from the remembered contour settings and save it",
                25, [](CLI::App& command, GlobalOptions& global) {
                    auto args = std::make_shared<ProjectArgs>();
                    AddProjectOptions(command, *args, global);
                    return std::function<int()>([args] {
                        Project project = OpenProjectOf(*args);
                        CScatteredData data;
                        data.SetMapFile(project.map.get());
                        data.SetWellDataManager(CWellDataManager::Instance());
                        const CContourConfig& config = *CContourConfig::Instance();
                        const int done = RunDataContour(data, ContourConfigRequest(config), [&](CScatteredData& d) {
                            return LoadContourConfigSources(d, config);
                        });
                        return FinishMapRun(project, *args, done == 1,
                                            "the contour map was not drawn (see the message above)");
                    });
                }});

}  // namespace

}  // namespace host
