/*
 * Builds the desktop window around one open project: a map view in the centre, a checkable layer
 * list in a dock, and menus that lead to the methods below. Opening a project replaces the held
 * map and refreshes view and list through ShowProject. A command works on the file, not on the map
 * in memory, so RunOperation saves, runs it on a worker and opens the file again. Once
 * StartVirtualWells succeeds, m_facies holds an editor tied to the open map, which takes the
 * view's mouse events and draws over it until the next successful open drops it.
 */
#include "host/gui/MainWindow.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QListWidget>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <filesystem>

#include "host/FaciesRun.h"
#include "host/gui/CommandRunner.h"
#include "model/ScatteredData.h"
#include "operations/AppendControlPointManager.h"
#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapPainter.h"
#include "platform/mapdoc/MapView.h"
#include "platform/ui/MessageBox.h"
#include "platform/uiqt/MapWidget.h"
#include "platform/uiqt/QtServices.h"
#include "platform/uiqt/QtText.h"
#include "platform/welldb/WellDataManager.h"

namespace host::gui {

namespace {
using uiqt::Q;
using uiqt::S;
// The window the editor captures the mouse for.
constexpr std::intptr_t kViewWindow = 1;
}  // namespace

// Qt parents own the child widgets, so the raw member pointers need no delete. The mouse and
// overlay callbacks are installed once and do nothing until StartVirtualWells has set m_facies.
MainWindow::MainWindow(std::shared_ptr<uiqt::QtServices> services) : m_services(std::move(services)) {
    setWindowTitle("zelmap");
    m_view = new uiqt::MapWidget(this);
    setCentralWidget(m_view);
    m_layers = new QListWidget;
    auto* dock = new QDockWidget("图层", this);
    dock->setObjectName("layers");
    dock->setWidget(m_layers);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
    connect(m_layers, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        CQWMap* map = m_project.map ? m_project.map->GetActiveMap() : nullptr;
        if (!map) return;
        // The row number doubles as the layer index, so the list must keep the order in which
        // FillLayers added the layers.
        if (CQWLayer* layer = map->GetLayer(m_layers->row(item))) layer->SetVisible(item->checkState() == Qt::Checked);
        m_view->update();
    });
    m_services->SetParentWindow(this);
    m_view->SetMouseListener([this](const uiqt::MapMouseEvent& e) {
        if (!m_facies || !m_view->GetMap()) return;
        CAppendControlPointManager& editor = *m_facies->GetAppendControlPointManager();
        // Set again for each event, as the user can zoom between two of them.
        editor.SetZoomFactor(m_view->ZoomFactor());
        const QPoint origin = m_view->mapToGlobal(QPoint(0, 0));
        // Made for this one event, with the widget's top-left corner in screen coordinates, as the
        // widget may have moved since the last.
        CQWMapView view(m_view->GetMap(), kViewWindow, POINT{origin.x(), origin.y()});
        const UINT shift = e.shift ? MK_SHIFT : 0;
        CQWCanvas& canvas = m_view->RubberBands();
        switch (e.kind) {
        case uiqt::MapMouseEvent::Kind::Press: editor.OnLButtonDown(&view, &canvas, MK_LBUTTON | shift, e.view); break;
        case uiqt::MapMouseEvent::Kind::Move:
            // The left-button flag is passed only while the button is held, which lets the editor
            // tell a drag from a plain move.
            editor.OnMouseMove(&view, &canvas, (e.left ? MK_LBUTTON : 0) | shift, e.view);
            break;
        case uiqt::MapMouseEvent::Kind::Release:
            editor.OnLButtonUp(&view, &canvas, shift, e.view);
            m_view->ClearRubberBands();
            break;
        case uiqt::MapMouseEvent::Kind::RightPress:
            // The pending menu choice is taken only when the editor returns 2, since && stops at
            // the first false operand. A chosen delete then goes back to the same editor as a
            // command.
            if (editor.OnRButtonDown(&view, &canvas, MK_RBUTTON, e.view) == 2 &&
                m_services->TakeMenuChoice() == ID_DELETE_VIRTUAL_WELL)
                editor.OnCommand(&view, &canvas, ID_DELETE_VIRTUAL_WELL, 0);
            break;
        }
    });
    m_view->SetOverlay([this](CQWCanvas& canvas) {
        if (!m_facies || !m_view->GetMap()) return;
        CQWMapView view(m_view->GetMap(), kViewWindow);
        m_facies->GetAppendControlPointManager()->Draw(&canvas, &view);
    });
    BuildMenus();
    resize(1100, 800);
}

// The services are shared with the creator of the window and can outlive it, so they must not keep
// a pointer to it.
MainWindow::~MainWindow() { m_services->SetParentWindow(nullptr); }

void MainWindow::Message(const std::string& text) { m_services->MessageBox(text, ui::Buttons::Ok); }

void MainWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu("文件");
    file->addAction("打开项目...", this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, "打开项目", {}, "地图文档 (*.map)");
        if (!path.isEmpty()) OpenProject(S(path));
    });
    file->addAction("演示项目...", this, [this] {
        const QString dir = QFileDialog::getExistingDirectory(this, "演示项目的目录");
        if (!dir.isEmpty()) OpenDemo(S(dir));
    });
    file->addAction("保存", QKeySequence::Save, this, [this] { Save(); });
    file->addAction("导出 SVG...", this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, "导出 SVG", {}, "SVG (*.svg)");
        if (!path.isEmpty()) ExportSvg(S(path));
    });
    file->addSeparator();
    file->addAction("退出", this, [this] { close(); });

    QMenu* operations = menuBar()->addMenu("操作");
    for (const MapCommand& command : MapCommands()) {
        // The name is captured by value: the list from MapCommands() is a temporary that is gone
        // after the loop, while the action can fire much later.
        QAction* action = operations->addAction(Q(command.name), this, [this, name = command.name] { RunOperation(name); });
        action->setToolTip(Q(command.help));
        action->setStatusTip(Q(command.help));
    }
    operations->addSeparator();
    operations->addAction("沉积相图与虚拟井", this, [this] { StartVirtualWells(); });

    QMenu* view = menuBar()->addMenu("视图");
    view->addAction("全图", this, [this] { m_view->FitToMap(); });
    view->addAction("放大", QKeySequence::ZoomIn, this,
                    [this] { m_view->ZoomAt(1.25, QPointF(m_view->width() / 2.0, m_view->height() / 2.0)); });
    // 0.8 is the reciprocal of 1.25 (1.25 x 0.8 = 1), so a step out matches a step in; both are
    // centred on the middle of the view.
    view->addAction("缩小", QKeySequence::ZoomOut, this,
                    [this] { m_view->ZoomAt(0.8, QPointF(m_view->width() / 2.0, m_view->height() / 2.0)); });
}

bool MainWindow::OpenProject(const std::string& mapPath) {
    try {
        // Loaded into a local first, so a failure leaves m_project and m_facies untouched.
        Project opened = host::OpenProject(mapPath);
        // The facies data holds a raw pointer to the current map, so it goes before the assignment
        // below replaces that map.
        m_facies.reset();
        m_project = std::move(opened);
    } catch (const CException& e) {
        Message("不能打开项目 " + mapPath + ": " + e.GetErrorMessage());
        return false;
    } catch (const std::exception& e) {
        Message("不能打开项目 " + mapPath + ": " + e.what());
        return false;
    }
    ShowProject();
    return true;
}

// Fails without a message of its own, because RunCommandChecked and OpenProject have already shown
// the reason.
bool MainWindow::OpenDemo(const std::string& dir) {
    std::string error;
    if (RunCommandChecked({"demo", dir}, error) != 0) return false;
    return OpenProject((std::filesystem::path(dir) / "field.map").string());
}

void MainWindow::ShowProject() {
    setWindowTitle("zelmap - " + Q(m_project.mapPath.string()));
    // The view keeps pointing at the previous map until this call, so it has to follow each change
    // of m_project.
    m_view->SetMap(m_project.map ? m_project.map->GetActiveMap() : nullptr);
    FillLayers();
}

void MainWindow::FillLayers() {
    // Setting a check state raises itemChanged, whose handler would write the visibility back to
    // the layer and repaint for each row.
    QSignalBlocker block(m_layers);
    m_layers->clear();
    CQWMap* map = m_project.map ? m_project.map->GetActiveMap() : nullptr;
    if (!map) return;
    for (int i = 0; i < map->GetLayerCount(); ++i) {
        CQWLayer* layer = map->GetLayer(i);
        auto* item = new QListWidgetItem(Q(layer->GetName()), m_layers);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(layer->GetVisible() ? Qt::Checked : Qt::Unchecked);
    }
}

int MainWindow::RunCommandChecked(const std::vector<std::string>& arguments, std::string& error) {
    // The command runs on a worker, as in the host; this thread shows its dialogs and
    // progress windows meanwhile and takes no other command.
    m_running = true;
    // Events are still served during the run, so an enabled menu could start a second command or
    // replace the project.
    menuBar()->setEnabled(false);
    const int rc = RunCommandOnWorker(arguments, error);
    menuBar()->setEnabled(true);
    m_running = false;
    // The zero timer leaves the close to the event loop instead of running it inside this call,
    // whose callers go on using the window.
    if (m_closeWhenDone) QTimer::singleShot(0, this, [this] { close(); });
    if (rc != 0) Message(arguments.front() + ": " + (error.empty() ? "没有完成" : error));
    return rc;
}

// Returns the command's own result; the project is opened again after a failure too. That also
// ends a virtual-well session, as OpenProject resets m_facies.
bool MainWindow::RunOperation(const std::string& name) {
    if (!m_project.map) {
        Message("请先打开项目");
        return false;
    }
    // Without a successful save the command would read an older file, and the reopening below
    // would lose the unsaved changes.
    if (!Save()) return false;
    const std::string path = m_project.mapPath.string();
    std::string error;
    const int rc = RunCommandChecked({name, path}, error);  // the database beside the map, as opened
    // The command saved the document when it made the map; show what is on disk now.
    OpenProject(path);
    return rc == 0;
}

// Prepares the data in a local and stores it only after the map was drawn, so a cancelled dialog
// or a failed run leaves the previous editor in place. Only the failed run shows a message.
bool MainWindow::StartVirtualWells(bool askSettings) {
    if (!m_project.map) {
        Message("请先打开项目");
        return false;
    }
    auto data = std::make_unique<CScatteredData>();
    data->SetMapFile(m_project.map.get());
    data->SetWellDataManager(CWellDataManager::Instance());
    if (askSettings && !data->SetupTraceFacies()) return false;
    std::string why;
    if (!RunFaciesMap(*m_project.map, *data, {}, why)) {
        Message(why);
        return false;
    }
    m_facies = std::move(data);
    ShowProject();
    statusBar()->showMessage("虚拟井: 左键添加或拖动, 右键删除");
    return true;
}

bool MainWindow::Save() {
    if (!m_project.map) return false;
    try {
        // The editor writes its points before the map is saved; if it raises a CException, the map
        // file is not written in this call.
        if (m_facies) m_facies->GetAppendControlPointManager()->SaveToFile();
        m_project.map->Save(m_project.mapPath.string());
    } catch (const CException& e) {
        Message("不能保存 " + m_project.mapPath.string() + ": " + e.GetErrorMessage());
        return false;
    }
    return true;
}

bool MainWindow::ExportSvg(const std::string& path) {
    if (!m_project.map) return false;
    try {
        SaveMapAsSvg(*m_project.map, path);
    } catch (const CException& e) {
        Message("不能写 " + path + ": " + e.GetErrorMessage());
        return false;
    }
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A running operation is not cut off: asked first, the window closes once its worker is done.
    if (m_running) {
        // The event is ignored whatever the answer; a yes only sets the flag that
        // RunCommandChecked reads after its worker returns.
        if (m_services->MessageBox("操作正在进行。等它结束后关闭窗口吗?", ui::Buttons::YesNo) == IDYES) m_closeWhenDone = true;
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace host::gui
