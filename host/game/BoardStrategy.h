#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board/CellVec2.h"
#include "board/StageGridCell.h"
#include "game/BoardBot.h"

class StageMap;

namespace gftest {

// How a good player chooses the next move: every swap and every pet walk is tried on a copy of the
// board, and what it would do at once (gems collected, pets summoned, obstacles, sludge, enemies and
// the boss hit) is weighed by what the stage's objective needs. Falls and what they bring are left
// out: they are the game's random draws, which the strategy never makes.
//
// The strategy only reads the board and the game's records; the board stays as it was.
class BoardStrategy {
public:
    // What one cell holds, as far as choosing a move needs it.
    struct Cell {
        StageGridCell grid;
        // A pet standing here: its moves left, its blasts left, its colour (1..6), the cells of its
        // blast pattern relative to its own and the damage it does to the cell's enemy estimated
        // without the critical roll.
        bool pet = false;
        int petMoves = 0;
        int petBlasts = 0;
        int petType = 0;
        float petAttack = 0;
        std::vector<CellVec2> pattern;
        // An enemy or a boss part: its hit points left, moves until it attacks, its defence and
        // type for the damage estimate.
        bool enemy = false;
        bool boss = false;
        int hp = 0;
        int cooldown = 0;
        int defence = 0;
        std::string enemyType;
    };
    using Cells = std::array<Cell, 81>;

    // What a move does at once.
    struct Effect {
        int gems = 0;                     // colour gems collected by runs or blasts
        std::array<int, 7> gemsByType{};  // the same by pet colour (index 1..6)
        int summons = 0;                  // team pets the runs summon
        int summonLevels = 0;             // their summon levels added up
        int sludge = 0;                   // sludge pieces broken
        int bricks = 0;                   // brick hits
        double brickWorth = 0;            // the same, higher the nearer the top (refills come from there)
        int shieldsOnSludge = 0;          // obstacle hits on cells with sludge beneath
        int otherObstacles = 0;           // snow, ice, jails, burnt gems, tombstones freed or hit
        int enemyDamage = 0;              // hit points taken from enemies
        int enemiesKilled = 0;
        double urgentDamage = 0;  // damage on enemies about to attack, weighted by how soon
        int bossDamage = 0;
        int petsTriggered = 0;  // other pets a blast sets off
        double worth = 0;       // all of it weighed for the stage's objective
    };

    // Reads the board as it waits for the player.
    explicit BoardStrategy(const StageMap& board);
    // A board given as cells (tests): `objective` as the stage's, `team` the pet colours (1..6) the
    // pet team holds.
    BoardStrategy(const Cells& cells, int objective, std::array<bool, 7> team);

    const Cells& cells() const { return cells_; }

    // The swaps that line up three, and the walks of every pet that can walk (one per end cell).
    std::vector<BotMove> candidates() const;
    Effect evaluate(const BotMove& move) const;
    // The candidate of most worth (ties: the first); invalid when there is none.
    BotMove choose() const;

    // The objective groups the weights tell apart.
    enum class Aim { Score, Sludge, Enemies, Boss };
    Aim aim() const { return aim_; }

private:
    Effect evaluateSwap(const CellVec2& a, const CellVec2& b) const;
    Effect evaluateWalk(const std::vector<CellVec2>& path) const;
    std::vector<std::vector<CellVec2>> walksOf(const CellVec2& pet) const;
    void weigh(Effect& e) const;
    // Runs on the grid after a move; adds gems, summons, and what stands beside them.
    void collectRuns(const Cells& after, Effect& e) const;
    void hitCell(const Cells& after, const CellVec2& target, const Cell& attacker, Effect& e,
                 std::vector<bool>& hit) const;

    Cells cells_;
    Aim aim_ = Aim::Score;
    std::array<bool, 7> team_{};
    bool bossHitByMatching_ = false;
    std::array<int, 7> spiritLeft_{};  // gems of a colour still needed to fill its spirit bar (0: unknown)
};

}  // namespace gftest
