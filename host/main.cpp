// zelmap: the command-line host of the map-making library.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <unistd.h>
#include <vector>

#include "host/Command.h"
#include "model/LibraryStartup.h"
#include "platform/config/WorkPath.h"
#include "platform/framework/Exceptions.h"
#include "platform/ui/ConsoleServices.h"
#include "platform/ui/Services.h"

namespace {

// Console services on stderr, with the answers file when one is given.
void InstallConsole(const host::GlobalOptions& options) {
    ui::ConsoleOptions console;
    console.terminal = isatty(STDERR_FILENO) != 0;
    ui::AnswersFile answers;
    if (!options.answers.empty()) answers = ui::AnswersFile::Load(options.answers);
    ui::SetServices(std::make_shared<ui::ConsoleServices>(std::cerr, console, std::move(answers)));
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"zelmap: maps from scattered oil-field data"};
    app.set_version_flag("--version", std::string("zelmap ") + ZELMAP_VERSION);
    host::GlobalOptions global;
    app.add_option("--work-path", global.workPath, "folder of the options file Config/ZELMap.xml");
    app.add_option("--answers", global.answers, "answers file for dialogs and questions")->check(CLI::ExistingFile);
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
        InstallConsole(global);
        LibraryAttach();
        int rc = 0;
        for (const Defined& d : defined)
            if (*d.command) rc = d.run();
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
