/*
 * Lets the GUI use the registered commands through the same command-line parser. One part builds a
 * parser and lists the commands that need nothing but a map. The other parses an argument list,
 * runs the chosen command and returns its exit status with an error text. Option saves are held
 * back during the run and written once at its end. The worker variant does this on a second thread
 * while the calling thread keeps handling events.
 */
#include "host/gui/CommandRunner.h"

#include <CLI/CLI.hpp>

#include <QEventLoop>
#include <thread>

#include "host/Command.h"
#include "platform/config/XmlConfig.h"
#include "platform/framework/Exceptions.h"

namespace host::gui {

namespace {

// The commands made into a parser as main() makes them.
struct Parser {
    CLI::App app{"zelmap"};
    GlobalOptions global;
    std::vector<std::pair<CLI::App*, std::function<int()>>> commands;
    Parser() {
        app.require_subcommand(0, 1);
        for (const CommandDefinition& d : RegisteredCommands()) {
            CLI::App* command = app.add_subcommand(d.name, d.help);
            commands.emplace_back(command, d.define(*command, global));
        }
    }
};

bool TakesOnlyAMap(CLI::App& command) {
    bool map = false;
    // One required option besides the map rules a command out: draw-net needs --svg and is not
    // listed.
    for (const CLI::Option* option : command.get_options()) {
        if (option->get_name() == "map") map = true;
        else if (option->get_required()) return false;
    }
    return map;
}

}  // namespace

std::vector<MapCommand> MapCommands() {
    Parser parser;
    std::vector<MapCommand> found;
    for (const CommandDefinition& d : RegisteredCommands()) {
        CLI::App* command = parser.app.get_subcommand(d.name);
        if (command && TakesOnlyAMap(*command) && d.name != "render") found.push_back({d.name, d.help});
    }
    return found;
}

int RunCommand(const std::vector<std::string>& arguments, std::string& error) {
    Parser parser;
    // CLI11 takes a vector of arguments in reverse order, last one first.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        parser.app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return 2;
    }
    auto* config = XML::CzelXmlConfigerFactory::GetInstance();
    config->HoldSaves();
    int rc = 0;
    try {
        for (auto& [command, run] : parser.commands)
            if (*command) rc = run();
    } catch (const CException& e) {
        error = e.GetErrorMessage();
        rc = 1;
    } catch (const std::exception& e) {
        error = e.what();
        rc = 1;
    }
    std::string saveError;
    // Reached after a failed command too, since the exceptions are caught above. A failed save
    // turns status 0 into 1 but keeps any other status.
    if (!config->SaveHeld(saveError)) {
        error += (error.empty() ? "" : "; ") + std::string("the options file was not saved: ") + saveError;
        rc = rc ? rc : 1;
    }
    return rc;
}

int RunCommandOnWorker(const std::vector<std::string>& arguments, std::string& error) {
    int rc = 0;
    QEventLoop loop;
    std::thread worker([&] {
        rc = RunCommand(arguments, error);
        // The quit is queued to the loop's own thread, so it is not lost if the worker finishes
        // before the loop starts.
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    // After the join, the status and error text written by the worker can be read.
    worker.join();
    return rc;
}

}  // namespace host::gui
