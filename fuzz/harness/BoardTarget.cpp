// The board's set-up from a stage description and a map: the input is one stage record of
// "Levels/zone.json" (JSON), a line "----", then the stage's TMX map. The stage scene is made on a
// zone whose selected stage is that record, with a pet of every colour in the team; the board is set
// up, and the bot plays a few moves.
#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "board/StageMap.h"
#include "data/EnemyMaster.h"
#include "data/LevelZone.h"
#include "data/PetMaster.h"
#include "data/StageInfoContainer.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Scene.h"
#include "engine/tilemap/TileMap.h"
#include "game/BoardBot.h"
#include "game/StagePlay.h"
#include "harness/FuzzTargets.h"
#include "harness/FuzzWorld.h"
#include "stage/StageScreen.h"
#include "testing/Stepper.h"

namespace gffuzz {

namespace {

constexpr const char* kSeparator = "\n----\n";
constexpr const char* kMapName = "fuzz.tmx";
constexpr int kMoves = 3;

// A zone whose selected stage is the input's record.
class InputZone : public LevelZone {
public:
    static InputZone* create(const LevelZone::StageInfo& info) {
        InputZone* zone = engine::makeRef<InputZone>();
        if (zone != nullptr) {
            zone->info_ = info;
            zone->setJsonFileName("prologue1");
            zone->setSelectedIdx(0);
        }
        return zone;
    }
    StageInfo getSelectedStageInfo() const override { return info_; }

private:
    StageInfo info_;
};

// Being mended elsewhere: pet and enemy kinds the tables do not know and boss cells on a stage
// without a known boss create pieces with empty records; a time stage of 0 seconds never ends.
bool reachesKnownFault(const LevelZone::StageInfo& info) {
    if (!refusesKnownFaults())
        return false;
    if ((info.objective == 9 || info.objective == 10) && info.timeseconds <= 0)
        return true;
    engine::TileMap* map = engine::TileMap::create(std::string("maps/") + kMapName);
    if (map == nullptr)
        return false;
    const auto known = PetMaster::Instance()->get();
    const auto gid = [](engine::TileLayer* layer, int x, int y) {
        const uint32_t raw = layer->getTileGIDAt(engine::Vec2(x + 1.0f, y + 2.0f));
        return raw > 0xFFFF ? 0u : raw;
    };
    const EnemyMasterMember boss =
        EnemyMaster::getInstance()->getEnemyMasterMemberById(static_cast<uint16_t>(info.bossnumber));
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            if (engine::TileLayer* pets = map->getLayer("Pets")) {
                const uint32_t id = gid(pets, x, y);
                if (id >= 800 && known.count(static_cast<uint16_t>(id)) == 0)
                    return true;
            }
            if (engine::TileLayer* enemies = map->getLayer("Enemies")) {
                const uint32_t id = gid(enemies, x, y);
                if (id >= 10800 &&
                    EnemyMaster::getInstance()->getEnemyMasterMemberById(static_cast<uint16_t>(id)).ID == 0)
                    return true;
            }
            if (engine::TileLayer* objects = map->getLayer("Objects")) {
                if (gid(objects, x, y) == 94 && (info.bossnumber <= 0 || boss.ID == 0))
                    return true;
            }
        }
    }
    return false;
}

}  // namespace

int runBoard(const uint8_t* data, size_t size) {
    const std::string_view input = asText(data, size);
    const size_t cut = input.find(kSeparator);
    if (cut == std::string_view::npos)
        return -1;
    const std::string description(input.substr(0, cut));
    const std::string_view map = input.substr(cut + std::char_traits<char>::length(kSeparator));
    if (tmxReachesKnownFault(map))
        return -1;

    freshEngine();
    emptyFolder(scratchWritable());
    gftest::prepareCampaignAssets(builtAssets());
    writeFile(scratchWritable() + "maps/" + kMapName, map);
    engine::FileUtils::getInstance()->purgeCachedEntries();

    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(description.c_str(), description.size());
    if (doc.HasParseError() || !doc.IsObject())
        return -1;
    LevelZone::StageInfo info = StageInfoContainer::getStageInfo(doc);
    info.tmx = kMapName;
    if (reachesKnownFault(info))
        return -1;

    gftest::seedGame(1);
    gftest::giveFullTeam();
    engine::KeyValueStore::getInstance()->setBoolForKey(StageScreen::kSkipTutorialKey, true);
    engine::RefPtr<InputZone> zone(InputZone::create(info));
    engine::Scene* scene = zone ? StageScreen::createScene(zone.get()) : nullptr;
    if (scene != nullptr) {
        engine::RefPtr<engine::Scene> hold(scene);
        engine::Director::getInstance()->runWithScene(scene);
        StageScreen* screen =
            dynamic_cast<StageScreen*>(scene->getChildren().empty() ? nullptr : scene->getChildren().front());
        StageMap* board = screen != nullptr ? screen->getStageMap() : nullptr;
        engine::testing::Stepper stepper;
        if (board != nullptr &&
            stepper.runUntil([screen, board] { return screen->isBannerDone() && board->isAwaitingPlayer(); },
                             10)) {
            gftest::BoardBot::Options options;
            options.walkPetEvery = 2;
            gftest::BoardBot bot(stepper, options);
            for (int i = 0; i < kMoves; ++i) {
                const gftest::BotMove move = bot.choose(*board);
                if (!move.isValid() || !bot.play(*board, move))
                    break;
                if (!stepper.runUntil([board] { return board->isAwaitingPlayer(); }, 15))
                    break;
            }
        }
        stepFrames(2);
    }
    freshEngine();
    return 0;
}

}  // namespace gffuzz
