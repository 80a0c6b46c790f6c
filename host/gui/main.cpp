// zelmap-gui: the desktop program of the map-making library.
#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <cstring>
#include <memory>

#include "host/gui/MainWindow.h"
#include "model/LibraryStartup.h"
#include "platform/config/WorkPath.h"
#include "platform/framework/Memory.h"
#include "platform/uiqt/QtServices.h"

int main(int argc, char** argv) {
    ReturnLargeBlocksToSystem();
    QApplication app(argc, argv);
    QApplication::setApplicationName("zelmap");
    QStringList args = QApplication::arguments();
    args.removeFirst();
    QString project;
    for (qsizetype i = 0; i < args.size(); ++i) {
        // Takes the value along with the option by advancing i. Among the remaining arguments the
        // last one wins as the project path.
        if (args[i] == "--work-path" && i + 1 < args.size()) AfxSetWorkPath(args[++i].toStdString());
        else project = args[i];
    }
    auto services = std::make_shared<uiqt::QtServices>();
    ui::SetServices(services);
    LibraryAttach();
    int rc = 0;
    {
        // The inner block destroys the window, with its project and facies data, before the
        // library is detached and the services are cleared.
        host::gui::MainWindow window(services);
        window.show();
        if (!project.isEmpty()) {
            window.OpenProject(project.toStdString());
        } else {
            // With no project named, the demo is written to a fixed folder under the temporary
            // location, so each such start uses the same place.
            const QString dir = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).filePath("zelmap-demo");
            window.OpenDemo(dir.toStdString());
        }
        rc = QApplication::exec();
    }
    LibraryDetach();
    ui::SetServices(nullptr);
    return rc;
}
