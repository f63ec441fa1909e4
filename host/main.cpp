#include <iostream>
#include <string>
#include <vector>

#include "Host.h"
#include "HostOptions.h"
#include "engine/base/Log.h"

int main(int argc, char** argv) {
    HostOptions options;
    std::string error;
    if (!HostOptions::parse(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::cerr << "glimmerfin: " << error << "\n\n" << HostOptions::usage();
        return 2;
    }
    if (options.help) {
        std::cout << HostOptions::usage();
        return 0;
    }
    // What the library's load hook does on the device before the application object exists.
    engine::logLine("glimmerfin: native library loaded");
    return runHost(options, std::cout);
}
