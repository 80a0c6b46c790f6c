// The desktop program under a virtual display: dialogs filled in their windows give what
// the same answers give on the console, a refused OK keeps its window, the virtual-well
// editor under the mouse makes the script driver's map, and the map view draws the SVG
// picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "dialogs/ContourDialog.h"
#include "host/FaciesRun.h"
#include "host/HostProject.h"
#include "host/gui/CommandRunner.h"
#include "host/gui/MainWindow.h"
#include "model/LibraryStartup.h"
#include "model/ScatteredData.h"
#include "operations/AppendControlPointManager.h"
#include "platform/config/WorkPath.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapPainter.h"
#include "platform/ui/ConsoleServices.h"
#include "platform/ui/Dialog.h"
#include "platform/uiqt/MapWidget.h"
#include "platform/uiqt/ModelDialog.h"
#include "platform/uiqt/QtServices.h"
#include "resources/DialogTemplates.h"
#include "tests/support/TempFolder.h"

namespace {

// The application, on the offscreen platform when no display is set. It ends with the
// test run, before the exit handlers take Qt's own statics away.
class QtApplication : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[9] = "test_gui";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};
[[maybe_unused]] ::testing::Environment* const kQtApplication = ::testing::AddGlobalTestEnvironment(new QtApplication);

// With ZEL_GUI_SHOTS naming a folder, the tests leave pictures of their windows there
// (the screenshots of the documentation).
void Shot(QWidget& widget, const char* name) {
    if (qEnvironmentVariableIsEmpty("ZEL_GUI_SHOTS")) return;
    widget.grab().save(qEnvironmentVariable("ZEL_GUI_SHOTS") + "/" + name);
}

template <class W>
W* Find(QDialog& window, int id) {
    W* widget = window.findChild<W*>(QString::number(id));
    EXPECT_NE(widget, nullptr) << "no widget for control " << id;
    return widget;
}

void Click(QDialog& window, int id) {
    if (auto* b = Find<QAbstractButton>(window, id)) QTest::mouseClick(b, Qt::LeftButton);
}

void Type(QDialog& window, int id, const QString& text) {
    if (auto* edit = Find<QLineEdit>(window, id)) {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
}

class Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        AfxSetWorkPath((folder / "work").string());
        ui::SetServices(std::make_shared<ui::ConsoleServices>(console));
        LibraryAttach();
        std::string error;
        ASSERT_EQ(host::gui::RunCommand({"demo", (folder / "demo").string()}, error), 0) << error;
        map = (folder / "demo" / "field.map").string();
    }
    void TearDown() override {
        LibraryDetach();
        ui::SetServices(nullptr);
    }

    // Runs a command on the console with these answers; the answers-file record of the run.
    std::string RunOnConsole(const std::string& command, const std::string& answers) {
        std::ostringstream record, out;
        ui::ConsoleOptions options;
        options.record = &record;
        options.stopOnBadAnswer = true;
        ui::ScopedServices scope(
            std::make_shared<ui::ConsoleServices>(out, options, ui::AnswersFile::Parse(answers)));
        std::string error;
        EXPECT_EQ(host::gui::RunCommand({command, map}, error), 0) << error << out.str();
        return record.str();
    }

    // Qt services whose hook acts on one dialog's window, pressing OK on the others.
    std::shared_ptr<uiqt::QtServices> Qt(int dialogId, std::function<void(QDialog&, CDialog&)> act) {
        auto services = std::make_shared<uiqt::QtServices>();
        services->SetMessageHook([](std::string_view, ui::Buttons b) { return b == ui::Buttons::YesNo ? IDYES : IDOK; });
        services->SetDialogHook([dialogId, act](QDialog& window, CDialog& dialog) {
            if (dialog.GetTemplateId() == dialogId) act(window, dialog);
            else Click(window, IDOK);
        });
        return services;
    }

    TempFolder folder;
    std::ostringstream console;
    std::string map;
};

// The lines of one dialog's rounds in an answers record, without the caption comments.
std::string RoundsOf(const std::string& record, int dialogId) {
    std::istringstream in(record);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.rfind(std::to_string(dialogId) + " ", 0) == 0) out += line + "\n";
    return out;
}

TEST_F(Desktop, ContourSettingsFilledInTheWindowGiveTheConsoleAnswers) {
    const int id = res::IDD_CONTOUR_SETTINGS;
    // What the dialog holds now, to put it back after the console run has changed it.
    const std::string remembered = RoundsOf(RunOnConsole("contour", ""), id);
    ASSERT_FALSE(remembered.empty());
    int useFault = remembered.find(std::to_string(id) + " 6538 1") != std::string::npos ? 1 : 0;
    const std::string answers = std::to_string(id) + " 6519 75\n" + std::to_string(id) + " 6538 " +
                                std::to_string(1 - useFault) + "\n" + std::to_string(id) + " IDOK\n";
    const std::string onConsole = RoundsOf(RunOnConsole("contour", answers), id);
    RunOnConsole("contour", remembered);

    std::string inWindow;
    auto services = Qt(id, [&](QDialog& window, CDialog& dialog) {
        Type(window, 6519, "75");
        Click(window, 6538);
        Shot(window, "contour-settings.png");
        inWindow = RoundsOf(ui::RecordDialogRound(dialog, IDOK), id);
        Click(window, IDOK);
    });
    ui::ScopedServices scope(services);
    std::string error;
    ASSERT_EQ(host::gui::RunCommandOnWorker({"contour", map}, error), 0) << error;
    EXPECT_EQ(inWindow, onConsole);
    EXPECT_NE(inWindow.find(std::to_string(id) + " dGridStep 75\n"), std::string::npos) << inWindow;
}

TEST_F(Desktop, ARefusedOkKeepsTheWindowOpenWithItsMessage) {
    const int id = res::IDD_CONTOUR_SETTINGS;
    bool stayedOpen = false;
    std::string message;
    std::shared_ptr<uiqt::QtServices> services;
    services = Qt(id, [&](QDialog& window, CDialog& dialog) {
        Type(window, 6519, "-1");
        Click(window, IDOK);
        stayedOpen = dialog.IsOpen() && window.isVisible();
        message = services->GetLastMessage();
        Click(window, IDCANCEL);
    });
    ui::ScopedServices scope(services);
    std::string error;
    EXPECT_NE(host::gui::RunCommandOnWorker({"contour", map}, error), 0);
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(message.empty());
}

TEST_F(Desktop, StepValueGridEditedInTheWindowGivesTheConsoleAnswers) {
    // The step-value dialog in text mode with two categories; the user adds a row and names it.
    auto show = [](std::vector<CONTOURSTEPVALUE>& out) {
        CContourDialog dialog;
        dialog.SetFloatValue(0);
        std::vector<CONTOURSTEPVALUE> steps(2);
        steps[0].SetText("砂岩");
        steps[1].SetText("泥岩");
        steps[0].dValue = 0;
        steps[1].dValue = 1;
        dialog.SetStepValueArray(steps);
        const int rc = dialog.DoModal();
        dialog.GetStepValueArray(out);
        return rc;
    };
    int row = -1, col = -1;
    std::string inWindow;
    std::vector<CONTOURSTEPVALUE> windowSteps;
    {
        auto services = Qt(res::IDD_STEP_VALUE, [&](QDialog& window, CDialog& dialog) {
            Click(window, 6573);  // 增加
            CGridCtrl& grid = dialog.Grid(6579);
            row = grid.GetRowCount() - 1;
            for (int c = grid.GetFixedColumnCount(); c < grid.GetColumnCount() && col < 0; ++c)
                if (grid.GetColumnDataType(c) == GVK_TEXT && grid.IsCellChangable(row, c)) col = c;
            auto* table = Find<QTableWidget>(window, 6579);
            if (table && col >= 0) table->item(row, col)->setText("粉砂岩");
            Shot(window, "step-value.png");
            inWindow = ui::RecordDialogRound(dialog, IDOK);
            Click(window, IDOK);
        });
        ui::ScopedServices scope(services);
        ASSERT_EQ(show(windowSteps), IDOK);
    }
    ASSERT_GE(col, 0) << "no text column in the step grid";
    std::ostringstream record, out;
    ui::ConsoleOptions options;
    options.record = &record;
    const std::string s = std::to_string(res::IDD_STEP_VALUE);
    ui::ScopedServices scope(std::make_shared<ui::ConsoleServices>(
        out, options,
        ui::AnswersFile::Parse(s + " 6573 click\n" + s + " 6579 \"" + std::to_string(row) + "," + std::to_string(col) +
                               "=粉砂岩\"\n" + s + " IDOK\n")));
    std::vector<CONTOURSTEPVALUE> consoleSteps;
    ASSERT_EQ(show(consoleSteps), IDOK) << out.str();
    ASSERT_EQ(windowSteps.size(), consoleSteps.size());
    for (std::size_t i = 0; i < windowSteps.size(); ++i) {
        EXPECT_EQ(windowSteps[i].GetText(), consoleSteps[i].GetText()) << i;
        EXPECT_EQ(windowSteps[i].dValue, consoleSteps[i].dValue) << i;
    }
    EXPECT_EQ(RoundsOf(inWindow, res::IDD_STEP_VALUE), RoundsOf(record.str(), res::IDD_STEP_VALUE));
    EXPECT_NE(inWindow.find("粉砂岩"), std::string::npos);
}

TEST_F(Desktop, VirtualWellsUnderTheMouseMakeTheScriptDriversMap) {
    // The script driver on one copy of the demo, the mouse on another.
    std::filesystem::copy(folder / "demo", folder / "copy", std::filesystem::copy_options::recursive);
    auto services = std::make_shared<uiqt::QtServices>();
    services->SetMessageHook([](std::string_view, ui::Buttons) { return IDOK; });
    ui::ScopedServices scope(services);

    host::gui::MainWindow window(services);
    window.resize(900, 700);
    window.show();
    ASSERT_TRUE(window.OpenProject(map));
    ASSERT_TRUE(window.StartVirtualWells(false));
    CScatteredData& data = *window.Facies();
    ASSERT_GT(data.GetDataCount(), 0);
    const CScatteredPoint from = data.GetPointBuf()[0];
    uiqt::MapWidget& view = window.View();
    // A point a little away from the well, where the well's facies is dropped.
    const QPointF start = view.MapToPixel({from.x, from.y}).toPoint();  // whole pixels, as the mouse gives
    const QPointF end = start + QPointF(25, 18);
    const QPointF moved = end + QPointF(10, 6);
    const QPointF mid = start + QPointF(12, 9);
    auto mapPoint = [&](QPointF pixel) {
        double x = 0, y = 0;
        const POINT v = view.PixelToView(pixel);
        // A quarter of a view unit inside, so that turning it back lands on the same view point.
        view.GetMap()->ViewToMap(v.x + 0.25, v.y + 0.25, x, y);
        char text[64];
        std::snprintf(text, sizeof text, "%.6f %.6f", x, y);
        return std::string(text);
    };
    auto toPoint = [](QPointF p) { return p.toPoint(); };

    // Drag from the well to drop a virtual well, shift-drag it, then delete it by the popup.
    QTest::mousePress(&view, Qt::LeftButton, {}, toPoint(start));
    QTest::mouseMove(&view, toPoint(mid));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, toPoint(end));
    CAppendControlPointManager& editor = *data.GetAppendControlPointManager();
    ASSERT_EQ(editor.GetPointCount(), 1);
    QTest::mousePress(&view, Qt::LeftButton, Qt::ShiftModifier, toPoint(end));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::ShiftModifier, toPoint(moved));
    ASSERT_EQ(editor.GetPointCount(), 1);
    const CAppendControlPoint dragged = editor.GetPointArray()[0];
    Shot(window, "facies-virtual-wells.png");
    const std::string draggedSvg = RenderMapToSvg(*window.GetProject().map);

    // The same gestures through the script driver, at the same map points.
    host::Project copy = host::OpenProject(folder / "copy" / "field.map");
    CScatteredData scripted;
    std::string why;
    ASSERT_TRUE(host::RunFaciesMap(*copy.map, scripted, {}, why)) << why;
    std::vector<host::VirtualWellEvent> events;
    const std::string script = "press " + mapPoint(start) + "\nmove " + mapPoint(mid) + "\nrelease " +
                               mapPoint(end) + "\npress " + mapPoint(end) + " shift\nrelease " + mapPoint(moved) +
                               " shift\n";
    ASSERT_TRUE(host::ParseVirtualWellScript(script, events, why)) << why;
    std::ostringstream out;
    host::ReplayVirtualWellScript(scripted, events, out);
    CAppendControlPointManager& scriptedEditor = *scripted.GetAppendControlPointManager();
    ASSERT_EQ(scriptedEditor.GetPointCount(), 1) << out.str();
    EXPECT_NEAR(scriptedEditor.GetPointArray()[0].x, dragged.x, 1e-6);
    EXPECT_NEAR(scriptedEditor.GetPointArray()[0].y, dragged.y, 1e-6);
    EXPECT_EQ(RenderMapToSvg(*copy.map), draggedSvg);

    services->SetMenuHook([](const std::vector<ui::MenuItem>& items) {
        return items.empty() ? 0u : items.front().id;
    });
    QTest::mousePress(&view, Qt::RightButton, {}, toPoint(moved));
    EXPECT_EQ(editor.GetPointCount(), 0);
}

TEST_F(Desktop, TheMapViewDrawsTheSvgPicture) {
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "rsvg-convert is not installed";
    host::Project project = host::OpenProject(map);
    const CQWMap& active = *project.map->GetActiveMap();
    const std::filesystem::path svg = folder / "map.svg", png = folder / "map.png";
    SaveMapAsSvg(*project.map, svg.string());
    const int width = 800;
    const std::string convert = "rsvg-convert -b white -w " + std::to_string(width) + " -o '" + png.string() + "' '" +
                                svg.string() + "'";
    ASSERT_EQ(std::system(convert.c_str()), 0) << convert;
    const QImage fromSvg = QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(fromSvg.isNull());
    const int height = fromSvg.height();
    const QImage fromView = uiqt::MapWidget::RenderFitted(active, width, height);
    // Lines, fills and texts agree; the two engines smooth edges and shape letters a little
    // differently, so a pixel counts as different beyond a colour distance, and a few may be.
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QColor a = fromSvg.pixelColor(x, y), b = fromView.pixelColor(x, y);
            const int d = std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
            if (d > 96) ++differing;
        }
    const double share = static_cast<double>(differing) / (width * height);
    std::cout << "map view against the SVG picture: " << share * 100 << "% of the pixels differ\n";
    EXPECT_LT(share, 0.02) << differing << " of " << width * height << " pixels differ";
    if (!qEnvironmentVariableIsEmpty("ZEL_GUI_SHOTS")) {
        fromView.save(qEnvironmentVariable("ZEL_GUI_SHOTS") + "/view.png");
        fromSvg.save(qEnvironmentVariable("ZEL_GUI_SHOTS") + "/svg.png");
    }
}

}  // namespace

namespace {

TEST(DesktopMenu, OffersTheCommandsThatTakeAMapAlone) {
    std::vector<std::string> names;
    for (const host::gui::MapCommand& c : host::gui::MapCommands()) names.push_back(c.name);
    auto has = [&](const char* n) { return std::find(names.begin(), names.end(), n) != names.end(); };
    EXPECT_TRUE(has("contour"));
    EXPECT_TRUE(has("facies"));
    EXPECT_TRUE(has("check-border"));
    // A script, an output folder or a picture to name: not a menu item.
    EXPECT_FALSE(has("virtual-wells"));
    EXPECT_FALSE(has("demo"));
    EXPECT_FALSE(has("render"));
}

TEST_F(Desktop, AProjectThatCannotBeOpenedIsNamedAndTheViewStays) {
    auto services = std::make_shared<uiqt::QtServices>();
    std::string message;
    services->SetMessageHook([&](std::string_view text, ui::Buttons) {
        message = std::string(text);
        return IDOK;
    });
    ui::ScopedServices scope(services);
    host::gui::MainWindow window(services);
    ASSERT_TRUE(window.OpenProject(map));
    CQWMap* shown = window.View().GetMap();
    const std::string missing = (folder / "nothing.map").string();
    EXPECT_FALSE(window.OpenProject(missing));
    EXPECT_NE(message.find(missing), std::string::npos) << message;
    EXPECT_EQ(window.View().GetMap(), shown);
    EXPECT_EQ(window.GetProject().mapPath.string(), map);
}

}  // namespace
