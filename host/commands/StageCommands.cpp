// The single stages of the contour map, each as a user runs it: the network saved under a
// name, a property grid interpolated on a saved network, the formula calculator making a
// property grid from saved ones, the contours and fills of a saved property grid, and a
// picture of a saved network. On the demo they chain: net, interpolate, line-fill.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/SimplexParserDlg.h"
#include "host/Command.h"
#include "host/HostProject.h"
#include "model/ContourConfig.h"
#include "model/ScatteredData.h"
#include "operations/OvTraceAdapter.h"
#include "operations/OvTracerUser.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/AtomicFile.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapObject.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapPainter.h"
#include "platform/mapdoc/SvgCanvas.h"
#include "platform/style/DeviceContext.h"
#include "platform/ui/ConsoleServices.h"
#include "platform/ui/ForwardingServices.h"
#include "platform/welldb/WellDataManager.h"
#include "resources/DialogTemplates.h"

namespace host {

namespace {

// The demo settings put these two names into the contour configuration. The net command then
// reports its network as DemoNet and interpolate its grid as DemoPorosity, and draw-net without
// --grid looks for DemoNet.
constexpr const char* kDemoNetworkName = "DemoNet";
constexpr const char* kDemoPropertyName = "DemoPorosity";

// The project with its general-data store (networks, property grids) opened from the
// project database.
Project OpenStageProject(const ProjectArgs& args) {
    // The project has to be opened first because it supplies the database path. The store is
    // reached through a shared instance, so the commands below get at the same networks and grids
    // without passing it along.
    Project project = OpenProjectOf(args);
    CGeneralDataManager::Instance()->Open(project.dbPath.string());
    return project;
}

// A name-clash question without an answer line keeps the old grid.
void OverwriteOnlyWhenAnswered() {
    // Only console services have this default. With services of another type the cast gives null
    // and their own way of asking is left alone.
    if (auto console = std::dynamic_pointer_cast<ui::ConsoleServices>(ui::CurrentServices()))
        console->SetOkCancelDefault(IDCANCEL);
}

// The result of one stage. The reason is filled in only when done is false, and both values are
// handed on to FinishMapRun.
struct StageOutcome {
    bool done = false;
    std::string why;
};

// Starts the stage, waits for its worker and finishes it on this thread.
template <class Start>
StageOutcome RunStage(CScatteredData& data, Project& project, Start start, const char* what) {
    // The map and the well data must be attached before the start call, since the stage takes its
    // input from the data object.
    data.SetMapFile(project.map.get());
    data.SetWellDataManager(CWellDataManager::Instance());
    StageOutcome outcome;
    // A refused start returns at once: no worker was started for this stage, so there is nothing
    // to wait for or to finish.
    if (!start(data)) {
        outcome.why = std::string("the ") + what + " was not started (cancelled, refused or no input)";
        return outcome;
    }
    COvTraceAdapter* adapter = data.GetOvTraceAdapter();
    // Blocks until the worker ends. Only the value 2 counts as success; any other value makes the
    // stage a failure.
    outcome.done = adapter->GetTracerUser()->WaitForWorker() == 2;
    // Must follow the wait, so that the worker is no longer busy when this thread finishes the
    // stage. It runs after a failed stage as well.
    adapter->FinishStage();
    if (!outcome.done) outcome.why = std::string("the ") + what + " failed (see the messages above)";
    return outcome;
}

// Writes the general-data store back to the project database. The name is used only for the
// printed line and does not select what is saved.
void SaveStore(const Project& project, const std::string& what, const std::string& name) {
    CGeneralDataManager::Instance()->Save(project.dbPath.string());
    std::cout << what << " \"" << name << "\": " << project.dbPath.string() << "\n";
}

// The adapter's last network and reported polylines over the map, as SVG. The map's view is
// fitted to the picture for the drawing and put back afterwards.
void DrawNetworkPicture(CScatteredData& data, CQWMapFile& doc, const std::string& path) {
    std::string svg;
    {
        // The lock covers the whole time in which the map's view is changed, so others who take
        // the lock do not see the temporary view. It ends with this block, before the file is
        // written.
        auto lock = doc.Lock();
        CQWMap* map = doc.GetActiveMap();
        if (!map) throw CInvalidArgException("no map is open");
        const double width = 200 * 100;
        // Starts equal to the width, 20000, and is passed to FitView as a variable. The canvas is
        // created only after that call, so it uses the height that the fit leaves behind.
        double height = width;
        const QWVIEWTRANSFORM old = map->GetViewTransform();
        // The drawn extent is computed before the new view is set. With a width of 20000 the third
        // argument is 500.
        map->SetViewTransform(CQWMapPainter::FitView(CQWMapPainter::DrawnExtent(*map), width, width / 40, height));
        CSvgCanvas canvas(width, height);
        CQWMapPainter(*map).Draw(canvas);
        // Wraps the same canvas that the map was just painted on. What is drawn through it
        // therefore lands on top of the map and in the same coordinates.
        CDC dc(canvas);
        data.DrawOvmesh(&dc, nullptr, map);
        map->SetViewTransform(old);
        // The text is copied out of the canvas because the canvas ends with the block while the
        // string is still needed for writing.
        svg = canvas.GetSvg();
    }
    WriteFileAtomically(path, svg, "picture");
    std::cout << "network picture: " << path << "\n";
}

// After a refused network: the faults the library named, which the run selected.
void ReportSelectedFaults(const CQWMapFile& doc) {
    auto lock = doc.Lock();
    const CQWMap* map = doc.GetActiveMap();
    // Without an active map the layer pointer is null too, so the next line handles a missing map,
    // a missing layer and an empty selection alike by printing nothing.
    const CQWLayer* faults = map ? map->GetLayer("Fault") : nullptr;
    if (!faults || faults->GetSelectedObjects().empty()) return;
    std::cerr << "zelmap: faults selected as the cause:";
    for (const CQWObject* fault : faults->GetSelectedObjects())
        std::cerr << " \"" << (fault->GetName().empty() ? "(unnamed)" : fault->GetName()) << "\"";
    std::cerr << "\n";
}

// ---- the formula calculator's run from the command line --------------------------------

struct CalculatorRequest {
    std::string formula;
    std::string fkt;
    std::string name;
    bool test = false;
    // Any single option is enough, including --test alone. When none is given, the calculator
    // opens for the user as usual instead of being filled in by the command.
    bool Given() const { return !formula.empty() || !fkt.empty() || !name.empty() || test; }
};

// Passes everything to the console, but runs the calculator's dialog with the command's
// request when there is one, and notes its messages and its test result.
class CalculatorServices : public ui::ForwardingServices {
public:
    // Compared as a prefix, so a completion report with further text after it is still recognised.
    // A shorter message simply compares unequal.
    static constexpr std::string_view kCompletion = "计算完成";

    CalculatorServices(std::shared_ptr<ui::Services> inner, CalculatorRequest request)
        : ForwardingServices(std::move(inner)), m_request(std::move(request)) {}

    // Stays empty when nothing was refused; prop-calc treats any entry as a failure and prints the
    // last one.
    std::vector<std::string> messages;  // refusals shown while the calculator was open
    // Has a value only after the test step has run, which lets the command tell an empty test
    // result from no test at all.
    std::optional<std::string> testResult;
    // Starts as cancelled, so a calculator that never opened is reported as cancelled and not as a
    // success.
    int result = IDCANCEL;

    int MessageBox(std::string_view text, ui::Buttons buttons) override {
        // The completion report is the one message that is no refusal.
        if (m_inCalculator && text.substr(0, kCompletion.size()) != kCompletion) messages.emplace_back(text);
        // The message is passed on whether or not it was noted, so the user still sees it and the
        // inner services still give the answer.
        return Inner().MessageBox(text, buttons);
    }
    int RunModal(CDialog& dialog) override {
        // Dialogs other than the calculator go straight to the inner services. This check is also
        // what makes the cast to CSimplexParserDlg in the test step valid.
        if (dialog.GetTemplateId() != res::IDD_FORMULA_CALCULATOR) return Inner().RunModal(dialog);
        // While this is set, message boxes are noted and open-file dialogs may be answered from
        // the request. It is cleared again once the dialog is done.
        m_inCalculator = true;
        if (!m_request.Given()) {
            result = Inner().RunModal(dialog);
        } else {
            // On this path the inner RunModal is not used, so the dialog's modal run is begun here
            // before any steps are applied to it.
            dialog.BeginModal();
            bool given = false;
            // Feeds the dialog its rounds from the first callback. The second callback reports a
            // failure directly to the inner services, so that text is not added to the messages;
            // prop-calc then judges the run by its result.
            result = dialog.RunRounds(
                [&]() -> std::optional<ui::DialogRound> {
                    // Exchange returns the old value: the first call gets false and goes on to
                    // build the round, the second gets true and ends the input. The dialog is
                    // therefore given its steps once and is not fed the same input again after a
                    // refusal.
                    if (std::exchange(given, true)) return std::nullopt;
                    return Round();
                },
                [&](const std::string& why) { Inner().MessageBox(why + "; cancelled", ui::Buttons::Ok); });
        }
        m_inCalculator = false;
        return result;
    }
    bool RunFileDialog(const ui::FileDialogRequest& request, std::string& path) override {
        // Pressing the load button in the scripted round opens a file dialog, and this answers it
        // with the --fkt path. Save dialogs, and open dialogs without --fkt, go to the inner
        // services.
        if (m_inCalculator && !m_request.fkt.empty() && request.open) {
            path = m_request.fkt;
            return true;
        }
        return Inner().RunFileDialog(request, path);
    }

private:
    // Turns the request into dialog steps, keyed by control number as text. Options that were not
    // given add no step, so those controls keep what the dialog put in them.
    ui::DialogRound Round() {
        ui::DialogRound round;
        const std::string formulaId = std::to_string(CSimplexParserDlg::kFormulaEdit);
        // Loading comes before the formula step. With both --fkt and --formula, the typed formula
        // is entered last and is not overwritten by the file.
        if (!m_request.fkt.empty()) round.steps.push_back({std::to_string(CSimplexParserDlg::kLoadButton), "click", {}});
        if (!m_request.formula.empty()) round.steps.push_back({formulaId, m_request.formula, {}});
        if (!m_request.name.empty())
            round.steps.push_back({std::to_string(CSimplexParserDlg::kNewPropertyName), m_request.name, {}});
        if (m_request.test) {
            round.steps.push_back({std::to_string(CSimplexParserDlg::kTestButton), "click", {}});
            // This step carries a function instead of a value. It must follow the test click,
            // because it reads the result text that the click leaves in the dialog.
            round.steps.push_back({"test result", "", [this](CDialog& d) {
                                       testResult = static_cast<CSimplexParserDlg&>(d).m_strResult;
                                   }});
            // A test closes the dialog through cancel, so no new grid is made. Without --test the
            // round keeps its default button.
            round.press = IDCANCEL;
        }
        return round;
    }

    CalculatorRequest m_request;
    bool m_inCalculator = false;
};

// ---- demo settings ---------------------------------------------------------------------

ZELMAP_DEMO_SETTINGS({"stage settings", 30, [](Project&, std::string&) {
                          // The contour settings chose the source, layers and steps; the stages
                          // add the names they save under, so that net, interpolate and
                          // line-fill chain on the demo.
                          CContourConfig& config = *CContourConfig::Instance();
                          // These names are both where one stage saves and where the next one
                          // looks, so they must be in the configuration before the first stage
                          // runs.
                          config.strGridName = kDemoNetworkName;
                          config.strPropName = kDemoPropertyName;
                          config.bUseOrigionPt = 1;
                          return true;
                      }});

// ---- commands ----------------------------------------------------------------------------

ZELMAP_COMMAND({"net", "build the triangulated network of a project's map and save it under its name", 30,
                [](CLI::App& command, GlobalOptions& global) {
                    command.alias("network");
                    auto args = std::make_shared<ProjectArgs>();
                    auto meshSvg = std::make_shared<std::string>();
                    AddProjectOptions(command, *args, global);
                    command.add_option("--mesh-svg", *meshSvg,
                                       "picture of the network and the problem polylines (also after a failure)");
                    return std::function<int()>([args, meshSvg] {
                        Project project = OpenStageProject(*args);
                        // Set before the stage starts, because the question about an existing name
                        // can come up while it runs.
                        OverwriteOnlyWhenAnswered();
                        CScatteredData data;
                        const StageOutcome outcome = RunStage(
                            data, project, [](CScatteredData& d) { return d.OnlyCreateTriNet(); }, "network");
                        // Deliberately not tied to success: a failed run that left a non-zero
                        // result still gets its picture, which can show the problem polylines. A
                        // result of 0 draws nothing.
                        if (!meshSvg->empty() && data.GetOvTraceAdapter()->GetTracerUser()->GetLastResult() != 0)
                            DrawNetworkPicture(data, *project.map, *meshSvg);
                        // The store is written only after success, so a failed build leaves the
                        // networks in the database as they were. After a failure the selected
                        // faults are listed instead.
                        if (outcome.done) SaveStore(project, "network", CContourConfig::Instance()->strGridName);
                        else ReportSelectedFaults(*project.map);
                        return FinishMapRun(project, *args, outcome.done, outcome.why);
                    });
                }});

ZELMAP_COMMAND({"interpolate", "interpolate a property on a saved network and save it as a property grid", 31,
                [](CLI::App& command, GlobalOptions& global) {
                    auto args = std::make_shared<ProjectArgs>();
                    AddProjectOptions(command, *args, global);
                    return std::function<int()>([args] {
                        // Opening the store here is what makes the networks saved by an earlier
                        // net run available to the interpolation.
                        Project project = OpenStageProject(*args);
                        OverwriteOnlyWhenAnswered();
                        CScatteredData data;
                        const StageOutcome outcome = RunStage(
                            data, project, [](CScatteredData& d) { return d.OnlyInterploate(); }, "interpolation");
                        // The name comes from the configuration after the stage has run, so a name
                        // chosen during the stage is the one reported.
                        if (outcome.done) SaveStore(project, "property grid", CContourConfig::Instance()->strPropName);
                        return FinishMapRun(project, *args, outcome.done, outcome.why);
                    });
                }});

ZELMAP_COMMAND({"prop-calc", "compute a new property grid from saved ones by a formula", 32,
                [](CLI::App& command, GlobalOptions& global) {
                    command.alias("propcalc");
                    auto args = std::make_shared<ProjectArgs>();
                    auto request = std::make_shared<CalculatorRequest>();
                    AddProjectOptions(command, *args, global, false);
                    command.add_option("--formula", request->formula, "the formula; properties are written <name>");
                    command.add_option("--fkt", request->fkt, "a formula file to load")->check(CLI::ExistingFile);
                    command.add_option("--name", request->name, "the name of the new property grid");
                    command.add_flag("--test", request->test, "only test the formula (every property counts 1)");
                    return std::function<int()>([args, request] {
                        Project project = OpenStageProject(*args);
                        // The current services become the inner ones, so they have to be fetched
                        // before the scope below installs the wrapper. The pointer is kept to read
                        // the noted messages and results afterwards.
                        auto services = std::make_shared<CalculatorServices>(ui::CurrentServices(), *request);
                        // Has to stay in scope during OnlyPropCalculate; otherwise the calculator
                        // would open with the ordinary services and ignore the request.
                        ui::ScopedServices scope(services);
                        CScatteredData data;
                        data.SetMapFile(project.map.get());
                        data.SetWellDataManager(CWellDataManager::Instance());
                        data.OnlyPropCalculate();
                        // The order of these checks matters. Refusals come first, then the test
                        // result, and only then the dialog's result, because a successful test
                        // also ends through cancel and would otherwise be reported as cancelled.
                        if (!services->messages.empty()) {
                            std::cerr << "zelmap: " << services->messages.back() << "\n";
                            return 1;
                        }
                        if (services->testResult) {
                            std::cout << "test result: " << *services->testResult << "\n";
                            return 0;
                        }
                        if (services->result != IDOK) {
                            std::cerr << "zelmap: the formula calculator was cancelled\n";
                            return 1;
                        }
                        CTriangleGridManager* props = CGeneralDataManager::Instance()->GetPropDataManager();
                        // The current grid is taken to be the one just computed. It is used only
                        // for the printed name, which is empty when there is no current grid.
                        const CTriangleGrid* made = props->GetCurrentGrid();
                        SaveStore(project, "property grid", made ? made->GetName() : std::string());
                        return 0;
                    });
                }});

ZELMAP_COMMAND({"line-fill", "draw the contour lines and fills of a saved property grid and save the map", 33,
                [](CLI::App& command, GlobalOptions& global) {
                    command.alias("linefill");
                    auto args = std::make_shared<ProjectArgs>();
                    AddProjectOptions(command, *args, global);
                    return std::function<int()>([args] {
                        Project project = OpenStageProject(*args);
                        CScatteredData data;
                        // Unlike net and interpolate, this stage does not write the store back;
                        // its outcome goes only to FinishMapRun.
                        const StageOutcome outcome = RunStage(
                            data, project, [](CScatteredData& d) { return d.OnlyContourLineFill(); }, "contour map");
                        return FinishMapRun(project, *args, outcome.done, outcome.why);
                    });
                }});

ZELMAP_COMMAND({"draw-net", "draw a saved network over the map as SVG", 34,
                [](CLI::App& command, GlobalOptions& global) {
                    command.alias("draw-mesh");
                    auto args = std::make_shared<ProjectArgs>();
                    auto grid = std::make_shared<std::string>();
                    // The options are declared one by one here because the picture is this
                    // command's only output, so --svg is required.
                    command.add_option("map", args->map, "the map document NAME.map")->required()->check(CLI::ExistingFile);
                    command.add_option("--db", args->db, "the project database (default NAME.db beside the map)");
                    command.add_option("--svg", args->svg, "picture to write")->required();
                    command.add_option("--grid", *grid, "the saved network (default: the last network's name)");
                    (void)global;
                    return std::function<int()>([args, grid] {
                        Project project = OpenStageProject(*args);
                        const std::string name = grid->empty() ? CContourConfig::Instance()->strGridName : *grid;
                        CTriangleGridManager* grids = CGeneralDataManager::Instance()->GetGridDataManager();
                        const int index = grids->FindGrid(name);
                        // A negative index means the name was not found. Leaving here keeps it
                        // from being used to fetch a grid.
                        if (index < 0) {
                            std::cerr << "zelmap: no saved network \"" << name << "\"\n";
                            return 1;
                        }
                        CScatteredData data;
                        data.SetMapFile(project.map.get());
                        COvTraceAdapter* adapter = data.GetOvTraceAdapter();
                        adapter->SetMapFile(project.map.get());
                        {
                            const CTriangleGrid* saved = grids->GetGrid(index);
                            // Both contents stay locked for the copy, and the block releases them
                            // before the drawing starts.
                            auto from = saved->LockContent();
                            auto to = adapter->GetNetwork().LockContent();
                            // DrawNetworkPicture draws the network held by the adapter. Copying
                            // the saved one there lets a stored network be drawn without running a
                            // stage.
                            saved->CopyTo(&adapter->GetNetwork());
                        }
                        DrawNetworkPicture(data, *project.map, args->svg);
                        return 0;
                    });
                }});

}  // namespace

}  // namespace host
