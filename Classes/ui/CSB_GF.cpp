/*
 * Computes three shared scale factors from the resource, design and window sizes and applies them
 * to node trees as layouts load. The full-screen loader starts the recursive walk at the root's
 * children and then shifts them vertically, while csbLoadNode() walks from the root itself.
 * Nothing marks a node as converted, so another walk over the same tree would shrink it again.
 */
#include "ui/CSB_GF.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ScrollView.h"

float CSB_GF::csbScaleFactor = 1.0f;
float CSB_GF::csbScaleFactorForTooWide = 1.0f;
float CSB_GF::csbHeightAdjustFactor = 1.0f;

void CSB_GF::resetResolution() {
    csbScaleFactor = csbScaleFactorForTooWide = csbHeightAdjustFactor = 1.0f;
}

void CSB_GF::initResolution(const engine::Size& resourceSize, const engine::Size& designSize) {
    // The smaller ratio wins: 640x1136 assets for a 320x480 design give 2 and about 2.37, so the
    // factor is 2.
    csbScaleFactor = std::min(resourceSize.width / designSize.width, resourceSize.height / designSize.height);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const float designAspect = designSize.width / designSize.height;
    const float windowAspect = win.width / win.height;
    // For a 320x480 design, a 360x480 window gives 0.75 / 0.667 = 1.125 and a height factor of
    // about 0.889. A 320x568 window gives about 0.845, which is raised to 1, and a height factor
    // of about 1.183.
    const float tooWide = windowAspect / designAspect;
    csbScaleFactorForTooWide = tooWide > 1.0f ? tooWide : 1.0f;
    csbHeightAdjustFactor = designAspect / windowAspect;
}

void CSB_GF::csbLoadRecursive(engine::Node* node) {
    if (node == nullptr)
        return;
    node->setContentSize(node->getContentSize() / csbScaleFactor);
    node->setPosition(node->getPosition() / csbScaleFactor);
    // A scroll view's content is measured in the file's pixels too; its children are reached below.
    if (auto* view = dynamic_cast<engine::ui::ScrollView*>(node))
        view->setInnerContainerSize(view->getInnerContainerSize() / csbScaleFactor);
    for (engine::Node* child : node->getChildren())
        csbLoadRecursive(child);
}

engine::Node* CSB_GF::csbLoadFullScreen(const std::string& path) {
    engine::Node* root = engine::LayoutLoader::load(path);
    if (root == nullptr) {
        engine::log("CSB_GF::csbLoadFullScreen() Error: cannot load %s", path.c_str());
        return nullptr;
    }
    root->setContentSize(root->getContentSize() / csbScaleFactor);
    root->setScale(csbScaleFactorForTooWide);
    for (engine::Node* child : root->getChildren()) {
        csbLoadRecursive(child);
        // Only top-level children are shifted, as their descendants move with them. With factors 2
        // and 1.183, a y of 960 in the file becomes 480, then about 568.
        child->setPositionY(child->getPositionY() * csbHeightAdjustFactor);
    }
    return root;
}

engine::Node* CSB_GF::csbLoadNode(const std::string& path) {
    engine::Node* root = engine::LayoutLoader::load(path);
    if (root == nullptr) {
        engine::log("CSB_GF::csbLoadNode() Error: cannot load %s", path.c_str());
        return nullptr;
    }
    root->setContentSize(root->getContentSize() / csbScaleFactor);
    root->setScale(csbScaleFactorForTooWide);
    csbLoadRecursive(root);
    return root;
}

std::shared_ptr<engine::Node> CSB_GF::csbLoadBaseLayout(const std::string& path) {
    engine::Node* root = csbLoadNode(path);
    engine::Node* base = seekNodeByName(root, "base");
    if (base == nullptr) {
        // csbLoadNode() has already logged a file that failed to load, so only a missing node is
        // reported here.
        if (root != nullptr)
            engine::log("CSB_GF::csbLoadBaseLayout() Error: %s has no node named base", path.c_str());
        return std::shared_ptr<engine::Node>();
    }
    // Retained before it leaves its parent, whose reference may be the only one keeping the node
    // alive.
    std::shared_ptr<engine::Node> held = WrapRetained(base, false);
    base->removeFromParentAndCleanup(false);
    return held;
}
