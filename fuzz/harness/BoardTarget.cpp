// The board's set-up from a stage description and a map: the input is one stage record of
// "Levels/zone.json" (JSON), a line "----", then the stage's TMX map. The stage scene is made on a
// zone whose selected stage is that record, with a pet of every colour in the team; the board is set
// up, and the bot plays a few moves.
#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "board/StageMap.h"
#include "data/LevelZone.h"
#include "data/StageInfoContainer.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Scene.h"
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

}  // namespace

int runBoard(const uint8_t* data, size_t size) {
    const std::string_view input = asText(data, size);
    const size_t cut = input.find(kSeparator);
    if (cut == std::string_view::npos)
        return -1;
    const std::string description(input.substr(0, cut));
    const std::string_view map = input.substr(cut + std::char_traits<char>::length(kSeparator));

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
