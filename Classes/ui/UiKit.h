#pragma once
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "ui/RefReleaser.h"

namespace engine {
class CustomEvent;
class EventDispatcher;
class CustomListener;
class Label;
class Menu;
class Node;
class Sprite;
class SpriteMenuItem;
}  // namespace engine
class ButtonQM;

// What the screens share: texts, pictures, layout look-ups, events, the slides of their cards and
// their factory.
namespace UiKit {

// The text of the key in LangDict.
std::string tr(const std::string& key);
// The first placeholder of the text ("%d", "%i", "%02d" or "%s", whichever comes first) replaced.
// Localised formats are data, so they never go through printf.
std::string fill(const std::string& format, long long value);
std::string fill(const std::string& format, const std::string& value);

// A bitmap-font label of "fonts/<font>"; null when the font cannot be read.
engine::Label* bmLabel(const std::string& font, const std::string& text);
// A sprite of the frame; null (logged by the engine) when the frame is missing.
engine::Sprite* frameSprite(const std::string& frame);
// The layout loaded full-screen and added to the owner at z; empty (logged under the owner's name)
// when it cannot be loaded.
std::shared_ptr<engine::Node> addLayout(engine::Node* owner, const char* layout, const char* ownerName,
                                        int z = 0);
// The named node of the layout; logs the owner's name when it is missing.
engine::Node* slot(engine::Node* root, const std::string& name, const char* owner);
// The named button of the layout replaced by a ButtonQM; empty and logged when there is none.
std::shared_ptr<ButtonQM> replaceButton(engine::Node* root, const std::string& name, const char* owner);
// The Back arrow of a full-screen panel, "backButton", added to the menu at the window's top left and
// carrying the panel's title ("title", in the header font at 0.8 scale); null (nothing added) when the
// arrow's frame is missing.
engine::SpriteMenuItem* addBackArrow(engine::Menu* menu, const std::string& title,
                                     std::function<void()> onBack);
// Enables or disables a widget; other nodes and null are left alone.
void setWidgetEnabled(engine::Node* node, bool enabled);

void addAtlas(const char* plist);
engine::Size winSize();
// The director's event dispatcher.
engine::EventDispatcher* dispatcher();
// The same, or null once the director is gone (for listeners removed at teardown).
engine::EventDispatcher* dispatcherIfAny();

// Posts the custom event with the object as user data.
void post(const char* event, void* userData);
// Plays an effect (while the sound setting is on).
void play(const char* sound);

// Custom listeners at priority 1 that leave the dispatcher with their owner.
class Listeners {
public:
    ~Listeners();
    void add(const char* event, std::function<void(engine::CustomEvent*)> fn);

private:
    std::vector<engine::RefPtr<engine::CustomListener>> listeners_;
};

// The slide of a card's "base": in from below (put at -0.5 window heights, 0.3 s to 0.6 of the
// height, 0.05 s to the centre); out (0.05 s to 0.6 of the height, 0.3 s to -1.5 heights). `then`
// runs at the end.
void slideInFromBelow(engine::Node* base, std::function<void()> then);
void slideOut(engine::Node* base, std::function<void()> then);

// The shared-pointer factory of the screens: the node, init(), then setUp(args...); empty when
// either fails.
template <class T, class... A>
std::shared_ptr<T> createShared(A&&... args) {
    T* node = new (std::nothrow) T();
    if (node == nullptr)
        return nullptr;
    std::shared_ptr<T> held(node, RefReleaser);
    if (!node->init() || !node->setUp(std::forward<A>(args)...))
        return nullptr;
    return held;
}

}  // namespace UiKit
