// The dialogs as forms a user can read: which there are, which command shows each, and one
// dialog's controls, with the lists it holds when shown for a project.
#include <CLI/CLI.hpp>

#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/Command.h"
#include "platform/framework/Exceptions.h"
#include "platform/ui/ConsoleServices.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Services.h"
#include "resources/DialogTemplates.h"

namespace host {

namespace {

// The commands that show each dialog, in the order a user meets them.
const std::map<int, std::vector<std::string>>& CommandsShowing() {
    // Built on the first call and then shared. The order inside each list matters: the dialog
    // command runs the first name that is registered, so the facies settings are shown through
    // facies-setup, which draws nothing, before facies is considered. A dialog without a row here
    // counts as shown by no command.
    static const std::map<int, std::vector<std::string>> table{
        {res::IDD_FORMULA_CALCULATOR, {"prop-calc"}},
        {res::IDD_STEP_VALUE, {"zoning", "sand"}},
        {res::IDD_TRACE_SAND, {"sand"}},
        {res::IDD_TRACE_SAND_STYLES, {"multi-sand"}},
        {res::IDD_TRANS_MULTI_SAND, {"multi-sand"}},
        {res::IDD_MULTI_CONTOUR, {"batch"}},
        {res::IDD_TRACE_FACIES, {"facies-setup", "facies"}},
        {res::IDD_TRACE_CONTOUR, {"zoning"}},
        {res::IDD_VIRTUAL_WELL_DISPLAY, {"show-option"}},
        {res::IDD_CONTOUR_SETTINGS, {"contour"}},
        {res::IDD_CONTOUR_NET, {"net"}},
        {res::IDD_INTERPOLATE, {"interpolate"}},
        {res::IDD_LINE_FILL, {"line-fill"}},
    };
    return table;
}

// Of those, the commands this program has.
std::vector<std::string> AvailableCommandsShowing(int id) {
    // The names are collected anew at each call. A name in the table without a registered command
    // is dropped, so {"zoning", "sand"} becomes {"zoning"} when there is no sand command.
    std::set<std::string> registered;
    for (const CommandDefinition& c : RegisteredCommands()) registered.insert(c.name);
    std::vector<std::string> out;
    auto it = CommandsShowing().find(id);
    // The result keeps the order of the table, not that of registration. An unknown id gives an
    // empty list, which the callers report as "no command yet".
    if (it != CommandsShowing().end())
        for (const std::string& name : it->second)
            if (registered.count(name)) out.push_back(name);
    return out;
}

// The separator goes in front of a name once something has been written: {"facies-setup",
// "facies"} gives "facies-setup, facies", and an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// One control as a form line: id, member, kind, caption and state.
std::string FormLine(const ui::ControlTemplate& c) {
    // An empty member or caption is left out together with its separator, so the line has no gaps.
    // Both state notes can appear on the same line.
    std::string line = "  " + std::to_string(c.id);
    if (!c.member.empty()) line += " " + std::string(c.member);
    line += "  [" + std::string(ui::ControlKindName(c.kind)) + "]";
    if (!c.caption.empty()) line += " \"" + std::string(c.caption) + "\"";
    if (!c.visible) line += "  (starts hidden)";
    if (!c.enabled) line += "  (starts disabled)";
    return line;
}

// Works from the template alone, so it shows the form before any project data has been loaded;
// PrintShown gives the live state.
void PrintTemplate(const ui::DialogTemplate& t, std::ostream& out) {
    out << "dialog " << t.id << " \"" << t.caption << "\"";
    const std::vector<std::string> commands = AvailableCommandsShowing(t.id);
    out << (commands.empty() ? "  (shown by no command yet)" : "  shown by: " + Joined(commands)) << "\n";
    // Group boxes are headings at their place in the template's order.
    for (const ui::ControlTemplate& c : t.controls) {
        if (c.kind == ui::ControlKind::GroupBox) out << "  -- " << c.caption << " --\n";
        // Controls with this id cannot be told apart by number, so they get no form line. A group
        // box with an id of its own gets both the heading above and a form line.
        if (c.id == ui::IDC_STATIC) continue;
        out << FormLine(c) << "\n";
    }
}

// The dialog as shown for a project: every control's value and, for lists, every entry.
void PrintShown(const CDialog& dialog, std::ostream& out) {
    out << "dialog " << dialog.GetTemplateId() << " \"" << dialog.GetWindowText() << "\" as shown\n";
    for (const ui::ControlState& state : dialog.DescribeControls()) {
        out << "  " << state.id;
        if (!state.member.empty()) out << " " << state.member;
        out << "  [" << ui::ControlKindName(state.kind) << "]";
        if (!state.caption.empty()) out << " \"" << state.caption << "\"";
        // Hidden wins over disabled: a control that is both is reported as hidden only.
        if (!state.visible) out << "  (hidden)";
        else if (!state.enabled) out << "  (disabled)";
        out << " = " << state.shown << "\n";
        for (const std::string& entry : state.entries) out << "      | " << entry << "\n";
    }
}

ZELMAP_COMMAND({"dialogs", "list every dialog: its id, its title and the commands that show it", 800,
                [](CLI::App&, GlobalOptions&) {
                    return std::function<int()>([] {
                        for (const ui::DialogTemplate& t : res::AllDialogTemplates()) {
                            // An id with neither title nor controls is listed as reserved, so that
                            // the gap in the numbers is explained and not mistaken for a dialog.
                            if (t.caption.empty() && t.controls.empty()) {
                                std::cout << t.id << "  (reserved: no dialog uses it)\n";
                                continue;
                            }
                            const std::vector<std::string> commands = AvailableCommandsShowing(t.id);
                            std::cout << t.id << "  " << t.caption << "  "
                                      << (commands.empty() ? "(no command yet)" : Joined(commands)) << "\n";
                        }
                        return 0;
                    });
                }});

ZELMAP_COMMAND({"dialog", "print one dialog as a form (with --project: the lists it holds for that project)", 810,
                [](CLI::App& command, GlobalOptions& global) {
                    auto id = std::make_shared<int>(0);
                    auto project = std::make_shared<std::string>();
                    auto db = std::make_shared<std::string>();
                    command.add_option("id", *id, "the dialog's id (see zelmap dialogs)")->required();
                    command.add_option("--project", *project, "show it as a command shows it for this map document")
                        ->check(CLI::ExistingFile);
                    command.add_option("--db", *db, "the project database (default NAME.db beside the map)");
                    command.add_option("--answers", global.answers, "answers for the dialogs shown before it")
                        ->check(CLI::ExistingFile);
                    // The global options are captured by reference and read when the command runs,
                    // so they must outlive the returned function; the other values are shared and
                    // kept alive by it.
                    return std::function<int()>([id, project, db, &global] {
                        const ui::DialogTemplate* t = res::FindDialogTemplate(*id);
                        if (!t) {
                            std::cerr << "zelmap: no dialog " << *id << " (see zelmap dialogs)\n";
                            return 1;
                        }
                        PrintTemplate(*t, std::cout);
                        // Without a project the template is the whole answer, and no command has
                        // to be run.
                        if (project->empty()) return 0;

                        const std::vector<std::string> commands = AvailableCommandsShowing(*id);
                        if (commands.empty()) {
                            std::cerr << "zelmap: no command shows dialog " << *id << " yet\n";
                            return 1;
                        }
                        // Only the console services have the interceptor used below. The cast
                        // gives null for other services, and the command stops before anything is
                        // run.
                        auto console = std::dynamic_pointer_cast<ui::ConsoleServices>(ui::CurrentServices());
                        if (!console) throw CInvalidArgException("the dialogs can be shown only on the console");
                        // Run the command that shows it, answering the dialogs before it with their
                        // remembered values (or the answers given), and stop at this one. The run
                        // ends there, so nothing is drawn or saved.
                        bool shown = false;
                        // Returning false lets a dialog take its normal course, so the ones before
                        // the wanted dialog are answered as usual; returning true claims the
                        // dialog. The function refers to local variables, so it must not stay
                        // installed after this command returns.
                        console->SetDialogInterceptor([&](CDialog& dialog) {
                            if (dialog.GetTemplateId() != *id) return false;
                            PrintShown(dialog, std::cout);
                            shown = true;
                            return true;
                        });
                        for (const CommandDefinition& definition : RegisteredCommands()) {
                            if (definition.name != commands.front()) continue;
                            // The command is declared a second time on a parser of its own, so
                            // that parsing its arguments does not disturb the parser of the
                            // running program.
                            CLI::App app;
                            CLI::App* sub = app.add_subcommand(definition.name);
                            // A copy, so that options parsed for the inner command do not change
                            // the caller's. It stands outside the function built from it because
                            // that function may refer to it until run() returns.
                            GlobalOptions runOptions = global;
                            std::function<int()> run = definition.define(*sub, runOptions);
                            std::vector<std::string> args{definition.name, *project};
                            if (!db->empty()) args.insert(args.end(), {"--db", *db});
                            // For a contour run the list {"contour", "a.map", "--db", "a.db"}
                            // becomes {"a.db", "--db", "a.map", "contour"}, from which the parser
                            // takes the subcommand name first.
                            std::reverse(args.begin(), args.end());  // CLI11 takes them last first
                            app.parse(args);
                            // The exit code is not used: a run stopped at the wanted dialog may
                            // well report failure. Whether the dialog was reached is told by
                            // shown.
                            run();
                        }
                        // Removed before the local variables it refers to go out of scope, so that
                        // later dialogs are not intercepted.
                        console->SetDialogInterceptor({});
                        if (!shown) {
                            std::cerr << "zelmap: " << commands.front() << " ended before it showed dialog " << *id << "\n";
                            return 1;
                        }
                        return 0;
                    });
                }});

}  // namespace

}  // namespace host
