#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

// The shared steps of the full-screen message panels (ErrorMsgUI, PetBoxFullMsgUI).
namespace MsgPanel {

constexpr float kSlideSeconds = 0.2f;
constexpr float kSlideDelay = 0.1f;

// Loads the layout full screen and keeps its root and its node "base"; false when either is missing.
bool load(const std::string& path, std::shared_ptr<engine::Node>& root, std::shared_ptr<engine::Node>& base);
// A bitmap-font label of the text looked up in LangDict, added to the named slot of the layout;
// 0 as line width means none. Null when the slot or the font is missing.
engine::Node* addLabel(engine::Node* root, const std::string& slot, const std::string& font,
                       const std::string& key, float maxLineWidth = 0);
// Replaces the layout's button "backBtn" with a ButtonQM whose click runs onClick; false when the
// layout has no such button.
bool replaceBackButton(engine::Node* root, std::function<void()> onClick);
// Wholly above the window, at its horizontal centre.
engine::Vec2 abovePosition(const engine::Node* panel);
// Switches the touch of a widget; other nodes have none.
void setTouch(engine::Node* node, bool enabled);

}  // namespace MsgPanel
