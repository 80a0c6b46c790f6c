#pragma once
// The subcommands of zelmap. Each command lives in its own file under host/commands/ and
// registers itself with ZELMAP_COMMAND, so adding a command touches no other file.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace host {

struct Project;

// Options every command shares (given before or after the subcommand).
struct GlobalOptions {
    std::string workPath;
    std::string answers;        // answers file for the dialogs and questions
    std::string recordAnswers;  // file that receives the answers that reproduce the run
    bool showDialogs = false;   // print each dialog as a form when it is answered
    std::string user;           // the current user name (default: the login name)
};

// Adds --answers, --record-answers and --show-dialogs to a command that shows dialogs.
void AddDialogOptions(CLI::App& command, GlobalOptions& global);

// One subcommand: its name, its one line for `zelmap --help`, its place in that list, and
// `define`, which adds the command's own options to its CLI11 subcommand and returns the
// function that runs it (exit status). The options live in what `define` captures.
struct CommandDefinition {
    std::string name;
    std::string help;
    int order = 100;
    std::function<std::function<int()>(CLI::App& command, GlobalOptions& global)> define;
};

// Adds a command to the registry; returns true so that it can initialise a static flag.
bool RegisterCommand(CommandDefinition definition);

// Every registered command, in the order of `order`, then name.
std::vector<CommandDefinition> RegisteredCommands();

// The options of a command that works on a project: the map document, its database and a
// picture to draw. AddProjectOptions also takes the dialog options (AddDialogOptions).
struct ProjectArgs {
    std::string map;
    std::string db;
    std::string svg;
};
void AddProjectOptions(CLI::App& command, ProjectArgs& args, GlobalOptions& global, bool draws = true);

// Opens the project named by args (see OpenProject).
Project OpenProjectOf(const ProjectArgs& args);

// The end of a map operation: when `done`, saves the remembered options and the map
// document, draws it to args.svg when given and prints where they went; otherwise prints
// `why` on stderr and leaves every file as it was. Returns the exit status.
int FinishMapRun(Project& project, const ProjectArgs& args, bool done, const std::string& why);

// A step of `zelmap demo`: leaves in the process-wide options the remembered settings with
// which one command runs on the demo project without an answers file. False, with a
// message, when the demo data cannot give them.
struct DemoSettingsStep {
    std::string name;
    int order = 100;
    std::function<bool(Project& project, std::string& message)> apply;
};
bool RegisterDemoSettings(DemoSettingsStep step);

// Runs every registered step in order; stops at the first that fails.
bool SetDemoSettings(Project& project, std::string& message);

// Writes the map as SVG and says where.
void DrawPicture(Project& project, const std::filesystem::path& svg);

}  // namespace host

#define ZELMAP_COMMAND_CAT2(a, b) a##b
#define ZELMAP_COMMAND_CAT(a, b) ZELMAP_COMMAND_CAT2(a, b)
// Registers a command at static initialisation: ZELMAP_COMMAND({...definition...});
#define ZELMAP_COMMAND(...) \
    static const bool ZELMAP_COMMAND_CAT(zelmap_command_registered_, __LINE__) = host::RegisterCommand(__VA_ARGS__)
// Registers a demo-settings step the same way: ZELMAP_DEMO_SETTINGS({name, order, apply});
#define ZELMAP_DEMO_SETTINGS(...) \
    static const bool ZELMAP_COMMAND_CAT(zelmap_demo_settings_registered_, __LINE__) = \
        host::RegisterDemoSettings(__VA_ARGS__)
