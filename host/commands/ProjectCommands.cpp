// Making a project from a user's own data.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "host/Command.h"
#include "host/HostProject.h"
#include "host/ProjectImport.h"

namespace host {

namespace {

ZELMAP_COMMAND({"new", "make a project's map document from its database's wells and boundary and fault files", 5,
                [](CLI::App& command, GlobalOptions&) {
                    auto request = std::make_shared<NewProjectRequest>();
                    // The paths are parsed as plain strings and moved into the request when the
                    // command runs, because the database default depends on the parsed map name.
                    auto map = std::make_shared<std::string>();
                    auto db = std::make_shared<std::string>();
                    auto boundary = std::make_shared<std::string>();
                    auto faults = std::make_shared<std::string>();
                    command.add_option("map", *map, "the map document NAME.map to write")->required();
                    command.add_option("--db", *db, "the database with the wells (default NAME.db beside the map)");
                    command.add_option("--boundary", *boundary,
                                       "boundary rings: CSV of x,y,line id, or GeoJSON (multi)polygons with holes")
                        ->check(CLI::ExistingPath);
                    command.add_option("--faults", *faults, "fault lines: CSV of x,y,line id, or GeoJSON (multi)lines")
                        ->check(CLI::ExistingPath);
                    command.add_flag("--replace", request->replace, "replace an existing map document");
                    // Capturing by value copies the shared pointers, not the strings, so the
                    // function sees what the parser stored after this definition ended.
                    return std::function<int()>([=] {
                        request->mapPath = *map;
                        request->dbPath = db->empty() ? DatabasePathFor(*map) : std::filesystem::path(*db);
                        request->boundary = *boundary;
                        request->faults = *faults;
                        // Exceptions are not caught here; they reach whoever runs the command, and
                        // no summary is printed.
                        const NewProjectSummary made = NewProject(*request);
                        std::cout << "map document: " << request->mapPath.string() << " (" << made.wells << " wells, "
                                  << made.boundaries << " boundary rings, " << made.holes << " holes, " << made.faults
                                  << " faults)\n";
                        if (made.boundaries == 0)
                            std::cout << "no boundary: each map offers a default rectangle around the data\n";
                        // Other commands look for NAME.db beside the map by default. For field.map
                        // made with --db wells.db the paths differ and the hint is printed. The
                        // paths are compared as written, so another spelling of the same file also
                        // prints it.
                        if (request->dbPath != DatabasePathFor(request->mapPath))
                            std::cout << "give --db " << request->dbPath.string() << " to the other commands\n";
                        return 0;
                    });
                }});

}  // namespace

}  // namespace host
