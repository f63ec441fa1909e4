// Every objective kind of the sample campaign other than a score, played with a full team on a board
// of the test's choosing, won and lost: what the stage scene shows, where it leads and what it saves.
#include <gtest/gtest.h>

#include <string>

#include "PlayerInfo.h"
#include "board/GridCellNode.h"
#include "board/StageBoss.h"
#include "board/StageEnemy.h"
#include "board/StageMap.h"
#include "data/LevelZoneContainer.h"
#include "data/PetBox.h"
#include "data/PetLeader.h"
#include "data/ZoneLockContainer.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "game/StagePlay.h"
#include "stage/GameOverScreen.h"
#include "stage/StageScreen.h"
#include "testing/EngineTest.h"
#include "testing/TouchInjector.h"
#include "ui/NodeUtils.h"
#include "utils/DataBulletinManager.h"

namespace {

// A campaign zone whose selected stage keeps its description but is played on another map, with
// other moves or seconds.
class ChosenBoardZone : public LevelZone {
public:
    StageInfo stage;
    StageInfo getSelectedStageInfo() const override { return stage; }
};

// The maps of tests/fixtures/stage/maps hold fixed gems only, no run standing. Dragging (2, 4) onto
// (2, 5) lines up three yellow gems on (0..2, 5): on "objective_sludge.tmx" over the only sludge, on
// (2, 5); on "objective_enemy.tmx" over the only enemy, on (1, 6); on "objective_boss.tmx" over the
// boss cells (0..1, 6..7). Dragging (6, 1) onto (6, 0) lines up three purple gems on (6..8, 0), far
// from all of them. The stages draw no yellow or purple gems of their own. The boss in moves is
// purple3's: the bosses of the earlier such stages take hits from pets' blasts only.
struct ObjectiveCase {
    const char* name;
    const char* zone;
    uint16_t index;
    int objective;
    const char* map;
    const char* label;  // the score panel's count under its icon; null for none
    const char* next;   // where a win leads
};

void PrintTo(const ObjectiveCase& c, std::ostream* out) {
    *out << c.name;
}

const CellVec2 kWinFrom(2, 4), kWinTo(2, 5), kLossFrom(6, 1), kLossTo(6, 0);

class StageObjectivesTest : public engine::testing::EngineTest,
                            public ::testing::WithParamInterface<ObjectiveCase> {
protected:
    StageObjectivesTest() : touches_(&stepper()) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(GF_BUILT_ASSETS_DIR);
        files->setSearchPaths({writablePath(), GF_FIXTURES_DIR "/stage", "hd", "databases", "BlastsJSON",
                               "BlastsJSONEnemy", "Particles", "Particles/stageplist", "Particles/petplist"});
        engine::Director::getInstance()->setContentScaleFactor(2);
        engine::Assets::setMissingAssetPolicy(engine::Assets::Placeholder);
        LevelZoneContainer::resetInstance();
        ZoneLockContainer::resetInstance();
        PlayerInfo::getInstance()->reset();
        PetBox::getInstance()->reset();
        PetLeader::Instance()->reset();
        DataBulletinManager::Instance()->remove(StageScreen::kBossKilledOnceTitle);
        gftest::seedGame(9);
        gftest::giveFullTeam();
    }
    ~StageObjectivesTest() override {
        DataBulletinManager::Instance()->remove(StageScreen::kBossKilledOnceTitle);
    }

    bool timeMode() const { return GetParam().objective == 9 || GetParam().objective == 10; }

    // The case's stage on its map, `count` moves or seconds long, once its banner has run and the
    // board waits; the enemy or the boss one hit from death and too slow to attack.
    StageScreen* open(int count) {
        const ObjectiveCase& c = GetParam();
        std::shared_ptr<LevelZone> campaign = LevelZoneContainer::Instance()->getLevelZone(c.zone);
        if (!campaign)
            return nullptr;
        zone_ = engine::makeRef<ChosenBoardZone>();
        zone_->updateFrom(*campaign);
        zone_->selectStage(c.index);
        zone_->stage = campaign->getSelectedStageInfo(c.index);
        EXPECT_EQ(zone_->stage.objective, c.objective) << "the sample's stage";
        zone_->stage.tmx = c.map;
        (timeMode() ? zone_->stage.timeseconds : zone_->stage.moves) = count;
        zone_->stage.red = zone_->stage.orange = zone_->stage.green = zone_->stage.blue = true;
        zone_->stage.yellow = zone_->stage.purple = false;
        engine::KeyValueStore::getInstance()->setBoolForKey(StageScreen::kSkipTutorialKey, true);
        engine::Scene* scene = StageScreen::createScene(zone_.get());
        scene_ = scene;  // the screen outlives the change to the next scene
        engine::Director::getInstance()->runWithScene(scene);
        step();
        auto* screen =
            scene->getChildren().empty() ? nullptr : dynamic_cast<StageScreen*>(scene->getChildren().front());
        StageMap* board = screen != nullptr ? screen->getStageMap() : nullptr;
        if (board == nullptr ||
            !runUntil([screen, board] { return screen->isBannerDone() && board->isAwaitingPlayer(); }, 10))
            return nullptr;
        if (StageBoss* boss = board->getStageBoss()) {
            boss->getEnemy()->maxHp = 1;
            boss->getEnemy()->setCurrentHp(1);
            boss->getEnemy()->cooldownCounter = 50;
            board->setupBossHp();
        }
        if (StageEnemy* enemy = board->getGridCell(1, 6)->getStageEnemy();
            enemy != nullptr && !board->getStageBoss()) {
            enemy->getEnemy()->setCurrentHp(1);
            enemy->getEnemy()->cooldownCounter = 50;
        }
        return screen;
    }

    void drag(StageMap* board, const CellVec2& from, const CellVec2& to) {
        auto centre = [board](const CellVec2& at) {
            return board->convertToWorldSpace(
                StageMap::getCellPosition(static_cast<uint16_t>(at.x), static_cast<uint16_t>(at.y)) +
                engine::Vec2(GridCellNode::kWidth / 2, GridCellNode::kHeight / 2));
        };
        touches_.drag(centre(from), centre(to), 1, engine::testing::Stepper::kFrame);
    }

    // The objective's count in the score panel ("sludgeCountLabel", "enemyCountLabel", "bossHpLabel").
    static std::string shown(StageScreen* screen, const char* label) {
        auto* node = dynamic_cast<engine::Label*>(seekNodeByName(screen->getScorePanel(), label));
        return node != nullptr ? node->getString() : "<no " + std::string(label) + ">";
    }
    // The stage's progress as the zone file holds it.
    LevelZone::StageProgress saved(uint16_t index) const {
        LevelZoneContainer::resetInstance();
        return LevelZoneContainer::Instance()->getLevelZone(GetParam().zone)->getStageProgress(index);
    }
    static std::string runningName() {
        const engine::Scene* s = engine::Director::getInstance()->getRunningScene();
        return s != nullptr ? s->getName() : "";
    }

    engine::RefPtr<ChosenBoardZone> zone_;

private:
    engine::RefPtr<engine::Scene> scene_;
    engine::testing::TouchInjector touches_;
};

TEST_P(StageObjectivesTest, TheMoveThatReachesTheObjectiveWinsAndSavesTheStage) {
    const ObjectiveCase& c = GetParam();
    PlayerInfo* player = PlayerInfo::getInstance();
    const unsigned gems = player->getNumOfGems();
    StageScreen* screen = open(timeMode() ? 30 : 2);
    ASSERT_NE(screen, nullptr);
    StageMap* board = screen->getStageMap();

    drag(board, kWinFrom, kWinTo);
    ASSERT_TRUE(runUntil([screen] { return screen->isGameEnded(); }, 60));
    EXPECT_TRUE(screen->isObjectiveReached());
    if (c.label != nullptr) {
        EXPECT_EQ(shown(screen, c.label), "0");
    }
    EXPECT_TRUE(board->isGlimmerRushStarted());
    ASSERT_TRUE(runUntil([screen] { return screen->isVictory(); }, 2));
    EXPECT_TRUE(runUntil([&c] { return runningName() == c.next; }, 5)) << runningName();

    const uint16_t score = screen->getStageScore();
    EXPECT_GT(score, 0);
    const LevelZone::StageProgress stage = saved(c.index);
    EXPECT_EQ(stage.lmaxscore, score);
    EXPECT_EQ(stage.stars, screen->getStars());
    EXPECT_TRUE(screen->isNewRecord());
    if (c.index + 1u < zone_->getAllStage().size()) {
        EXPECT_FALSE(saved(static_cast<uint16_t>(c.index + 1)).locked) << "the next stage opens";
    }
    const bool bossStage = zone_->stage.bosslevel;
    EXPECT_EQ(player->getNumOfGems(), bossStage ? gems + 3 : gems) << "a first boss kill pays 3 gems";
    EXPECT_EQ(DataBulletinManager::Instance()->isExist(StageScreen::kBossKilledOnceTitle), bossStage);
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    EXPECT_FALSE(store->getBoolForKey(StageScreen::kGameStartKey, true));
    EXPECT_EQ(store->getBoolForKey(StageScreen::kDuskfangJustFreeKey), c.objective == 2);
}

TEST_P(StageObjectivesTest, MovesOrSecondsRunOutShortOfTheObjectiveAndGivingUpCostsALife) {
    const ObjectiveCase& c = GetParam();
    PlayerInfo* player = PlayerInfo::getInstance();
    ASSERT_EQ(player->getNumOfLives(), 5u);
    StageScreen* screen = open(timeMode() ? 3 : 1);
    ASSERT_NE(screen, nullptr);
    StageMap* board = screen->getStageMap();
    const std::string before = c.label != nullptr ? shown(screen, c.label) : "";
    ASSERT_NE(before, "0");

    drag(board, kLossFrom, kLossTo);
    ASSERT_TRUE(runUntil([screen] { return screen->isGameEnded(); }, 30));
    EXPECT_EQ(board->getMoveCount(), 1);
    EXPECT_FALSE(screen->isObjectiveReached());
    EXPECT_FALSE(board->isGlimmerRushStarted());
    if (c.label != nullptr) {
        EXPECT_EQ(shown(screen, c.label), before);
    }
    EXPECT_EQ(screen->getCounter(), 0);
    auto* offer = dynamic_cast<GameOverScreen*>(screen->getPauseOverlay());
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getGameOverMode(), timeMode() ? GameOverScreen::AddTime : GameOverScreen::AddMoves);

    screen->onPauseLeaveBtnClicked();
    EXPECT_EQ(player->getNumOfLives(), 4u);
    EXPECT_FALSE(engine::KeyValueStore::getInstance()->getBoolForKey(StageScreen::kGameStartKey, true));
    EXPECT_TRUE(runUntil([] { return runningName() == "WorldMap scene"; }, 5)) << runningName();
    EXPECT_FALSE(screen->isVictory());
    EXPECT_EQ(saved(c.index).lmaxscore, 0u) << "nothing is saved";
    EXPECT_FALSE(DataBulletinManager::Instance()->isExist(StageScreen::kBossKilledOnceTitle));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(SampleObjectives, StageObjectivesTest, ::testing::Values(
    ObjectiveCase{"BossZeroInRed4", "red4", 4, 0, "objective_boss.tmx", "bossHpLabel", "LevelUpScreen scene"},
    ObjectiveCase{"SludgeInMoves", "prologue1", 2, 1, "objective_sludge.tmx", "sludgeCountLabel", "LevelUpScreen scene"},
    ObjectiveCase{"Villain", "prologue2", 1, 2, "objective_boss.tmx", nullptr, "WorldMap scene"},
    ObjectiveCase{"SludgeInSeconds", "red4", 3, 10, "objective_sludge.tmx", "sludgeCountLabel", "LevelUpScreen scene"},
    ObjectiveCase{"BossInMoves", "purple3", 4, 11, "objective_boss.tmx", "bossHpLabel", "LevelUpScreen scene"},
    ObjectiveCase{"EveryEnemy", "prologue1", 1, 12, "objective_enemy.tmx", "enemyCountLabel", "LevelUpScreen scene"}),
    [](const ::testing::TestParamInfo<ObjectiveCase>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
