// zelmap: the command-line host of the map-making library.
#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <memory>
#include <unistd.h>
#include <vector>

#include "host/Command.h"
#include "model/LibraryStartup.h"
#include "platform/config/WorkPath.h"
#include "platform/config/XmlConfig.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/Memory.h"
#include "platform/meshline/Meshline.h"
#include "platform/ui/ConsoleServices.h"
#include "platform/ui/Services.h"

namespace {

// Console services on stderr, with the answers file when one is given. The record of the
// run is opened first of all, so a file that cannot be written stops the run before anything
// is drawn or saved.
void InstallConsole(const host::GlobalOptions& options, std::ofstream& record) {
    ui::ConsoleOptions console;
    console.terminal = isatty(STDERR_FILENO) != 0;
    console.userName = options.user;
    console.showDialogs = options.showDialogs;
    console.stopOnBadAnswer = true;
    ui::AnswersFile answers;
    if (!options.answers.empty()) answers = ui::AnswersFile::Load(options.answers);
    if (!options.recordAnswers.empty()) {
        record.open(options.recordAnswers, std::ios::binary | std::ios::trunc);
        if (!record) throw CFileException("cannot write the answers record " + options.recordAnswers);
        record << "# zelmap answers: each dialog's values when its button was pressed, and each question's answer.\n"
                  "# Change a value and run the same command with --answers on this file.\n";
        console.record = &record;
    }
    ui::SetServices(std::make_shared<ui::ConsoleServices>(std::cerr, console, std::move(answers)));
}

}  // namespace

int main(int argc, char** argv) {
    ReturnLargeBlocksToSystem();
    CLI::App app{"zelmap: maps from scattered oil-field data"};
    app.set_version_flag("--version", std::string("zelmap ") + ZELMAP_VERSION);
    host::GlobalOptions global;
    app.add_option("--work-path", global.workPath, "folder of the options file Config/ZELMap.xml");
    app.add_option("--answers", global.answers, "answers file for dialogs and questions")->check(CLI::ExistingFile);
    app.add_option("--user", global.user, "the current user name (default: the login name)");
    int threads = 0;
    app.add_option("--threads", threads, "threads of the interpolation (default: every core)")->check(CLI::NonNegativeNumber);
    app.require_subcommand(0, 1);

    struct Defined {
        CLI::App* command;
        std::function<int()> run;
    };
    std::vector<Defined> defined;
    for (const host::CommandDefinition& definition : host::RegisteredCommands()) {
        CLI::App* command = app.add_subcommand(definition.name, definition.help);
        defined.push_back({command, definition.define(*command, global)});
    }

    CLI11_PARSE(app, argc, argv);
    if (app.get_subcommands().empty()) {
        std::cout << app.help();
        return 0;
    }

    try {
        if (!global.workPath.empty()) AfxSetWorkPath(global.workPath);
        MeshlineThreads() = threads;
        std::ofstream record;
        InstallConsole(global, record);
        LibraryAttach();
        // The options file changes only when the command ends by itself: a run stopped by a
        // bad answer or a failure leaves it as it was.
        XML::CzelXmlConfigerFactory::GetInstance()->HoldSaves();
        int rc = 0;
        for (const Defined& d : defined)
            if (*d.command) rc = d.run();
        std::string error;
        if (!XML::CzelXmlConfigerFactory::GetInstance()->SaveHeld(error)) {
            std::cerr << "zelmap: the options file was not saved: " << error << "\n";
            rc = rc ? rc : 1;
        }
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
