// Save files through the file layer: the input is the decrypted text of a save. It is written,
// encrypted as the game writes it, under the name of every save that a loader reads; then the game
// launches on that folder, each owner reads its file, uses it, writes it back and reads it again.
#include <memory>
#include <string>

#include "AppDelegate.h"
#include "PlayerInfo.h"
#include "RequestSent.h"
#include "Settings.h"
#include "data/LevelZone.h"
#include "data/LevelZoneContainer.h"
#include "data/PetBox.h"
#include "data/PetDex.h"
#include "data/PetLeader.h"
#include "data/ZoneLockContainer.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "game/StagePlay.h"
#include "harness/FuzzTargets.h"
#include "harness/FuzzWorld.h"
#include "shop/MonthlyStamp.h"
#include "social/Arena.h"
#include "social/FBInfo.h"
#include "social/MessageBox.h"
#include "social/MessageContainer.h"
#include "social/MessageSendBox.h"
#include "social/MessageTrash.h"
#include "testing/HeadlessApp.h"
#include "testing/ScriptedJavaSide.h"

namespace gffuzz {

namespace {

const char* const kSaveFiles[] = {
    "player.json",
    "map.json",
    "settings.json",
    "id.json",
    "petbox.json",
    "team.json",
    "petleader.json",
    "petdex.json",
    "Levels/zoneProgress.json",
    "Levels/zoneLock.json",
    "monthlystamp.json",
    "messagebox.json",
    "messagesendbox.json",
    "messagetrash.json",
    "watchgift.json",
    "arena.json",
    "arenaBestSeason.json",
    "requestsent.json",
};

// Every owner reads its file, is used the way the screens use it, and writes it back.
void useEveryOwner() {
    FBInfo* fb = FBInfo::Instance();
    (void)fb->getId();
    Settings* settings = Settings::getInstance();
    (void)settings->getValueVector();
    settings->saveJson();

    PlayerInfo* player = PlayerInfo::getInstance();
    (void)player->getValueVector();
    (void)player->getPetBoxEmptySlots();
    player->addGem(1);
    (void)player->deductBeans(1);
    player->savePlayerInfo();

    PetBox* box = PetBox::getInstance();
    (void)box->getOwnPets();
    (void)box->save();
    PetLeader* leader = PetLeader::Instance();
    (void)leader->synWithPetBox();
    (void)leader->getValueVector();
    (void)leader->saveJson();
    (void)PetDex::Instance()->saveJson();

    for (const auto& [key, zone] : *LevelZoneContainer::Instance()->getContainer()) {
        (void)zone->getAllStage();
        (void)zone->saveStageProgress();
        (void)zone->saveZoneLock();
    }
    (void)ZoneLockContainer::Instance()->getFSMap();

    MonthlyStamp* calendar = MonthlyStamp::Instance();
    (void)calendar->getDailyStampNum();
    (void)calendar->isAllBonusPetVaild();
    (void)calendar->saveJson();

    MessageBox* inbox = MessageBox::Instance();
    inbox->filterContent();
    (void)inbox->getValueVector();
    MessageSendBox::Instance()->sendMessages();
    MessageTrash::Instance()->dumpOnParse();
    (void)MessageWatchGift::Instance()->getValueVector();

    std::shared_ptr<Arena> arena = Arena::Instance();
    (void)arena->getValueVector();
    arena->saveJson();

    (void)RequestSent::getLastFreeDrawTime();
    (void)RequestSent::hasRequestOfType("key");
    RequestSent::saveRequest({engine::Value(engine::ValueMap{
        {"toUserID", engine::Value("u2")},
        {"messageObject", engine::Value(engine::ValueMap{{"type", engine::Value("life")}})}})});
}

}  // namespace

int runSaves(const uint8_t* data, size_t size) {
    const std::string_view text = asText(data, size);
    freshEngine();
    emptyFolder(scratchWritable());
    const std::string cipher = encryptedSave(text);
    for (const char* name : kSaveFiles)
        writeFile(scratchWritable() + name, cipher);

    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(builtAssets());
    files->purgeCachedEntries();
    {
        engine::testing::ScriptedJavaSide javaSide;
        AppDelegate app;
        engine::testing::HeadlessApp::launch(app, engine::Size(640, 960));
        stepFrames(2);
        useEveryOwner();
        stepFrames(2);
        freshEngine();
    }
    // A fresh run reads back what the first one wrote.
    {
        gftest::prepareCampaignAssets(builtAssets());
        engine::testing::ScriptedJavaSide javaSide;
        useEveryOwner();
        stepFrames(2);
        freshEngine();
    }
    return 0;
}

}  // namespace gffuzz
