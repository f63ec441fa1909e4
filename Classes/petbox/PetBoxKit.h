#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"

namespace engine {
class CustomEvent;
class FiniteTimeAction;
class Label;
class Node;
namespace ui {
class Button;
}
}  // namespace engine
class ButtonQM;
class PetMember;

// What the pet collection screens share: texts, layout look-ups, the slide of full-screen cards and
// deferred removal.
namespace PetBoxKit {

// The text of the key in LangDict.
std::string tr(const std::string& key);
// The text with its first "%d" replaced by the number. A localised format is data, so it never goes
// through printf.
std::string fillNumber(const std::string& format, long long value);
// The text with its first "%s" replaced.
std::string fillText(const std::string& format, const std::string& value);
// tr(key), then fillNumber.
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

// A bitmap-font label of "fonts/<font>"; null when the font cannot be read.
engine::Label* bmLabel(const std::string& font, const std::string& text);
// bmLabel, added to the parent when there is one.
engine::Label* addLabel(engine::Node* parent, const std::string& font, const std::string& text);
// The named node of the layout; logs the caller's name when it is missing.
engine::Node* slot(engine::Node* root, const std::string& name, const char* owner);
// The named button of the layout; null and logged when there is no such button.
engine::ui::Button* findButton(engine::Node* root, const std::string& name, const char* owner);
// The named button of the layout replaced by a ButtonQM (held by the pointer); empty and logged
// when there is no such button.
std::shared_ptr<ButtonQM> replaceButton(engine::Node* root, const std::string& name, const char* owner);
// Enables or disables a widget; other nodes (and null) are left alone.
void setWidgetEnabled(engine::Node* node, bool enabled);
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

engine::Size winSize();
// Posts the custom event with the data.
void post(const char* event, void* data);
// Listens to the event at priority 1 for the owner, kept in the list until removeListeners.
void listen(std::vector<engine::RefPtr<engine::CustomListener>>& listeners, const char* event,
            engine::Node* owner, std::function<void(engine::CustomEvent*)> fn);
// Takes the listeners out of the dispatcher; safe while the director is being torn down.
void removeListeners(const std::vector<engine::RefPtr<engine::CustomListener>>& listeners);

}  // namespace PetBoxKit
