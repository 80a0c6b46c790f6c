#pragma once
// The command line's operations for the desktop: every registered command that works on a
// map document and needs nothing else, run exactly as `zelmap COMMAND MAP` runs it (its
// dialogs, remembered options and saving are the command's own), through whatever
// user-interface services are installed.
#include <string>
#include <vector>

namespace host::gui {

struct MapCommand {
    std::string name;
    std::string help;
};

// The commands that take a map document and no other required argument, in menu order.
std::vector<MapCommand> MapCommands();

// Runs `zelmap <arguments...>` in this process; the exit status, with `error` holding what
// stopped it when it raised. The options file is saved once at the end, as zelmap does.
int RunCommand(const std::vector<std::string>& arguments, std::string& error);

// The same on a worker thread while this (the application's) thread runs its events, so the
// command's dialogs, boxes and progress windows, which its own workers show too, are served.
int RunCommandOnWorker(const std::vector<std::string>& arguments, std::string& error);

}  // namespace host::gui
