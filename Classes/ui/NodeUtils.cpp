/*
 * Searches node trees, adds children in front of or behind their siblings, builds touch-blocking
 * layouts and swaps one node for another in place. The add helpers scan the parent's children for
 * the highest or lowest z and go one past it; the blocking-layout helpers hand their new layout to
 * them. Loops that may upset a child list walk a snapshot that keeps the children alive.
 */
#include "ui/NodeUtils.h"

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/ui/Layout.h"

namespace {

// The child list as it is now, each child kept alive while the copy lives.
std::vector<engine::RefPtr<engine::Node>> snapshotChildren(const engine::Node* node) {
    std::vector<engine::RefPtr<engine::Node>> out;
    for (engine::Node* child : node->getChildren())
        out.emplace_back(child);
    return out;
}

}  // namespace

engine::Node* seekNodeByName(engine::Node* root, const std::string& name) {
    if (root == nullptr)
        return nullptr;
    if (root->getName() == name)
        return root;
    // The first match ends the search, so a match deep inside an earlier child wins over one
    // nearer the root in a later child.
    for (engine::Node* child : root->getChildren()) {
        if (engine::Node* found = seekNodeByName(child, name))
            return found;
    }
    return nullptr;
}

engine::Node* seekNodeByTag(engine::Node* root, int tag) {
    if (root == nullptr)
        return nullptr;
    if (root->getTag() == tag)
        return root;
    for (engine::Node* child : root->getChildren()) {
        if (engine::Node* found = seekNodeByTag(child, tag))
            return found;
    }
    return nullptr;
}

engine::Node* getLastChildren(engine::Node* node) {
    if (node == nullptr || node->getChildren().empty())
        return nullptr;
    return node->getChildren().back();
}

int addChildTop(engine::Node* parent, engine::Node* child) {
    if (parent == nullptr) {
        engine::logLine("addChildTop() Error: the parent is null");
        return 0;
    }
    // Starting at 0 ignores negative z values: children at -3 and -1 give 1, children at 2 and 5
    // give 6.
    int highest = 0;
    for (const engine::Node* c : parent->getChildren())
        highest = std::max(highest, c->getLocalZOrder());
    const int z = highest + 1;
    parent->addChild(child, z);
    return z;
}

int addChildBottom(engine::Node* parent, engine::Node* child) {
    if (parent == nullptr) {
        engine::logLine("addChildBottom() Error: the parent is null");
        return 0;
    }
    // Starting at 1 gives 0 for an empty parent or for children at 2 and 5; a child at 0 gives -1.
    int lowest = 1;
    for (const engine::Node* c : parent->getChildren())
        lowest = std::min(lowest, c->getLocalZOrder());
    const int z = lowest - 1;
    parent->addChild(child, z);
    return z;
}

int addChildUnder(engine::Node* parent, engine::Node* child) {
    if (parent == nullptr) {
        engine::logLine("addChildUnder() Error: the parent is null");
        return 0;
    }
    // Starting at 0 keeps the result negative: children at 2 and 5 give -1, a child at -3 gives
    // -4.
    int lowest = 0;
    for (const engine::Node* c : parent->getChildren())
        lowest = std::min(lowest, c->getLocalZOrder());
    const int z = lowest - 1;
    parent->addChild(child, z);
    return z;
}

engine::ui::Layout* createBlockingLayout() {
    engine::ui::Layout* layout = engine::ui::Layout::create();
    if (layout == nullptr)
        return nullptr;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // In a window 480 wide the layout is 1920 wide and reaches from -960 to 960 around the node's
    // origin.
    layout->setContentSize(engine::Size(win.width * 4, win.height * 4));
    layout->setPosition(engine::Vec2::ZERO);
    layout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    layout->setTouchEnabled(true);
    return layout;
}

engine::ui::Layout* addBlockingLayoutTop(engine::Node* node) {
    engine::ui::Layout* layout = createBlockingLayout();
    addChildTop(node, layout);
    return layout;
}

engine::ui::Layout* addBlockingLayoutBottom(engine::Node* node) {
    engine::ui::Layout* layout = createBlockingLayout();
    addChildBottom(node, layout);
    return layout;
}

engine::ui::Layout* addBlockingLayoutUnder(engine::Node* node) {
    engine::ui::Layout* layout = createBlockingLayout();
    addChildUnder(node, layout);
    return layout;
}

engine::Node* replaceFamilyPosition(engine::Node* newNode, engine::Node* oldNode) {
    if (newNode == nullptr || oldNode == nullptr || oldNode->getParent() == nullptr) {
        engine::logLine("replaceFamilyPosition() Error: needs a new node and an old node that has a parent");
        return newNode;
    }
    // The parent may hold the last reference to the old node; this one keeps it alive until the
    // return.
    engine::RefPtr<engine::Node> keepOld(oldNode);
    for (const engine::RefPtr<engine::Node>& child : snapshotChildren(oldNode)) {
        const int z = child->getLocalZOrder();
        oldNode->removeChild(child.get(), false);
        newNode->addChild(child.get(), z);
    }
    // The z, arrival order and parent are read first, because leaving clears the old node's
    // parent.
    const int z = oldNode->getLocalZOrder();
    const uint64_t arrival = oldNode->getOrderOfArrival();
    engine::Node* parent = oldNode->getParent();
    oldNode->removeFromParentAndCleanup(false);
    parent->addChild(newNode, z);
    // Set after addChild, which gives the node a new arrival order; among siblings of equal z that
    // would draw it last.
    newNode->setOrderOfArrival(arrival);
    enforceReorderChild(parent);
    return newNode;
}

void enforceReorderChild(engine::Node* parent) {
    if (parent == nullptr)
        return;
    // The marker goes in and out only to mark the child list as changed, so that the sort takes
    // place even when just an arrival order was altered.
    engine::Node* marker = engine::Node::create();
    parent->addChild(marker);
    parent->removeChild(marker, true);
    parent->sortAllChildren();
}

void stopAllActionsWithDescendant(engine::Node* node) {
    if (node == nullptr)
        return;
    node->stopAllActions();
    for (const engine::RefPtr<engine::Node>& child : snapshotChildren(node))
        stopAllActionsWithDescendant(child.get());
}

engine::Vec2 winCentre() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    return engine::Vec2(win.width / 2, win.height / 2);
}

engine::Vec2 offScreenTop(const engine::Node* node) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // A centre-anchored node 200 high in a window 320 high gets y 520, so its lower edge, at 420,
    // is clear of the window.
    return engine::Vec2(win.width / 2, win.height + node->getContentSize().height);
}
