#pragma once
#include <istream>
#include <ostream>
#include <string>

namespace engine {
class Scene;
}
struct HostOptions;

// Runs the game in the desktop host: folders, the simulated Java side, launch and the main loop.
// Prints what a person would want to follow on `out`; returns the exit code (0 on success, 1 when
// the launch fails or a played stage stalls, 2 for a problem with the options, folders or stage).
int runHost(const HostOptions& options, std::ostream& out);
// The same; with --play-stage a person's moves are read from `in`, in the interactive mode their
// commands.
int runHost(const HostOptions& options, std::ostream& out, std::istream& in);

// A readable name of a scene: its name, else for a plain scene the class of its first child; a fade
// reads "fade <s> s to <name>".
std::string describeScene(const engine::Scene* scene);
