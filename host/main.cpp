/*
 * Turns the command line into options and runs the host with them; a parse error ends with code 2
 * and the usage on the error stream, a help request with 0.
 */
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "Host.h"
#include "HostOptions.h"

int main(int argc, char** argv) {
    HostOptions options;
    std::string error;
    // argv[0], the program name, is skipped.
    if (!HostOptions::parse(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::cerr << "glimmerfin: " << error << "\n\n" << HostOptions::usage();
        return 2;
    }
    if (options.help) {
        std::cout << HostOptions::usage();
        return 0;
    }
    options.interactive = options.wantsInteractive(isatty(STDIN_FILENO) == 1);
    options.colour =
        HostOptions::wantsColour(options.noColor, isatty(STDOUT_FILENO) == 1, std::getenv("NO_COLOR"));
    return runHost(options, std::cout);
}
