/*
 * Turns the command line into an exit code: 2 for a bad option, 0 after printing help or version,
 * otherwise whatever RunGame returns.
 */
#include <iostream>

#include "app/CommandLine.h"
#include "app/GameApp.h"

int main(int argc, char** argv) {
    CommandLine options;
    std::string error;
    if (!options.Parse(argc, argv, error)) {
        std::cerr << "gruth: " << error << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << CommandLine::Usage();
        return 0;
    }
    if (options.version) {
        std::cout << "gruth " << GRUTH_VERSION << "\n";
        return 0;
    }
    return RunGame(options);
}
