#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "ui/UiKit.h"

namespace engine {
class CustomEvent;
class FiniteTimeAction;
class Label;
class Node;
namespace ui {
class Button;
}
}  // namespace engine
class PetMember;

// What the pet collection screens share beyond the UI kit: pet tiles, labels and buttons in a layout,
// listeners owned by a node, the slides of full-screen cards and deferred removal.
namespace PetBoxKit {

// The UI kit's, under the names the pet box files use.
using UiKit::bmLabel;
using UiKit::post;
using UiKit::replaceButton;
using UiKit::setWidgetEnabled;
using UiKit::slot;
using UiKit::tr;
using UiKit::winSize;

// tr(key) with its first placeholder filled with the number (UiKit::fill).
std::string trNumber(const std::string& key, long long value);

// The four slots of a pet tile (the box grid's and the team header's); any may be empty.
struct PetTileSlots {
    std::shared_ptr<engine::Node> picture;
    std::shared_ptr<engine::Node> level;
    std::shared_ptr<engine::Node> traitIcon;
    std::shared_ptr<engine::Node> name;
};
void emptyPetTile(const PetTileSlots& slots);
// Fills the emptied slots: the picture "<id>.png", "Lv %d" in the card level's colour and the name
// in the pets' bold font (the name at nameScale), and the trait icon.
void fillPetTile(const PetTileSlots& slots, const PetMember& pet, float nameScale);

// bmLabel, added to the parent when there is one.
engine::Label* addLabel(engine::Node* parent, const std::string& font, const std::string& text);
// The named button of the layout; null and logged when there is no such button.
engine::ui::Button* findButton(engine::Node* root, const std::string& name, const char* owner);
void setWidgetTouch(engine::Node* node, bool enabled);
// Shows or hides the node; nothing for null.
void show(engine::Node* node, bool visible);

// The slide of a card's "base": in from above (placed at 1.5 window heights, 0.3 s to 0.45 of the
// height, 0.05 s to the centre) or from below (placed at -0.5 heights, 0.3 s to 0.6, 0.05 s to the centre);
// out by 0.05 s to 0.6 of the height and 0.3 s to -1.5 heights. `then` runs at the end.
constexpr float kSlideLongSeconds = 0.3f;
constexpr float kSlideShortSeconds = 0.05f;
void slideInFromAbove(engine::Node* base, std::function<void()> then);
void slideInFromBelow(engine::Node* base, std::function<void()> then);
void slideOut(engine::Node* base, std::function<void()> then);

// Takes the node out of its parent now and frees it only at the end of the frame, so it may be
// called from the node's own call-backs.
void removeLater(engine::Node* node);

// Listens to the event at priority 1 for the owner, kept in the list until removeListeners.
void listen(std::vector<engine::RefPtr<engine::CustomListener>>& listeners, const char* event,
            engine::Node* owner, std::function<void(engine::CustomEvent*)> fn);
// Takes the listeners out of the dispatcher; safe while the director is being torn down.
void removeListeners(const std::vector<engine::RefPtr<engine::CustomListener>>& listeners);

}  // namespace PetBoxKit
