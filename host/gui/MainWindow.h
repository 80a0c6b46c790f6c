#pragma once
// The desktop window of zelmap: the map view of a project, a menu of the command line's map
// operations (each run on a worker thread as the command runs, its dialogs and progress
// windows shown here), the layers with their visibility, save, export SVG, and the facies
// map's virtual-well editor driven by the mouse.
#include <QMainWindow>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "host/HostProject.h"

class CScatteredData;
class QListWidget;

namespace uiqt {
class MapWidget;
class QtServices;
}  // namespace uiqt

namespace host::gui {

class MainWindow : public QMainWindow {
public:
    explicit MainWindow(std::shared_ptr<uiqt::QtServices> services);
    ~MainWindow() override;

    // Opens a project; one that cannot be opened is named with the reason and the window
    // keeps what it showed. False then.
    bool OpenProject(const std::string& mapPath);
    // Writes the demo project into a folder (as `zelmap demo`) and opens it.
    bool OpenDemo(const std::string& dir);
    // Runs a map operation of the command line on the project's file, then shows the result.
    // The window's unsaved changes are saved first, as the command reads the file.
    bool RunOperation(const std::string& name);
    // Draws the facies map on the open project (its settings dialog first) and hands the
    // mouse to its virtual-well editor.
    bool StartVirtualWells(bool askSettings = true);
    bool Save();
    bool ExportSvg(const std::string& path);

    uiqt::MapWidget& View() { return *m_view; }
    Project& GetProject() { return m_project; }
    CScatteredData* Facies() { return m_facies.get(); }
    bool IsRunning() const { return m_running; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void ShowProject();
    void FillLayers();
    void Message(const std::string& text);
    int RunCommandChecked(const std::vector<std::string>& arguments, std::string& error);

    std::shared_ptr<uiqt::QtServices> m_services;
    Project m_project;
    std::unique_ptr<CScatteredData> m_facies;
    uiqt::MapWidget* m_view = nullptr;
    QListWidget* m_layers = nullptr;
    std::atomic<bool> m_running{false};
    bool m_closeWhenDone = false;  // the user closed the window while an operation ran
};

}  // namespace host::gui
