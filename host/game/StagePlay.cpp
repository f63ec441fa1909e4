/*
 * Takes one campaign stage from setup to a printed result, with a BoardBot as the player. The free
 * functions at the top prepare file paths, random numbers and the pet team; they belong before
 * CampaignStage::open, which builds the stage scene and hands it to the director. playToEnd then
 * alternates between choosing a move, playing it and waiting for the board, and gives the caller a
 * MoveReport after each one. All its time limits run on the director's virtual time. The describe
 * functions turn reports and the final screen into single lines of text.
 */
#include "game/StagePlay.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "AppDelegate.h"
#include "board/StageMap.h"
#include "data/LevelZone.h"
#include "data/LevelZoneContainer.h"
#include "data/PetBox.h"
#include "data/PetMaster.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Scene.h"
#include "engine/testing/RandomDevices.h"
#include "stage/StageScreen.h"
#include "ui/CSB_GF.h"

namespace gftest {

std::vector<std::string> launchSearchPaths(const std::string& writablePath) {
    return AppDelegate::searchPaths(true, writablePath);
}

void prepareCampaignAssets(const std::string& assetsDir) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The root and search paths are set before the purge, so that lookups cached under earlier
    // paths are not used again.
    files->setDefaultResourceRootPath(assetsDir);
    files->setSearchPaths(launchSearchPaths(files->getWritablePath()));
    files->purgeCachedEntries();
    engine::Director::getInstance()->setContentScaleFactor(2);
    CSB_GF::initResolution(AppDelegate::kLargeResourceSize, AppDelegate::kDesignSize);
    engine::Assets::setMissingAssetPolicy(engine::Assets::Placeholder);
}

void seedGame(uint32_t seed) {
    // Both random sources get the seed; leaving either out would let plays with the same seed
    // differ. The installed device is owned by the engine from here on.
    engine::Random::seed(seed);
    engine::RandomDevice::install(std::make_unique<engine::testing::SeededRandomDevice>(seed));
}

void giveFullTeam() {
    std::vector<PetMember> team(6);
    for (uint16_t id : {900, 903, 906, 909, 912, 836}) {
        PetMember pet = PetMaster::Instance()->getPetById(id);
        // Slots go by pet type, type 1 in slot 0, not by the order of the ids. A type outside 1 to
        // 6 is dropped, a second pet of one type replaces the first, and a slot nobody fills keeps
        // a default PetMember.
        const int slot = static_cast<int>(pet.getType()) - 1;
        if (slot >= 0 && slot < static_cast<int>(team.size()))
            team[static_cast<size_t>(slot)] = pet;
    }
    PetBox::getInstance()->setTeamArr(team);
}

bool parseStageName(const std::string& text, std::string& zoneKey, int& index) {
    // Searching from the end lets the zone key hold colons itself: "a:b:12" gives "a:b" and 12.
    // The size tests demand one to three digits, so atoi below cannot overflow. On false, zoneKey
    // and index are left as they were.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size() || colon + 4 < text.size())
        return false;
    const std::string number = text.substr(colon + 1);
    for (char c : number) {
        if (c < '0' || c > '9')
            return false;
    }
    zoneKey = text.substr(0, colon);
    index = std::atoi(number.c_str());
    return true;
}

// ---------------------------------------------------------------- the stage

bool CampaignStage::open(const std::string& zoneKey, int index, std::string& error) {
    zone_ = LevelZoneContainer::Instance()->getLevelZone(zoneKey);
    if (!zone_) {
        error = "no zone \"" + zoneKey + "\" in the campaign";
        return false;
    }
    const size_t stages = zone_->getStageInfoList().size();
    if (index < 0 || static_cast<size_t>(index) >= stages) {
        // The count is made signed before 1 is taken off, so a zone without stages prints -1
        // instead of a huge wrapped number.
        error = "zone " + zoneKey + " has " + std::to_string(stages) + " stages (0 to " +
                std::to_string(static_cast<long>(stages) - 1) + "), not " + std::to_string(index);
        return false;
    }
    // createScene receives the zone but no index, so the stage has to be selected first. It gets a
    // raw pointer, and zone_ keeps hold of the zone behind it.
    zone_->selectStage(static_cast<uint16_t>(index));
    // A tutorial step would hold the board until its own touch comes.
    engine::KeyValueStore::getInstance()->setBoolForKey(StageScreen::kSkipTutorialKey, true);
    engine::Scene* scene = StageScreen::createScene(zone_.get());
    // The screen is expected as the scene's first child; an empty scene or another kind of node
    // gives null and ends in the error below.
    screen_ = scene != nullptr && !scene->getChildren().empty()
                  ? dynamic_cast<StageScreen*>(scene->getChildren().front())
                  : nullptr;
    if (screen_ == nullptr || screen_->getStageMap() == nullptr) {
        error = "the board of " + zoneKey + ":" + std::to_string(index) + " could not be set up";
        // With screen_ cleared, board() gives null and started() and ended() give false, so
        // playToEnd refuses the stage with NoMove.
        screen_ = nullptr;
        return false;
    }
    scene_ = scene;
    engine::Director* director = engine::Director::getInstance();
    if (director->getRunningScene() == nullptr)
        director->runWithScene(scene);
    else
        director->replaceScene(scene);
    return true;
}

StageMap* CampaignStage::board() const {
    return screen_ != nullptr ? screen_->getStageMap() : nullptr;
}

bool CampaignStage::started() const {
    return screen_ != nullptr && screen_->isBannerDone();
}

bool CampaignStage::ended() const {
    return screen_ != nullptr && screen_->isGameEnded();
}

// ---------------------------------------------------------------- playing

const char* outcomeName(PlayOutcome outcome) {
    // There is no default case, so a compiler that checks switches can warn when a new PlayOutcome
    // is not named here.
    switch (outcome) {
        case PlayOutcome::Ended:
            return "ended";
        case PlayOutcome::Stalled:
            return "stalled";
        case PlayOutcome::NoMove:
            return "no move";
        case PlayOutcome::TooManyMoves:
            return "too many moves";
        case PlayOutcome::OutOfTime:
            return "out of time";
    }
    return "?";
}

PlayOutcome playToEnd(BoardBot& bot, CampaignStage& stage, const PlayLimits& limits,
                      const std::function<bool(const MoveReport&)>& afterMove) {
    StageMap* board = stage.board();
    StageScreen* screen = stage.screen();
    if (board == nullptr || screen == nullptr)
        return PlayOutcome::NoMove;
    auto ended = [&stage] { return stage.ended(); };
    engine::Director* director = engine::Director::getInstance();
    const double deadline = director->getVirtualTime() + limits.totalSeconds;
    // Time the next wait may take: with settleSeconds 30 and 12 seconds to the deadline it is 12,
    // and after the deadline 0, which the loop reads as out of time.
    auto bound = [&] {
        const double left = deadline - director->getVirtualTime();
        return static_cast<float>(std::max(0.0, std::min<double>(limits.settleSeconds, left)));
    };
    // This value stands if the loop uses up maxMoves without a break.
    PlayOutcome outcome = PlayOutcome::TooManyMoves;
    // The board takes touches only once its scene runs.
    const bool running = bot.runUntil([board] { return board->isRunning(); }, 1.0f) &&
                         bot.runUntil([&stage] { return stage.started(); }, 5.0f);
    // The ended test lets the wait stop early if the stage is over before the first move.
    if (!running || !bot.waitForPlayer(*board, limits.settleSeconds, ended)) {
        outcome = PlayOutcome::Stalled;
    } else {
        for (int i = 1; i <= limits.maxMoves; ++i) {
            if (ended()) {
                outcome = PlayOutcome::Ended;
                break;
            }
            if (bound() <= 0) {
                outcome = PlayOutcome::OutOfTime;
                break;
            }
            MoveReport report;
            report.index = i;
            report.move = bot.choose(*board);
            if (!report.move.isValid()) {
                outcome = PlayOutcome::NoMove;
                break;
            }
            report.whole = bot.play(*board, report.move);
            report.settled = bot.waitForPlayer(*board, bound(), ended);
            report.ended = ended();
            report.score = board->getScore();
            report.counter = screen->getCounter();
            report.moveCount = board->getMoveCount();
            // The callback sees every played move, also one that did not settle or that ended the
            // stage, because it runs before those checks. An empty callback means go on.
            const bool goOn = !afterMove || afterMove(report);
            if (!report.settled) {
                // A board that fails to settle counts as out of time if the deadline has passed,
                // and as stalled if time was still left.
                outcome = bound() <= 0 ? PlayOutcome::OutOfTime : PlayOutcome::Stalled;
                break;
            }
            if (report.ended) {
                outcome = PlayOutcome::Ended;
                break;
            }
            // Tested last, so a stage that ended on this very move is reported as Ended even if
            // the callback asked to stop.
            if (!goOn) {
                outcome = PlayOutcome::TooManyMoves;
                break;
            }
        }
    }
    // The condition never holds, so the game runs on for the full 1.0f whatever the outcome was.
    bot.runUntil([] { return false; }, 1.0f);
    return outcome;
}

std::string describeMove(const MoveReport& report) {
    std::ostringstream text;
    // Reads like "move 3: ... -> score 1200, 17 left, 3 counted", where "left" is the screen's
    // counter and "counted" the board's own move count.
    text << "move " << report.index << ": " << report.move.describe() << (report.whole ? "" : " (cut short)")
         << " -> score " << report.score << ", " << report.counter << " left, " << report.moveCount
         << " counted" << (report.settled ? "" : ", not settled") << (report.ended ? ", stage over" : "");
    return text.str();
}

std::string describeResult(const CampaignStage& stage) {
    return stage.screen() != nullptr ? describeResult(*stage.screen()) : "result: no stage";
}

std::string describeResult(const StageScreen& screen) {
    const StageMap* board = screen.getStageMap();
    if (board == nullptr)
        return "result: no stage";
    std::ostringstream text;
    // Victory is tested before the objective, so "objective reached" means reached without a
    // victory. Everything else reads "defeat", even a stage still in play, so the line tells the
    // result only once the stage has ended.
    text << "result: "
         << (screen.isVictory()            ? "victory"
             : screen.isObjectiveReached() ? "objective reached"
                                           : "defeat")
         << ", score " << screen.getStageScore() << ", " << screen.getStars() << " stars, "
         << board->getMoveCount() << " moves, " << screen.getCounter()
         << (screen.isTimeMode() ? " seconds" : " moves") << " left";
    // Sludge and enemies are named only when some remain, boss hit points whenever the stage has a
    // boss.
    if (board->getSludgeCount() != 0)
        text << ", sludge " << board->getSludgeCount();
    if (board->getEnemyCount() != 0)
        text << ", enemies " << board->getEnemyCount();
    if (board->getStageBoss() != nullptr)
        text << ", boss hp " << board->getBossHp();
    return text.str();
}

}  // namespace gftest
