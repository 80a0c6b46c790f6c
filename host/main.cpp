// zelmap: the command-line host of the map-making library.
#include <CLI/CLI.hpp>

#include <iostream>

int main(int argc, char** argv) {
    CLI::App app{"zelmap: maps from scattered oil-field data"};
    app.set_version_flag("--version", std::string("zelmap ") + ZELMAP_VERSION);
    app.require_subcommand(0, 1);
    CLI11_PARSE(app, argc, argv);
    if (argc == 1) std::cout << app.help();
    return 0;
}
