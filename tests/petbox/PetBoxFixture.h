#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MenuState.h"
#include "PlayerInfo.h"
#include "data/PetBox.h"
#include "data/PetLeader.h"
#include "data/PetMaster.h"
#include "engine/base/Random.h"
#include "engine/base/Recorder.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Widget.h"
#include "testing/EngineTest.h"
#include "testing/ScriptedJavaSide.h"
#include "testing/TouchInjector.h"
#include "ui/CSB_GF.h"
#include "ui/NodeUtils.h"

// The pet collection screens on the built asset folder, searched as launch searches it, on a
// 320 × 480 window with "hd" art, every sample atlas loaded, a scripted Java side and a running
// scene. The pet box starts empty with the default four rows, ten gems and a hundred beans.
class PetBoxFixture : public engine::testing::EngineTest {
protected:
    PetBoxFixture() : touches(&stepper()) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(GF_BUILT_ASSETS_DIR "/");
        files->setSearchPaths({"Particles", "hd", "sound/sfx", "sound/music", writablePath(), "databases",
                               "FontsTT", "BlastsJSON"});
        engine::Director::getInstance()->setContentScaleFactor(2);
        CSB_GF::initResolution(engine::Size(640, 960), engine::Size(320, 480));
        for (const char* atlas : {"popup.plist", "gameui.plist", "menuUI.plist", "gems.plist",
                                  "kingextras.plist", "petboxUI.plist", "PetAtlas/pbpets1.plist",
                                  "worldobjects.plist", "msgBoxUI.plist", "mapExtra.plist"})
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
        engine::Random::seed(20240611);
        menuState = MenuState::kPetBox;
        scene = engine::Scene::create();
        scene->setName("test scene");
        engine::Director::getInstance()->runWithScene(scene);
        step();
        engine::Recorder::get().clear();
    }
    ~PetBoxFixture() override { menuState = MenuState::kNone; }

    static PetBox* box() { return PetBox::getInstance(); }
    static PlayerInfo* player() { return PlayerInfo::getInstance(); }
    static std::string runningName() {
        const engine::Scene* s = engine::Director::getInstance()->getRunningScene();
        return s != nullptr ? s->getName() : "";
    }

    // Fresh pets of the kinds appended to the box, in order.
    static void addToBox(const std::vector<int>& ids) {
        for (int id : ids)
            box()->addPetToPetBoxById(id);
    }
    // Each pet goes into the team slot of its type.
    static void putInTeam(const std::vector<int>& ids) {
        std::vector<PetMember> team(PetBox::kTeamSize);
        for (int id : ids) {
            PetMember pet = PetMaster::Instance()->getPetById(static_cast<unsigned short>(id));
            team[static_cast<size_t>(pet.getType() - 1)] = pet;
        }
        box()->setTeamArr(team);
    }
    static std::vector<int> boxIds() {
        std::vector<int> ids;
        for (const PetMember& pet : box()->getPetArr())
            ids.push_back(pet.getPetID());
        return ids;
    }
    static int teamId(PetType type) { return box()->getTypeInTeam(type).getPetID(); }

    // Taps the centre of a node, in world space.
    void tapNode(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        touches.tap(node->convertToWorldSpaceAR(engine::Vec2::ZERO));
    }
    // The effects played since the last clear, in order.
    static std::vector<std::string> played() {
        std::vector<std::string> names;
        for (const auto& call : engine::Recorder::get().calls("audio", "playEffect"))
            names.push_back(call.args.at(0).asString());
        return names;
    }
    static bool playedSound(const std::string& name) {
        const std::vector<std::string> all = played();
        return std::find(all.begin(), all.end(), name) != all.end();
    }
    // The text of the first label under the node, "" when there is none.
    static std::string labelText(engine::Node* node) {
        if (node == nullptr)
            return "";
        if (auto* label = dynamic_cast<engine::Label*>(node))
            return label->getString();
        for (engine::Node* child : node->getChildren()) {
            const std::string text = labelText(child);
            if (!text.empty())
                return text;
        }
        return "";
    }
    // Whether the widget takes touches: visible, touch-enabled and enabled with its ancestors.
    static bool tappable(const engine::Node* node) {
        const auto* widget = dynamic_cast<const engine::ui::Widget*>(node);
        return widget != nullptr && widget->isVisibleInTree() && widget->isTouchEnabled() &&
               widget->isEnabledInTree();
    }
    // The analytics events sent since the fixture was set up.
    std::vector<std::string> analytics() const {
        std::vector<std::string> names;
        for (const auto& message : javaSide.sent()) {
            if (message.name == "logFlurryEvent")
                names.push_back(message.params.asValueMap().at("eventName").asString());
        }
        return names;
    }

    engine::testing::ScriptedJavaSide javaSide;
    engine::Scene* scene = nullptr;
    engine::testing::TouchInjector touches;
};

// Records the custom events of the given names in the order they are posted, with their user data.
class EventLog {
public:
    explicit EventLog(const std::vector<std::string>& names) {
        engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
        for (const std::string& name : names) {
            listeners_.push_back(events->addCustomEventListener(name, [this](engine::CustomEvent* e) {
                posted.push_back(e->getEventName());
                data.push_back(e->getUserData());
            }));
        }
    }
    ~EventLog() {
        if (engine::Director* director = engine::Director::getInstanceIfExists())
            for (const auto& listener : listeners_)
                director->getEventDispatcher()->removeEventListener(listener.get());
    }
    size_t count(const std::string& name) const {
        return static_cast<size_t>(std::count(posted.begin(), posted.end(), name));
    }

    std::vector<std::string> posted;
    std::vector<void*> data;

private:
    std::vector<engine::RefPtr<engine::CustomListener>> listeners_;
};
