#pragma once
#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
namespace ui {
class Layout;
}
}  // namespace engine

// Helpers every screen uses on the node tree.

// Depth first, the root itself first, then each child's subtree in child order; exact match. Null for
// a null root or when nothing bears the name (or tag).
engine::Node* seekNodeByName(engine::Node* root, const std::string& name);
engine::Node* seekNodeByTag(engine::Node* root, int tag);
// The last entry of the child list (the front-most child); null when there is none.
engine::Node* getLastChildren(engine::Node* node);

// Each adds the child and returns the z it used:
// top: 1 + the highest child z, counting from 0 (so at least 1);
// bottom: the lowest child z, counting from 1, minus 1;
// under: the lowest child z, counting from 0, minus 1 (so below every child and at most -1).
int addChildTop(engine::Node* parent, engine::Node* child);
int addChildBottom(engine::Node* parent, engine::Node* child);
int addChildUnder(engine::Node* parent, engine::Node* child);

// A touch-enabled layout of four window sizes, anchored at its centre and placed at (0, 0): in a node
// it covers two window sizes each way around the node's origin and swallows every touch there.
engine::ui::Layout* createBlockingLayout();
engine::ui::Layout* addBlockingLayoutTop(engine::Node* node);
engine::ui::Layout* addBlockingLayoutBottom(engine::Node* node);
engine::ui::Layout* addBlockingLayoutUnder(engine::Node* node);

// Puts newNode where oldNode is: the old node's children (with their z), its parent, its z and its
// order of arrival, so it draws exactly where the old node drew. The old node leaves its parent
// without cleanup. Returns newNode; nothing moves when the old node has no parent (logged).
engine::Node* replaceFamilyPosition(engine::Node* newNode, engine::Node* oldNode);
// Makes the parent sort its children now.
void enforceReorderChild(engine::Node* parent);
// Stops the actions of the node and of every descendant.
void stopAllActionsWithDescendant(engine::Node* node);

// The window's centre.
engine::Vec2 winCentre();
// Centred across the window, the node's height above its top: where a dialog slides in from and
// back out to.
engine::Vec2 offScreenTop(const engine::Node* node);
