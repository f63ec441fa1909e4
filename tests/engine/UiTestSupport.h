#pragma once
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ui.h"
#include "testing/EngineTest.h"
#include "testing/TouchInjector.h"

namespace uitest {

using engine::ui::Widget;

// A running 320 × 480 scene and a touch injector stepping at 1/60 s.
class UiTest : public engine::testing::EngineTest {
protected:
    UiTest() : touches(&stepper()) {
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        step();
    }

public:  // the scripts of table-driven tests reach these through the fixture
    engine::Scene* scene = nullptr;
    engine::testing::TouchInjector touches;
};

// Widget events as "<who> began", "<who> moved", "<who> ended", "<who> canceled", "<who> click".
class EventLog {
public:
    void watch(Widget* widget, const std::string& who) {
        widget->addTouchEventListener([this, who](engine::Ref*, Widget::TouchEventType type) {
            static const char* const kNames[] = {"began", "moved", "ended", "canceled"};
            lines.push_back(who + " " + kNames[static_cast<int>(type)]);
        });
        widget->addClickEventListener([this, who](engine::Ref*) { lines.push_back(who + " click"); });
    }
    size_t count(const std::string& line) const {
        size_t n = 0;
        for (const auto& l : lines)
            n += l == line;
        return n;
    }

    std::vector<std::string> lines;
};

// An image-less button of a fixed size: an invisible hit area.
inline engine::ui::Button* hitArea(float width, float height) {
    auto* button = engine::ui::Button::create();
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(engine::Size(width, height));
    return button;
}

}  // namespace uitest
