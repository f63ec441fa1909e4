#pragma once
#include <functional>
#include <initializer_list>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "ui/UiKit.h"

namespace engine {
class EventDispatcher;
class Label;
class Node;
class ProgressSprite;
class Ref;
class Sprite;
class SpriteMenuItem;
}  // namespace engine

// Small builders shared by the stage scene, its panel, cards and overlays. A missing frame or font
// still gives a node (logged), so the named nodes the tutorials and tests look for always exist.
namespace stagekit {

using UiKit::dispatcher;
using UiKit::winSize;
// The frame's sprite, or an empty sprite when the frame is missing.
engine::Sprite* frameSprite(const std::string& frame);
// A plain-colour rectangle.
engine::Sprite* colourSprite(const engine::Color3B& colour, const engine::Size& size);
// "fonts/<font>"; a system-font label when the bitmap font cannot be read.
engine::Label* fontLabel(const std::string& font, const std::string& text);
// A bar that fills from the left, at 0 %.
engine::ProgressSprite* leftBar(const std::string& frame);
// A menu item showing the frame; an empty item of no size when the frame is missing.
engine::SpriteMenuItem* frameButton(const std::string& frame, std::function<void(engine::Ref*)> callback);
// Swaps the normal picture of a frame button.
void setButtonFrame(engine::SpriteMenuItem* button, const std::string& frame);
// The sprite frame name a node shows ("" for none): for tests and logs.
std::string frameNameOf(const engine::Node* node);
std::string localized(const std::string& key);
// Each "%d" of the format in turn takes the next value; a "%d" without a value stays.
std::string fillNumbers(const std::string& format, std::initializer_list<int> values);
// The localized format of the key, filled so.
std::string localizedNumbers(const std::string& key, std::initializer_list<int> values);

}  // namespace stagekit
