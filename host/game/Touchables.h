#pragma once
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {
class Scene;
}

namespace gftest {

// Something on the running screen that takes a touch, with the point a finger would press.
struct Touchable {
    enum class Kind { MenuItem, Widget, Listener };
    Kind kind = Kind::MenuItem;
    engine::RefPtr<engine::Node> node;
    engine::Vec2 point;    // world (design) point inside it
    engine::Rect area;     // its world rectangle, clipped to the window
    std::string path;      // names (or classes) from the scene down, the last few
    bool scrolls = false;  // a scroll view: worth a drag
};

// Menu items of running, enabled, visible menus; touch-enabled widgets that would claim a touch at
// their centre; every other node's touch listener that is enabled and runs. Front-to-back order is
// not modelled: a modal layer in front may swallow what lies behind it, which is what the stuck
// check wants to find out.
std::vector<Touchable> findTouchables(engine::Scene* scene);

// "a/b/c": the last `depth` names (a class name where a node has none) from the scene to the node.
std::string nodePath(const engine::Node* node, int depth = 3);
// The demangled class of a node.
std::string className(const engine::Node* node);

// Nodes, visible nodes and the running actions of a tree.
struct TreeCount {
    size_t nodes = 0;
    size_t visible = 0;
};
TreeCount countTree(const engine::Node* root);

// Indented text of the tree (names, classes, positions), for failure reports.
std::string dumpTree(const engine::Node* root, int maxDepth = 12);

}  // namespace gftest
