/*
 * Takes the game from process start to its first scene and handles the moves to and from the
 * background. The constructor requests the GL attributes and installs the hooks;
 * applicationDidFinishLaunching() then sizes the view, picks the art folder, sets the search paths
 * and runs setupApplication() before it builds a scene. That order means the first scene finds a
 * left stage already charged and old progress already converted. The splash hands over through
 * startGame(). State shared with other classes lies in menuState, the key-value store and the
 * PlayerInfo singleton.
 */
#include "AppDelegate.h"

#include <algorithm>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "Cheat.h"
#include "CheckerStage.h"
#include "CheckerTutorial.h"
#include "GameHooks.h"
#include "MenuState.h"
#include "PlayerInfo.h"
#include "SlashScreen.h"
#include "StartScreen.h"
#include "TimeCounter.h"
#include "data/ItemDrop.h"
#include "data/LevelZone.h"
#include "data/PetBox.h"
#include "data/PetDrop.h"
#include "data/PetMaster.h"
#include "data/ShopPet.h"
#include "data/TypeFactorMap.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Scene.h"
#include "shop/BillingHelper.h"
#include "social/MessageBox.h"
#include "social/MessageSendBox.h"
#include "social/MessageTrash.h"
#include "ui/CSB_GF.h"
#include "utils/GFAudio.h"
#include "utils/GFFileUtils.h"
#include "utils/HandoverKeys.h"
#include "utils/TrackingManager.h"

MenuState menuState = MenuState::kNone;

namespace {

constexpr const char* kGameStartKey = HandoverKeys::kGameStart;
constexpr const char* kTimeLeftKey = TimeCounter::kTimeLeftKey;

}  // namespace

AppDelegate::AppDelegate() {
    initGLContextAttrs();
    wireGameHooks();
}

AppDelegate* AppDelegate::getInstance() {
    return dynamic_cast<AppDelegate*>(engine::Application::getInstance());
}

void AppDelegate::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    engine::GLView::setGLContextAttrs(attrs);
}

// The screen size decides just the fifth entry, the art folder; the writable path stands after the
// sound folders and before "databases".
std::vector<std::string> AppDelegate::searchPaths(bool large, const std::string& writablePath) {
    // The duplicates at the end belong to the list.
    return {"Particles",
            "Particles/petplist",
            "Particles/pettraits",
            "Particles/stageplist",
            large ? "hd" : "sd",
            "sound/sfx",
            "sound/music",
            writablePath,
            "databases",
            "FontsTT",
            "BlastsJSON",
            "BlastsJSONEnemy",
            "Particles",
            "Particles/petplist",
            "Particles/5inrow",
            "Particles/gems",
            "Particles/startscreen"};
}

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* view = director->getOpenGLView();
    // A view that the platform has already made is kept; creating one here covers the case where
    // the director has none.
    if (!view) {
        view = engine::GLView::create(kViewName);
        director->setOpenGLView(view);
    }
    director->setAnimationInterval(1.0 / 60.0);

    const engine::Size frame = view->getFrameSize();

    // Only a screen relatively wider than the design keeps the design height.
    const bool wider = frame.width / frame.height > kDesignSize.width / kDesignSize.height;
    // The design ratio is 320 / 480, about 0.667. A 768 x 1024 frame gives 0.75 and takes
    // FIXED_HEIGHT; a 1080 x 1920 frame gives 0.5625 and takes FIXED_WIDTH.
    view->setDesignResolutionSize(
        kDesignSize.width, kDesignSize.height,
        wider ? engine::ResolutionPolicy::FIXED_HEIGHT : engine::ResolutionPolicy::FIXED_WIDTH);

    // The comparison is strict, so a frame exactly 320 wide still uses "sd" and one of 321 uses
    // "hd".
    const bool large = frame.width > kSmallResourceSize.width;
    const engine::Size resource = large ? kLargeResourceSize : kSmallResourceSize;
    // With the present sizes this is min(640 / 320, 960 / 480) = 2 for "hd" and 1 for "sd". The
    // smaller ratio would decide if the two ever differed.
    director->setContentScaleFactor(
        std::min(resource.width / kDesignSize.width, resource.height / kDesignSize.height));

    CSB_GF::initResolution(resource, kDesignSize);

    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths(searchPaths(large, files->getWritablePath()));

    engine::log("Dir Path: %s", GFFileUtils::getInstance()->getDirPath().c_str());
    engine::log("FS Path: %s", GFFileUtils::getInstance()->getFSPath().c_str());
    // Tests the first character of each name, so both settings must be non-null strings. The
    // message appears when both are empty, and launch goes on regardless.
    if (*BuildSettings::kTimeServerPrimary == '\0' && *BuildSettings::kTimeServerFallback == '\0')
        engine::logLine(
            "AppDelegate: the build settings name no trusted-time server (TIME_SERVER_PRIMARY, "
            "TIME_SERVER_FALLBACK); the calendar needs one set at run time");

    // Must stay after setSearchPaths(), so that data read during the preparation is looked up in
    // the folders just set, and before the first scene, which starts from the prepared state.
    setupApplication();

    director->runWithScene(createFirstScene());
    return true;
}

engine::Scene* AppDelegate::createFirstScene() {
#ifdef GF_DEBUG_TOOLS
    const Cheat::Switches& cheat = Cheat::Instance()->switches();
    engine::Scene* walk = nullptr;
    // The stage walker is asked only if no tutorial walker is installed. A tutorial walker that
    // returns null therefore leads to the splash, not to the stage walker.
    if (cheat.tutorialWalker != nullptr)
        walk = cheat.tutorialWalker->createFirstScene();
    else if (cheat.stageWalker != nullptr)
        walk = cheat.stageWalker->createFirstScene();
    if (walk != nullptr)
        return walk;
    if (cheat.tutorialWalker != nullptr || cheat.stageWalker != nullptr)
        engine::logLine(
            "AppDelegate::createFirstScene Error: the walker has no first stage; starting with the splash");
#endif
    return SlashScreen::createScene();
}

void AppDelegate::setupApplication() {
    initVars();
    initSingletonData();
    // Analytics and billing are optional here: a null instance skips that step and launch
    // continues.
    if (TrackingManager* tracking = TrackingManager::getInstance())
        tracking->init();
    if (BillingHelper* billing = BillingHelper::getInstance())
        billing->queryForOwnedProducts();
}

// Settles what the last run left behind, then prepares the pet, zone and drop data. The life for
// an abandoned stage is charged first, before the pet box is saved and the zones are converted.
void AppDelegate::initVars() {
    menuState = MenuState::kWorldMap;

    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    const bool stageLeftRunning = store->getBoolForKey(kGameStartKey, false);
    // The flag goes before the charge: a kill between the two files loses the charge, never takes it
    // twice.
    store->setBoolForKey(kGameStartKey, false);
    if (stageLeftRunning) {
        // The last run ended inside a stage: that stage costs its life now.
        PlayerInfo* player = PlayerInfo::getInstance();
        // Checked before deductLive(), while the count still shows whether lives were full. From
        // full lives a fresh countdown of one life starts; below full, the stored time left stays
        // as it is.
        if (player->getNumOfLives() == static_cast<unsigned>(TimeCounter::kFullLives))
            store->setIntegerForKey(kTimeLeftKey, TimeCounter::kSecondsPerLife);
        // Pushes the cleared flag and the new countdown out before player.json is written, which
        // gives the order described above.
        store->flush();
        // With no lives left this returns false and takes nothing, so the count cannot drop below
        // zero.
        player->deductLive();
        player->savePlayerInfo();
    }
    // Also covers the launch where no stage was left running and the branch above did not flush.
    store->flush();

    // Saved from a table that was not read, every owned pet would lose its kind's values.
    if (PetMaster::Instance()->isLoaded())
        PetBox::getInstance()->save();
    else
        engine::logLine("AppDelegate::initVars Error: the pet table did not load; the pet box is not saved");

    LevelZone::convertOldProgress(false);
    LevelZone::convertOldScore(false);
    LevelZone::copyLockIfNeeded(false);
    LevelZone::syncLockIfNeeded(false);

    // The returned pointer is dropped; the call is made so that the instance is there before the
    // first scene.
    TypeFactorMap::getInstance();

    if (ShopPet* shopPets = ShopPet::getInstance())
        shopPets->getShopPets();

    if (PetDrop* petDrop = PetDrop::getInstance())
        petDrop->shufflePetDrops();
    if (ItemDrop* itemDrop = ItemDrop::getInstance())
        itemDrop->shuffleItemDrops();
}

void AppDelegate::initSingletonData() {
    // As with TypeFactorMap, the three results are unused and the calls serve to bring the
    // instances up.
    MessageBox::Instance();
    MessageTrash::Instance();
    MessageSendBox::Instance();
}

void AppDelegate::startGame() {
    engine::Director::getInstance()->replaceScene(StartScreen::createScene());
}

void AppDelegate::applicationDidEnterBackground() {
    // Player counters are not written on this path; they reach player.json through
    // savePlayerInfo(). The key-value store is what gets flushed here.
    engine::Director::getInstance()->stopAnimation();
    GFAudio::pauseBackgroundMusic();
    // A game in the background may be killed without another word.
    engine::KeyValueStore::getInstance()->flush();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::logLine("AppDelegate::applicationWillEnterForeground()");
    // Undoes the two pauses of applicationDidEnterBackground() in the same order: frame loop
    // first, then music.
    engine::Director::getInstance()->startAnimation();
    GFAudio::resumeBackgroundMusic();
}
