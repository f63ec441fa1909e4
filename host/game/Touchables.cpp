/*
 * Finds what on a running scene would take a touch, and turns nodes into readable text for
 * reports. findTouchables gathers in two passes: walk goes down the tree for menu items and
 * widgets, then the dispatcher's touch listeners supply the other nodes, with menus and widgets
 * left out so that they are not listed twice. Rectangles are in world coordinates and clipped to
 * the window, and the point to press is the centre of the clipped part. Where a node has no name,
 * nodePath puts className's result in its place.
 */
#include "game/Touchables.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <typeinfo>

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

namespace gftest {

namespace {

// Converts two opposite corners and sorts them, so a node mirrored by a negative scale still gets
// a positive size: corners at x 300 and 100 give origin x 100 and width 200.
engine::Rect worldRect(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// The part inside the window; an empty rectangle when none.
engine::Rect clipToWindow(const engine::Rect& r) {
    // In a window 640 wide, a node from x 600 to 700 keeps 600 to 640, and its press point becomes
    // 620. A node that only touches the edge counts as outside. Callers test the width alone,
    // since a missing overlap in either direction returns the empty rectangle.
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const float x0 = std::max(0.0f, r.origin.x);
    const float y0 = std::max(0.0f, r.origin.y);
    const float x1 = std::min(win.width, r.origin.x + r.size.width);
    const float y1 = std::min(win.height, r.origin.y + r.size.height);
    if (x1 <= x0 || y1 <= y0)
        return engine::Rect();
    return engine::Rect(x0, y0, x1 - x0, y1 - y0);
}

// Climbs the parents until it meets the scene; the scene itself counts as inside.
bool inScene(const engine::Node* node, const engine::Scene* scene) {
    for (const engine::Node* n = node; n != nullptr; n = n->getParent()) {
        if (n == scene)
            return true;
    }
    return false;
}

engine::Vec2 centre(const engine::Rect& r) {
    return engine::Vec2(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
}

void walk(engine::Node* node, engine::Scene* scene, std::vector<Touchable>& out) {
    // A hidden node ends the descent, so its whole subtree is skipped.
    if (!node->isVisible())
        return;
    if (auto* menu = dynamic_cast<engine::Menu*>(node)) {
        if (menu->isRunning() && menu->isEnabled() && menu->isVisibleInTree()) {
            // Only direct children are taken as the menu's items; the loop at the end of walk
            // still goes down into them for nested menus and widgets.
            for (engine::Node* child : menu->getChildren()) {
                auto* item = dynamic_cast<engine::MenuItem*>(child);
                if (item == nullptr || !item->isVisible() || !item->isEnabled())
                    continue;
                const engine::Rect area = clipToWindow(worldRect(item));
                if (area.size.width <= 0)
                    continue;
                out.push_back(
                    Touchable{Touchable::Kind::MenuItem, item, centre(area), area, nodePath(item), false});
            }
        }
    }
    if (auto* widget = dynamic_cast<engine::ui::Widget*>(node)) {
        if (widget->isTouchEnabled() && widget->isRunning()) {
            const engine::Rect area = clipToWindow(worldRect(widget));
            const engine::Vec2 at = centre(area);
            // The widget is asked about the centre of its clipped part, the very point that would
            // be pressed, and only when some part of it lies inside the window.
            if (area.size.width > 0 && widget->canClaimTouchAt(at)) {
                const bool scrolls = dynamic_cast<engine::ui::ScrollView*>(widget) != nullptr;
                out.push_back(
                    Touchable{Touchable::Kind::Widget, widget, at, area, nodePath(widget), scrolls});
            }
        }
    }
    for (engine::Node* child : node->getChildren())
        walk(child, scene, out);
}

}  // namespace

// The node must not be null, as typeid needs the real object to find its dynamic class. The cache
// has no lock, so calls belong on one thread.
std::string className(const engine::Node* node) {
    static std::map<const std::type_info*, std::string> cache;
    const std::type_info& type = typeid(*node);
    auto it = cache.find(&type);
    if (it != cache.end())
        return it->second;
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter. If it fails, the
    // mangled name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    std::string text = status == 0 && name ? std::string(name.get()) : std::string(type.name());
    // Drops the namespaces: "engine::ui::Widget" becomes "Widget".
    const size_t colon = text.rfind("::");
    if (colon != std::string::npos)
        text = text.substr(colon + 2);
    return cache.emplace(&type, text).first->second;
}

// Collects from the node upwards and joins in reverse: with depth 3, a node d under a/b/c gives
// "b/c/d". A depth of 0 gives an empty string.
std::string nodePath(const engine::Node* node, int depth) {
    std::vector<std::string> parts;
    for (const engine::Node* n = node; n != nullptr && static_cast<int>(parts.size()) < depth;
         n = n->getParent())
        parts.push_back(n->getName().empty() ? className(n) : n->getName());
    std::string path;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        path += (path.empty() ? "" : "/") + *it;
    return path;
}

std::vector<Touchable> findTouchables(engine::Scene* scene) {
    std::vector<Touchable> out;
    if (scene == nullptr)
        return out;
    walk(scene, scene, out);
    // The other listeners: layers, boards, pickers of their own.
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // Works per listener, so a node with two enabled touch listeners appears twice.
    for (const auto& listener : dispatcher->getTouchListeners()) {
        engine::Node* node = listener->getNode();
        if (node == nullptr || !listener->isEnabled() || !node->isRunning() || !node->isVisibleInTree() ||
            !inScene(node, scene))
            continue;
        // Without this test, a menu whose items are all disabled would come back as a plain
        // listener after walk had left it out.
        if (dynamic_cast<engine::Menu*>(node) != nullptr ||
            dynamic_cast<engine::ui::Widget*>(node) != nullptr)
            continue;
        engine::Rect area = clipToWindow(worldRect(node));
        // A node without a size, or wholly outside the window, can still have a listener that
        // hears touches, so the whole window stands in and the point is its middle.
        if (area.size.width <= 0) {
            const engine::Size win = engine::Director::getInstance()->getWinSize();
            area = engine::Rect(0, 0, win.width, win.height);
        }
        out.push_back(Touchable{Touchable::Kind::Listener, node, centre(area), area, nodePath(node), false});
    }
    return out;
}

// Uses its own stack instead of recursion, so a deep tree does not strain the call stack.
// `visible` goes by each node's own flag: a visible child of a hidden parent is counted.
TreeCount countTree(const engine::Node* root) {
    TreeCount count;
    if (root == nullptr)
        return count;
    std::vector<const engine::Node*> todo{root};
    while (!todo.empty()) {
        const engine::Node* n = todo.back();
        todo.pop_back();
        ++count.nodes;
        count.visible += n->isVisible();
        for (const engine::Node* child : n->getChildren())
            todo.push_back(child);
    }
    return count;
}

namespace {

void dumpNode(const engine::Node* node, int depth, int maxDepth, std::ostringstream& out) {
    char line[256];
    const engine::Vec2 p = node->getPosition();
    // "%*s" with an empty string makes the indent, two spaces per level.
    std::snprintf(line, sizeof line, "%*s%s%s%s (%.0f,%.0f)%s\n", depth * 2, "", className(node).c_str(),
                  node->getName().empty() ? "" : " ", node->getName().c_str(), static_cast<double>(p.x),
                  static_cast<double>(p.y), node->isVisible() ? "" : " hidden");
    out << line;
    // Tested after the line is written, so a maxDepth of 0 still prints the root.
    if (depth >= maxDepth)
        return;
    for (const engine::Node* child : node->getChildren())
        dumpNode(child, depth + 1, maxDepth, out);
}

}  // namespace

std::string dumpTree(const engine::Node* root, int maxDepth) {
    std::ostringstream out;
    if (root != nullptr)
        dumpNode(root, 0, maxDepth, out);
    return out.str();
}

}  // namespace gftest
