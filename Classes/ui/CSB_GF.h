#pragma once
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "ui/NodeUtils.h"
#include "ui/RefReleaser.h"

namespace engine {
class Node;
}

// Scaling of layout files: they are authored in the pixel size of their asset folder, while the game
// lays everything out in design units. The factors are computed once at launch, after the design
// resolution is applied and before any layout is loaded.
class CSB_GF {
public:
    // Asset-folder pixels per design unit: every size and position read from a layout is divided by it.
    static float csbScaleFactor;
    // Extra scale of a loaded layout's root on a screen relatively wider than the design's 2:3.
    static float csbScaleFactorForTooWide;
    // Factor on the y of a full-screen layout's top-level children: spreads them on a taller screen,
    // packs them on a wider one.
    static float csbHeightAdjustFactor;

    static void initResolution(const engine::Size& resourceSize, const engine::Size& designSize);
    // Every factor back to 1, as before the first launch.
    static void resetResolution();

    // Divides the content size and the position of the node and of every descendant by csbScaleFactor
    // (and a scroll view's content size, which the file also gives in pixels).
    static void csbLoadRecursive(engine::Node* node);
    // A full-screen layout or popup panel: the root's size is divided (its position stays), the root
    // is scaled by csbScaleFactorForTooWide, every descendant is divided and each top-level child's y
    // is then multiplied by csbHeightAdjustFactor. Autoreleased, not added anywhere; null when the
    // file cannot be loaded.
    static engine::Node* csbLoadFullScreen(const std::string& path);
    // A layout placed inside another screen: the root's size is divided, the root scaled by
    // csbScaleFactorForTooWide, then csbLoadRecursive runs on the root itself, so the root's size is
    // divided twice (layouts are authored for that). No height adjustment. Null when not loaded.
    static engine::Node* csbLoadNode(const std::string& path);
    // The node named "base" of a csbLoadNode layout, taken out of its tree without cleanup and held
    // by the pointer (deleter RefReleaser); empty when the file or the node is missing.
    static std::shared_ptr<engine::Node> csbLoadBaseLayout(const std::string& path);

private:
    CSB_GF() = delete;
};
