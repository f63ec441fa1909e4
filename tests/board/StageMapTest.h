#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UnitTest.h"
#include "board/CellsProcessController.h"
#include "board/GemsFallController.h"
#include "board/GridCellNode.h"
#include "board/StageMap.h"
#include "board/StageMapDelegate.h"
#include "board/StagePet.h"
#include "data/LevelZone.h"
#include "data/PetBox.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Assets.h"
#include "testing/TouchInjector.h"

// A zone whose selected stage is the test's own description.
class FixtureZone : public LevelZone {
public:
    static FixtureZone* create(const LevelZone::StageInfo& info) {
        FixtureZone* zone = engine::makeRef<FixtureZone>();
        if (zone != nullptr) {
            zone->info_ = info;
            zone->setJsonFileName("fixture");
            zone->setSelectedIdx(0);
        }
        return zone;
    }
    StageInfo getSelectedStageInfo() const override { return info_; }

private:
    StageInfo info_;
};

// The owner of the board: records every report in order ("afterPlayerMove", "score 30", ...).
class RecordingOwner : public StageMapDelegate {
public:
    std::vector<std::string> calls;
    std::vector<unsigned> scores;
    unsigned short counter = 0;
    unsigned short unitsPerBonusPet = 1;  // a stage against the clock pays 3 seconds
    bool bonusMayStart = true;
    int afterGameOverCount = 0;

    size_t count(const std::string& what) const {
        size_t n = 0;
        for (const std::string& call : calls)
            n += call == what;
        return n;
    }

    void onGameStart() override { add("gameStart"); }
    void afterPlayerMove() override { add("afterPlayerMove"); }
    void onSludgeCountUpdate() override { add("sludge"); }
    void onEnemyCountUpdate() override { add("enemyCount"); }
    void onGemCollected(PetType) override { add("gem"); }
    void onScoreUpdate(unsigned short score) override {
        scores.push_back(score);
        add("score");
    }
    engine::Vec2 getRefGemCollectedPosition() const override { return engine::Vec2(300, 440); }
    FriendData getPetPanelFriendData() const override { return FriendData(); }
    engine::Vec2 onDropGemCollected(DropGem*) override {
        add("drop");
        return engine::Vec2(300, 440);
    }
    void onGemGemCollected() override { add("gemGem"); }
    void onEggGemCollected() override { add("egg"); }
    void onHeartGemCollected() override { add("heart"); }
    void onSilverCoinCollected() override { add("silver"); }
    void onGoldCoinCollected() override { add("gold"); }
    void afterGameOver() override {
        ++afterGameOverCount;
        add("afterGameOver");
    }
    void onEnemyHitCritical() override { add("critical"); }
    void onEnemyDropItemOnMap() override { add("dropOnMap"); }
    void onPetGetHurt() override { add("petHurt"); }
    void onBossGetHit() override { add("bossHit"); }
    void onBossGetKilled() override { add("bossKilled"); }
    bool onGlimmerrushShouldStart() override {
        add("bonusMayStart?");
        return bonusMayStart;
    }
    void onGlimmerFlushPetSpawned() override {
        add("bonusPet");
        counter = counter > unitsPerBonusPet ? static_cast<unsigned short>(counter - unitsPerBonusPet) : 0;
    }
    void onPetBlastHintShown(PetMember*) override {}
    void afterPetBlastHintShown() override {}
    void onEnemyBlastHintShown(EnemyMember*) override {}
    void afterEnemyBlastHintShown() override {}
    void onAllBricksBroke() override { add("allBricksBroke"); }
    bool isAllowMove() override { return true; }
    bool isValidTouch(const engine::Vec2&) override { return true; }
    unsigned short getCounter() const override { return counter; }
    void onFinishAllDrop() override { add("finishAllDrop"); }
    void onPetMoveCounterUpdate(const engine::Vec2&, int) override {}
    void onPetMoveCounterUpdateShouldHide() override {}

private:
    void add(const std::string& what) { calls.push_back(what); }
};

// A board on the running test scene, built from a stage description and a map the test writes (or
// a fixture map), with the sample tables and placeholder art for what the fixtures do not draw.
//
// Board layouts are nine rows of nine letters: R O Y G B P fixed red, orange, yellow, green, blue and
// purple gems; '.' a random gem; '#' unbreakable; 'x' cut out; '_' gap; 'b' brick; 'k' black brick;
// 's' snowball; 'j' jail; 'e' egg; 'h' heart; 'g' gem item; '$' gold coin; 'c' silver coin; 'n' no-item
// cell; '@' boss cell; 'u' sludge; 'r', 'o' red and orange bricks on sludge. Pets and enemies go on their
// own layers by cell.
class StageMapTest : public UnitTest {
public:
    using Layout = std::array<const char*, 9>;

protected:
    static constexpr float kMaxSettle = 30;  // virtual seconds a move may take to settle

    StageMapTest() {
        engine::Assets::setMissingAssetPolicy(engine::Assets::Placeholder);
        PetBox::getInstance()->reset();
        engine::FileUtils::getInstance()->createDirectory(writablePath() + "maps");
    }
    // The board goes first, while the scene and the singletons it reports to still exist.
    void TearDown() override {
        if (map_ != nullptr)
            map_->removeFromParentAndCleanup(true);
        map_ = nullptr;
        drainPool();
        UnitTest::TearDown();
    }

    // The stage's colours: red, orange, green and blue unless the test says otherwise.
    static LevelZone::StageInfo stageWith(const std::string& tmx, const std::string& colours = "ROGB") {
        LevelZone::StageInfo info;
        info.levelname = "Fixture";
        info.tmx = tmx;
        info.red = colours.find('R') != std::string::npos;
        info.orange = colours.find('O') != std::string::npos;
        info.yellow = colours.find('Y') != std::string::npos;
        info.green = colours.find('G') != std::string::npos;
        info.blue = colours.find('B') != std::string::npos;
        info.purple = colours.find('P') != std::string::npos;
        info.moves = 20;
        info.objective = 8;
        info.tier = 1;
        return info;
    }

    // The team pets, one per colour slot.
    static void setTeam(const std::vector<uint16_t>& petIds) {
        std::vector<PetMember> team(6);
        for (uint16_t id : petIds) {
            PetMember pet = petOf(id);
            team[static_cast<size_t>(pet.getType()) - 1] = pet;
        }
        PetBox::getInstance()->setTeamArr(team);
        PetBox::getInstance()->setTeamArrForStage(team);
    }

    static uint32_t codeOf(char c) {
        static const std::map<char, uint32_t> codes = {
            {'R', 107}, {'O', 108}, {'Y', 109}, {'G', 110}, {'B', 111}, {'P', 112}, {'.', 0},   {'#', 113},
            {'x', 88},  {'_', 89},  {'b', 86},  {'k', 104}, {'s', 153}, {'j', 85},  {'e', 101}, {'h', 103},
            {'g', 102}, {'$', 115}, {'c', 116}, {'n', 91},  {'@', 94},  {'u', 87},  {'r', 123}, {'o', 124}};
        auto it = codes.find(c);
        return it != codes.end() ? it->second : 0;
    }

    // Tile ids of one board layer, cell (x, y) at index x * 9 + y.
    using Gids = std::array<uint32_t, 81>;
    static Gids gidsOf(const Layout& rows) {
        Gids gids{};
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 9; ++x)
                gids[static_cast<size_t>(x * 9 + y)] = codeOf(rows[static_cast<size_t>(y)][x]);
        }
        return gids;
    }

    // A TMX map as the editor writes it (CSV layers), the board's cells at tiles (x + 1, y + 2).
    static std::string tmxText(const std::vector<std::pair<std::string, Gids>>& layers, int width = 11,
                               int height = 13) {
        std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" "
            "renderorder=\"right-down\" width=\"" +
            std::to_string(width) + "\" height=\"" + std::to_string(height) +
            "\" tilewidth=\"35\" tileheight=\"38\" infinite=\"0\">\n";
        for (const auto& layer : layers) {
            text += " <layer name=\"" + layer.first + "\" width=\"" + std::to_string(width) + "\" height=\"" +
                    std::to_string(height) + "\">\n  <data encoding=\"csv\">\n";
            for (int row = 0; row < height; ++row) {
                for (int col = 0; col < width; ++col) {
                    const int x = col - 1, y = row - 2;
                    uint32_t gid = 0;
                    if (x >= 0 && x < 9 && y >= 0 && y < 9)
                        gid = layer.second[static_cast<size_t>(x * 9 + y)];
                    text += std::to_string(gid);
                    if (row != height - 1 || col != width - 1)
                        text += ",";
                }
                text += "\n";
            }
            text += "</data>\n </layer>\n";
        }
        return text + "</map>\n";
    }

    // Writes "maps/<name>" into the writable folder, where the board finds it first.
    void writeMap(const std::string& name, const std::string& text) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->writeStringToFile(text, writablePath() + "maps/" + name);
        files->purgeCachedEntries();
    }
    void writeMap(const std::string& name, const Layout& objects) {
        writeMap(name, tmxText({{"Objects", gidsOf(objects)}}));
    }

    // Creates the board, gives it the owner and puts it on the running scene.
    StageMap* makeBoard(const LevelZone::StageInfo& info) {
        zone_ = FixtureZone::create(info);
        map_ = StageMap::create(zone_.get());
        if (map_ != nullptr) {
            map_->setDelegate(&owner_);
            board()->addChild(map_);
        }
        return map_;
    }
    StageMap* makeBoard(const Layout& objects, const std::string& colours = "ROGB") {
        writeMap("test.tmx", objects);
        return makeBoard(stageWith("test.tmx", colours));
    }

    StageMap* map() const { return map_; }
    // Takes the board off the scene; it is destroyed with its children.
    void dropBoard() {
        if (map_ != nullptr)
            map_->removeFromParentAndCleanup(true);
        map_ = nullptr;
        drainPool();
    }
    // A swap of two free colour gems that lines up three, by the board's cell model; false when none.
    bool findSwap(CellVec2& from, CellVec2& to) const {
        auto freeGem = [this](int x, int y) {
            const GridCellNode* c = map_->getGridCell(x, y);
            return c != nullptr && c->isColorGem() && !c->isPet() && !c->isJailed() && !c->isBurnt();
        };
        std::array<uint16_t, 81> ids{};
        for (int x = 0; x < 9; ++x) {
            for (int y = 0; y < 9; ++y)
                ids[static_cast<size_t>(x * 9 + y)] = freeGem(x, y) ? idAt(x, y) : 0;
        }
        auto runThrough = [&ids](int x, int y) {
            const uint16_t id = ids[static_cast<size_t>(x * 9 + y)];
            if (id == 0)
                return false;
            auto same = [&](int cx, int cy) {
                return cx >= 0 && cx < 9 && cy >= 0 && cy < 9 && ids[static_cast<size_t>(cx * 9 + cy)] == id;
            };
            int h = 1, v = 1;
            for (int d = 1; same(x - d, y); ++d)
                ++h;
            for (int d = 1; same(x + d, y); ++d)
                ++h;
            for (int d = 1; same(x, y - d); ++d)
                ++v;
            for (int d = 1; same(x, y + d); ++d)
                ++v;
            return h >= 3 || v >= 3;
        };
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 9; ++x) {
                for (const CellVec2& d : {CellVec2(1, 0), CellVec2(0, 1)}) {
                    const int x2 = x + d.x, y2 = y + d.y;
                    if (x2 > 8 || y2 > 8 || !freeGem(x, y) || !freeGem(x2, y2))
                        continue;
                    std::swap(ids[static_cast<size_t>(x * 9 + y)], ids[static_cast<size_t>(x2 * 9 + y2)]);
                    const bool run = runThrough(x, y) || runThrough(x2, y2);
                    std::swap(ids[static_cast<size_t>(x * 9 + y)], ids[static_cast<size_t>(x2 * 9 + y2)]);
                    if (run) {
                        from = CellVec2(x, y);
                        to = CellVec2(x2, y2);
                        return true;
                    }
                }
            }
        }
        return false;
    }
    RecordingOwner& owner() { return owner_; }
    GridCellNode* cellAt(int x, int y) const { return map_->getGridCell(x, y); }
    uint16_t idAt(int x, int y) const { return cellAt(x, y)->getItemId(); }
    // Gem id of a layout letter.
    static uint16_t gem(char colour) {
        switch (colour) {
            case 'O':
                return 1;
            case 'R':
                return 2;
            case 'G':
                return 3;
            case 'Y':
                return 4;
            case 'P':
                return 5;
            case 'B':
                return 6;
            default:
                return 0;
        }
    }

    static engine::Vec2 centre(int x, int y) {
        return StageMap::getCellPosition(static_cast<uint16_t>(x), static_cast<uint16_t>(y)) +
               engine::Vec2(17.5f, 19);
    }
    // A drag from one cell onto its neighbour, as a finger makes it.
    void swap(const CellVec2& from, const CellVec2& to) {
        engine::testing::TouchInjector touches(&stepper());
        touches.drag(centre(from.x, from.y), centre(to.x, to.y), 1, kFrame);
    }
    bool settle(float limit = kMaxSettle) {
        return runUntil([this] { return map_->isAwaitingPlayer(); }, limit);
    }

    // Whether some colour gem lies in a run of three or more.
    bool anyRunLeft() const {
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 9; ++x) {
                const uint16_t ux = static_cast<uint16_t>(x), uy = static_cast<uint16_t>(y);
                if (map_->numOfHorizontalMatch(ux, uy) >= 3 || map_->numOfVerticalMatch(ux, uy) >= 3)
                    return true;
            }
        }
        return false;
    }
    // Every cell agrees with its pieces: gem ids have a gem piece, pets and enemies theirs.
    ::testing::AssertionResult cellsAgreeWithPieces() const {
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 9; ++x) {
                const GridCellNode* cell = cellAt(x, y);
                if (cell->isPet() && cell->getStagePet() == nullptr)
                    return ::testing::AssertionFailure() << "pet cell without a pet at " << x << "," << y;
                if (cell->isEnemy() && cell->getStageEnemy() == nullptr)
                    return ::testing::AssertionFailure()
                           << "enemy cell without an enemy at " << x << "," << y;
                if (cell->isGem() && !cell->isPet() && !cell->isEnemy() && cell->getGemSprite() == nullptr)
                    return ::testing::AssertionFailure() << "gem cell without a piece at " << x << "," << y;
                if (cell->isGap())
                    return ::testing::AssertionFailure() << "gap left at " << x << "," << y;
            }
        }
        return ::testing::AssertionSuccess();
    }

    // Custom events of the given names, in the order they were posted.
    class EventLog {
    public:
        EventLog(std::vector<std::string>& out, const std::vector<std::string>& names) {
            auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
            for (const std::string& name : names)
                listeners_.push_back(dispatcher->addCustomEventListener(
                    name, [&out, name](engine::CustomEvent*) { out.push_back(name); }));
        }
        ~EventLog() {
            for (auto& listener : listeners_)
                engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener.get());
        }

    private:
        std::vector<engine::RefPtr<engine::CustomListener>> listeners_;
    };

private:
    engine::RefPtr<FixtureZone> zone_;
    StageMap* map_ = nullptr;
    RecordingOwner owner_;
};
