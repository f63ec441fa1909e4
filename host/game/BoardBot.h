#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "board/CellVec2.h"
#include "board/StageGridCell.h"
#include "engine/base/Geometry.h"
#include "engine/testing/TouchInjector.h"

class StageMap;

namespace engine::testing {
class Stepper;
}

namespace gftest {

// Cells in the notation a person types: columns "a".."i" left to right, rows "1".."9" top to bottom,
// so "c4" is cell (2, 3). An unreadable name gives (-1, -1).
std::string cellName(const CellVec2& cell);
CellVec2 parseCellName(const std::string& name);

// One player move: a gem swap (two neighbouring cells, dragged from the first) or a pet walk (the
// pet's cell, then each cell it steps onto).
struct BotMove {
    enum class Kind { Swap, Walk };
    Kind kind = Kind::Swap;
    std::vector<CellVec2> cells;
    int score = 0;  // the immediate worth the bot gave it

    static BotMove swap(const CellVec2& from, const CellVec2& to, int score = 0);
    static BotMove walk(std::vector<CellVec2> path);
    bool isValid() const;
    // "c4 right" for a swap, "walk c4 c5 c6" for a walk.
    std::string describe() const;
    bool operator==(const BotMove& o) const { return kind == o.kind && cells == o.cells; }
};

// A copy of the board's cell models, addressed x * 9 + y.
using CellGrid = std::array<StageGridCell, 81>;
CellGrid copyCells(const StageMap& board);

// Plays a board the way a finger does, from what the cells' models say. It never draws from
// engine::Random, so the game's own sequence is the same with or without it.
class BoardBot {
public:
    enum class Policy {
        First,      // the first swap in board order
        BestScore,  // the swap clearing the most gems at once (summon runs count extra); ties: the first
        Win,  // a good player's choice among swaps and pet walks for the stage's objective (BoardStrategy)
    };
    struct Options {
        Policy policy = Policy::BestScore;
        // Every n-th move walks a pet when one can walk (0: never).
        int walkPetEvery = 0;
        int maxWalkSteps = 3;
    };

    // Steps the director through the stepper between touches.
    explicit BoardBot(engine::testing::Stepper& stepper);
    BoardBot(engine::testing::Stepper& stepper, Options options);
    // Steps with a frame function of the caller's (the host keeps its own frame duties).
    BoardBot(std::function<void()> stepFrame, float dt, Options options);

    const Options& options() const { return options_; }

    // Every swap the move-finding rules allow, once each, in their board order, scored.
    static std::vector<BotMove> listSwaps(const StageMap& board);
    // Gems cleared at once by swapping the two cells of the grid (0 when the swap makes no run).
    static int evaluateSwap(const CellGrid& grid, const CellVec2& a, const CellVec2& b);
    // A walk of up to maxSteps onto free gems, for the first pet in board order that has moves left;
    // invalid when no pet can walk.
    static BotMove findPetWalk(const StageMap& board, int maxSteps);

    // The move the policy picks for the next turn; invalid when there is none.
    BotMove choose(const StageMap& board);

    // Touches for one move; false when the board refused a pet step or a cell is off the board.
    bool play(StageMap& board, const BotMove& move);
    bool playSwap(StageMap& board, const CellVec2& from, const CellVec2& to);
    // Down on the pet, one movement per step (each waits until the step has landed), up at the end.
    bool walkPet(StageMap& board, const std::vector<CellVec2>& path);

    // Steps until the board waits for the player, or `done` holds; false when `maxSeconds` of
    // virtual time pass first.
    bool waitForPlayer(const StageMap& board, float maxSeconds,
                       const std::function<bool()>& done = std::function<bool()>());
    bool runUntil(const std::function<bool()>& pred, float maxSeconds);

    // A cell's centre in world coordinates, where a finger touches it.
    static engine::Vec2 cellCentre(const StageMap& board, const CellVec2& cell);

    int movesPlayed() const { return movesPlayed_; }

private:
    static constexpr float kPetStepLimit = 2.0f;  // virtual seconds a pet step may take to land
    // Two touch starts closer than this are a double tap.
    static constexpr double kTouchSpacing = 0.35;

    void step();
    void beginTouch(const StageMap& board, const CellVec2& cell);
    void spaceTouches();

    std::function<void()> stepFrame_;
    float dt_;
    Options options_;
    engine::testing::TouchInjector touches_;
    double lastBegin_ = -1;
    int movesPlayed_ = 0;
};

}  // namespace gftest
