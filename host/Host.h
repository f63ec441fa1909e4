#pragma once
#include <ostream>
#include <string>

namespace engine {
class Scene;
}
struct HostOptions;

// Runs the game in the desktop host: folders, the simulated Java side, launch and the main loop.
// Prints what a person would want to follow on `out`; returns the exit code (0 on success, 1 when
// the launch fails, 2 for a problem with the options or folders).
int runHost(const HostOptions& options, std::ostream& out);

// A readable name of a scene: its name, else for a plain scene the class of its first child; a fade
// reads "fade <s> s to <name>".
std::string describeScene(const engine::Scene* scene);
