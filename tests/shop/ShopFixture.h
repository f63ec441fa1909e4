#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "MenuState.h"
#include "PlayerInfo.h"
#include "data/PetBox.h"
#include "engine/base/Recorder.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "shop/BillingHelper.h"
#include "testing/EngineTest.h"
#include "testing/ScriptedJavaSide.h"
#include "testing/TouchInjector.h"
#include "ui/CSB_GF.h"
#include "utils/PetUtils.h"

// The shop and the draw scene on the built asset folder, searched as launch does, with hd content
// scaling, every atlas the roads to them load, a scripted Java side and a running scene.
class ShopFixture : public engine::testing::EngineTest {
protected:
    ShopFixture() : touches(&stepper()) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(GF_BUILT_ASSETS_DIR);
        files->setSearchPaths({"hd", "sound/sfx", "sound/music", writablePath(), "databases", "FontsTT"});
        engine::Director::getInstance()->setContentScaleFactor(2);
        CSB_GF::initResolution(engine::Size(640, 960), engine::Size(320, 480));
        for (const char* atlas :
             {"popup.plist", "gameui.plist", "menuUI.plist", "gems.plist", "kingextras.plist",
              "petboxUI.plist", "dialogue.plist", "shopitems.plist", "PetAtlas/pbpets1.plist"})
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
        BillingHelper::getInstance();  // launch makes it, so the store's answers are heard everywhere
        menuState = MenuState::kWorldMap;
        scene = engine::Scene::create();
        scene->setName("test scene");
        engine::Director::getInstance()->runWithScene(scene);
        step();
        engine::Recorder::get().clear();
    }
    ~ShopFixture() override { menuState = MenuState::kNone; }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static std::string runningName() {
        const engine::Scene* s = director()->getRunningScene();
        return s != nullptr ? s->getName() : "";
    }
    // Runs until the named scene has fully come in (a 0.6 s fade at most).
    bool reach(const std::string& name) {
        return runUntil([&] { return runningName() == name && !director()->isTransitionRunning(); }, 2);
    }
    // The first layer of the running scene of that type.
    template <class T>
    static T* runningLayer() {
        engine::Scene* s = director()->getRunningScene();
        if (s == nullptr)
            return nullptr;
        for (engine::Node* child : s->getChildren()) {
            if (auto* layer = dynamic_cast<T*>(child))
                return layer;
        }
        return nullptr;
    }

    static std::vector<std::string> played() {
        std::vector<std::string> names;
        for (const auto& call : engine::Recorder::get().calls("audio", "playEffect"))
            names.push_back(call.args.at(0).asString());
        return names;
    }
    static size_t playedCount(const std::string& sound) {
        size_t n = 0;
        for (const std::string& name : played())
            n += name == sound ? 1 : 0;
        return n;
    }
    // The analytics events sent so far, by name.
    std::vector<engine::ValueMap> events(const std::string& name) const {
        std::vector<engine::ValueMap> found;
        for (const auto& message : javaSide.sent("logFlurryEvent")) {
            const engine::ValueMap& params = message.params.asValueMap();
            if (engine::lookup(params, "eventName").asString() == name)
                found.push_back(engine::lookup(params, "eventParams").asValueMap());
        }
        return found;
    }

    static void setFunds(unsigned gems, unsigned beans) {
        PlayerInfo* player = PlayerInfo::getInstance();
        player->deductGems(player->getNumOfGems());
        player->deductBeans(player->getNumOfBeans());
        player->addGem(static_cast<uint16_t>(gems));
        player->addBeans(static_cast<uint16_t>(beans));
    }
    // The pets the saved pet box holds now.
    static size_t savedPetCount() { return PetUtils::getPetArrFromFile(PetBox::kPetBoxFile).size(); }

    // While it lives, every save of the file fails and leaves the old file, as when the app dies
    // before that write lands: a folder takes the name the write goes through first.
    class BlockedSave {
    public:
        BlockedSave(const std::string& writable, const std::string& file) : path_(writable + file + ".tmp") {
            std::filesystem::create_directory(path_);
        }
        ~BlockedSave() { std::filesystem::remove(path_); }
        BlockedSave(const BlockedSave&) = delete;
        BlockedSave& operator=(const BlockedSave&) = delete;

    private:
        std::string path_;
    };

    void tapNode(const engine::Node* node) { touches.tap(node->convertToWorldSpaceAR(engine::Vec2::ZERO)); }
    static std::string labelText(const engine::Node* node) {
        const auto* label = dynamic_cast<const engine::Label*>(node);
        return label != nullptr ? label->getString() : "<no label>";
    }

    engine::testing::ScriptedJavaSide javaSide;
    engine::Scene* scene = nullptr;
    engine::testing::TouchInjector touches;
};
