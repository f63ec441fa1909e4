/*
 * Picks a move for a waiting board by trying each candidate on a copy of its cells and comparing
 * what the immediate results are worth. A constructor fills cells_ and the stage facts (aim, team
 * colours, missing spirit), and no later call changes them, so a strategy describes one moment and
 * a new one is needed once the board moves on. choose takes the swaps and walks from candidates
 * and passes them to evaluate, which exchanges cells in a copy, lets collectRuns and hitCell add
 * to an Effect, and has weigh turn the counts into worth.
 */
#include "game/BoardStrategy.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "board/BlastEffect.h"
#include "board/GridCellNode.h"
#include "board/MoveFinder.h"
#include "board/StageBoss.h"
#include "board/StageEnemy.h"
#include "board/StageMap.h"
#include "board/StagePet.h"
#include "data/EnemyMember.h"
#include "data/PetBox.h"
#include "data/PetMember.h"
#include "data/TypeFactorMap.h"
#include "stage/StageScreen.h"

namespace gftest {

namespace {

constexpr int kSize = CellVec2::kBoardSize;
// Longer walks are rarely better and multiply the candidates.
constexpr int kMaxWalkSteps = 4;

// Index of a cell in the 81-entry arrays, column by column: on a board of size 9, (2, 3) becomes 2
// * 9 + 3 = 21, and 21 / 9 and 21 % 9 give it back. Nothing is checked here, so an off-board cell
// has to be ruled out before the call.
size_t at(const CellVec2& c) {
    return static_cast<size_t>(c.x * kSize + c.y);
}

// The order of these directions decides which of several equally short walks walksOf keeps and in
// what order candidates come, so changing it can change which move wins a tie.
const CellVec2 kSteps[] = {CellVec2(1, 0), CellVec2(0, 1), CellVec2(-1, 0), CellVec2(0, -1)};

// Objective codes of the stage descriptions.
BoardStrategy::Aim aimOf(int objective, bool bossStage) {
    // Codes not listed fall back to Score, as does code 0 on a stage without a boss.
    switch (objective) {
        case 1:
        case 10:
            return BoardStrategy::Aim::Sludge;
        case 2:  // the villain is freed when the boss of the stage falls
        case 11:
            return BoardStrategy::Aim::Boss;
        case 12:
            return BoardStrategy::Aim::Enemies;
        case 0:
            return bossStage ? BoardStrategy::Aim::Boss : BoardStrategy::Aim::Score;
        default:
            return BoardStrategy::Aim::Score;
    }
}

// The board's own plain-gem test for runs: a colour gem, not burnt, no pet (a jailed one counts).
bool plain(const BoardStrategy::Cell& c) {
    // Both pet marks are tested because they can differ: the StageMap constructor sets Cell::pet
    // only when the piece and its record exist, while the grid's own flag is copied regardless.
    return c.grid.isColorGem() && !c.grid.isBurnt() && !c.pet && !c.grid.isPet();
}

// What a swap or a pet step exchanges between two cells; obstacles and levels stay where they are.
void exchange(BoardStrategy::Cell& a, BoardStrategy::Cell& b) {
    // b is filled from this copy after a has been overwritten. Jail and sludge are not among the
    // fields exchanged, so a gem moved onto a sludge cell counts for that sludge when it is
    // matched there.
    BoardStrategy::Cell old = a;
    a.grid.setItemId(b.grid.getItemId());
    a.grid.setBurnt(b.grid.isBurnt());
    a.grid.setPet(b.grid.isPet());
    a.grid.setEnemy(b.grid.isEnemy());
    a.grid.setSwappableEnemy(b.grid.isSwappableEnemy());
    b.grid.setItemId(old.grid.getItemId());
    b.grid.setBurnt(old.grid.isBurnt());
    b.grid.setPet(old.grid.isPet());
    b.grid.setEnemy(old.grid.isEnemy());
    b.grid.setSwappableEnemy(old.grid.isSwappableEnemy());
    auto moveUnit = [](BoardStrategy::Cell& to, const BoardStrategy::Cell& from) {
        to.pet = from.pet;
        to.petMoves = from.petMoves;
        to.petBlasts = from.petBlasts;
        to.petType = from.petType;
        to.petAttack = from.petAttack;
        to.pattern = from.pattern;
        to.enemy = from.enemy;
        to.boss = from.boss;
        to.hp = from.hp;
        to.cooldown = from.cooldown;
        to.defence = from.defence;
        to.enemyType = from.enemyType;
    };
    // a takes the unit while b still holds it, then b takes a's former one from old. The other
    // order would leave the same unit in both cells.
    moveUnit(a, b);
    moveUnit(b, old);
}

// A pet may step onto a gem or a swappable enemy that is not jailed (and onto no other pet).
bool walkable(const BoardStrategy::Cell& c) {
    if (c.pet || c.grid.isPet() || c.grid.isJailed())
        return false;
    return c.grid.isGem() || c.grid.isSwappableEnemy();
}

}  // namespace

// With no StageMap to ask for a boss, objective 0 is weighed as Score here; the Boss aim needs 2
// or 11. bossHitByMatching_ stays false and spiritLeft_ all zero, so runs do no boss damage and
// weigh adds no spirit.
BoardStrategy::BoardStrategy(const Cells& cells, int objective, std::array<bool, 7> team)
    : cells_(cells), aim_(aimOf(objective, false)), team_(team) {}

BoardStrategy::BoardStrategy(const StageMap& board) {
    const LevelZone::StageInfo& info = board.getStageInfo();
    aim_ = aimOf(info.objective, board.getStageBoss() != nullptr);
    PetBox* box = PetBox::getInstance();
    // Entry 0 stays unused so that a pet type from 1 to 6 is its own index.
    for (int t = 1; t <= 6; ++t)
        team_[static_cast<size_t>(t)] = box->hasTypeInTeam(static_cast<PetType>(t));
    if (StageBoss* boss = board.getStageBoss()) {
        // A boss without an enemy record gets id 0, which is none of the kinds below, so runs then
        // add no boss damage.
        const unsigned id = boss->getEnemy() != nullptr ? boss->getEnemy()->getEnemyMasterMember().ID : 0;
        // The boss kinds that runs beside them hit.
        bossHitByMatching_ = id == 10803 || id == 10819 || id == 10824 || id == 10846;
    }
    // When the delegate is not a StageScreen the cast gives null and spiritLeft_ keeps its zeros,
    // which weigh skips.
    if (const auto* screen = dynamic_cast<const StageScreen*>(board.getDelegate())) {
        const std::array<uint16_t, 7>& spirit = screen->getSpiritCounters();
        for (const PetMember& pet : box->getTeamArrForStage()) {
            const int t = static_cast<int>(pet.getType());
            if (pet.isValid() && t >= 1 && t <= 6) {
                // Gems still missing from the bar: a SpiritCost of 2 makes 24, and a counter of 20
                // leaves 4. The counters hold type 1 in entry 0, hence t - 1 below. A full bar
                // still gives 1, because 0 stands for unknown.
                const int full = static_cast<int>(pet.master.SpiritCost) * 12;
                spiritLeft_[static_cast<size_t>(t)] =
                    std::max(1, full - static_cast<int>(spirit[static_cast<size_t>(t - 1)]));
            }
        }
    }
    for (int x = 0; x < kSize; ++x) {
        for (int y = 0; y < kSize; ++y) {
            const GridCellNode* node = board.getGridCell(x, y);
            // A missing node leaves the default Cell in place, with no pet and no enemy.
            if (node == nullptr)
                continue;
            Cell& c = cells_[at(CellVec2(x, y))];
            c.grid = *node;
            // The pet is recorded only when flag, piece and record all exist. Otherwise just the
            // grid flag remains, and candidates offers no walks for the cell.
            if (node->isPet() && node->getStagePet() != nullptr && node->getStagePet()->getPet() != nullptr) {
                StagePet* pet = node->getStagePet();
                PetMember record = *pet->getPet();
                c.pet = true;
                c.petMoves = record.currentMove;
                c.petBlasts = record.currentBlast;
                c.petType = static_cast<int>(record.getType());
                c.petAttack = record.getAttackAtCurrentCardLevelWithMultiplier();
                for (const BlastEffect* effect : pet->getBlastArr()) {
                    if (effect != nullptr)
                        c.pattern.push_back(CellVec2(effect->getBlast().X, effect->getBlast().Y));
                }
            }
            if (node->isEnemy() && node->getStageEnemy() != nullptr &&
                node->getStageEnemy()->getEnemy() != nullptr) {
                const EnemyMember* enemy = node->getStageEnemy()->getEnemy();
                c.enemy = true;
                c.boss = node->isBossCell();
                c.hp = enemy->getCurrentHp();
                c.cooldown = enemy->cooldownCounter;
                c.defence = enemy->getTierDefence();
                c.enemyType = enemy->getEnemyMasterMember().Type;
            }
        }
    }
}

// ---------------------------------------------------------------- moves

std::vector<std::vector<CellVec2>> BoardStrategy::walksOf(const CellVec2& start) const {
    const Cell& pet = cells_[at(start)];
    // A pet with 6 moves left is tried for 4 steps, one with 2 for 2. A pet with none left gets no
    // walks at all.
    const int steps = std::min(kMaxWalkSteps, pet.petMoves);
    std::vector<std::vector<CellVec2>> walks;
    if (steps < 1 || pet.grid.isBurnt() || pet.grid.isJailed())
        return walks;
    // Breadth first: the first path to reach a cell is a shortest one, and the one kept.
    std::array<bool, 81> seen{};
    // Marking the start keeps walks from coming back to it. As every path begins with it, each
    // returned walk has at least two cells.
    seen[at(start)] = true;
    std::vector<std::vector<CellVec2>> frontier{{start}};
    for (int s = 0; s < steps && !frontier.empty(); ++s) {
        std::vector<std::vector<CellVec2>> next;
        for (const std::vector<CellVec2>& path : frontier) {
            for (const CellVec2& d : kSteps) {
                const CellVec2 to = path.back() + d;
                // isValid has to come first, since at would turn an off-board cell into a wrong
                // index. Walkability is read from the board before the walk; that holds because
                // seen bars a return to the cells whose contents the pet has shifted.
                if (!to.isValid() || seen[at(to)] || !walkable(cells_[at(to)]))
                    continue;
                seen[at(to)] = true;
                std::vector<CellVec2> longer = path;
                longer.push_back(to);
                // Each stop on the way is a walk of its own; the same path also goes into next, to
                // be lengthened in the following round.
                walks.push_back(longer);
                next.push_back(std::move(longer));
            }
        }
        frontier = std::move(next);
    }
    return walks;
}

std::vector<BotMove> BoardStrategy::candidates() const {
    std::vector<BotMove> moves;
    MoveFinder finder;
    for (int x = 0; x < kSize; ++x) {
        for (int y = 0; y < kSize; ++y)
            finder.setGridCell(x, y, cells_[at(CellVec2(x, y))].grid);
    }
    finder.findPossibleMove();
    // A swap is the same move from either side, so both orders count as listed.
    auto listed = [&moves](const CellVec2& a, const CellVec2& b) {
        return std::any_of(moves.begin(), moves.end(), [&](const BotMove& m) {
            return m.kind == BotMove::Kind::Swap &&
                   ((m.cells[0] == a && m.cells[1] == b) || (m.cells[0] == b && m.cells[1] == a));
        });
    };
    for (const MoveFinder::Move& found : finder.getPossibleMoveList()) {
        if (found.size() != 3)
            continue;
        // The moving cell is the first; its partner is the neighbour that completes the line.
        for (const CellVec2& d : kSteps) {
            const CellVec2 to = found[0] + d;
            if (!to.isValid() || to == found[1] || to == found[2])
                continue;
            // If (3, 4) is to join (4, 5) and (5, 5), its neighbour (3, 5) completes the row x 3
            // to 5 at y 5, so the swap is (3, 4) with (3, 5). Sorting first lets the same test
            // accept a partner in the middle or at either end.
            std::array<CellVec2, 3> line{to, found[1], found[2]};
            std::sort(line.begin(), line.end());
            const bool row = line[0].y == line[2].y && line[1].y == line[0].y && line[2].x - line[0].x == 2;
            const bool column =
                line[0].x == line[2].x && line[1].x == line[0].x && line[2].y - line[0].y == 2;
            if ((row || column) && !listed(found[0], to) && !cells_[at(found[0])].pet)
                moves.push_back(BotMove::swap(found[0], to));
        }
    }
    // Walks are added after the swaps, so in choose a swap wins a tie against a walk.
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (cells_[at(CellVec2(x, y))].pet) {
                for (std::vector<CellVec2>& path : walksOf(CellVec2(x, y)))
                    moves.push_back(BotMove::walk(std::move(path)));
            }
        }
    }
    return moves;
}

// ---------------------------------------------------------------- effects

void BoardStrategy::hitCell(const Cells& after, const CellVec2& target, const Cell& attacker, Effect& e,
                            std::vector<bool>& hit) const {
    // A cell takes at most one hit per list: the first one marks it, even when it changes nothing.
    // The tests below go from gems through bricks and other obstacles to units, and the first kind
    // that fits ends the call.
    if (!target.isValid() || hit[at(target)])
        return;
    hit[at(target)] = true;
    const Cell& c = after[at(target)];
    const StageGridCell& g = c.grid;
    const bool byPet = attacker.pet;
    auto damageTo = [&](const Cell& enemy) {
        // A run takes one hit point, whatever the defence.
        if (!byPet)
            return 1;
        // The pet's attack less the enemy's defence plus the type factor, at least 1; the
        // critical roll is the game's to draw.
        const float factor =
            TypeFactorMap::getInstance()->getValue(std::to_string(attacker.petType), enemy.enemyType);
        // Attack 12.6 against defence 4 leaves 8.6, floored to 8; a factor of 1.5 makes 9.5,
        // floored to 9. Rounding down twice matters: in one step it would be 10.1 and so 10.
        const int damage = static_cast<int>(
            std::floor(std::floor(attacker.petAttack - static_cast<float>(enemy.defence)) + factor));
        return std::max(1, damage);
    };
    // collectRuns counts the gems of a run itself and passes on no unburnt colour gem beside it,
    // so gems are added here for pet blasts alone. A pet caught in the blast counts as triggered,
    // but its own blast is not followed.
    if (g.isColorGem()) {
        if (g.isJailed()) {
            ++e.otherObstacles;
        } else if (g.isBurnt()) {
            ++e.otherObstacles;
        } else if (c.pet || g.isPet()) {
            if (byPet)
                ++e.petsTriggered;
        } else if (byPet) {
            ++e.gems;
            const int t = static_cast<int>(g.getGemType());
            if (t >= 1 && t <= 6)
                ++e.gemsByType[static_cast<size_t>(t)];
        }
        if (byPet && !g.isJailed() && !g.isBurnt() && g.getSludgeLv() > 0)
            ++e.sludge;
        return;
    }
    if (g.isBrick()) {
        // A colour brick breaks only for a run of its colour; any pet blast breaks it.
        if (byPet || !g.isColorBrick()) {
            ++e.bricks;
            // On nine rows a brick at y 0 is worth 1 + 0.25 * 8 = 3, one at y 8 just 1.
            e.brickWorth += 1.0 + 0.25 * (kSize - 1 - target.y);
            if (g.getSludgeLv() > 0)
                ++e.shieldsOnSludge;
        }
        return;
    }
    if (g.isSnow() || g.isIce() || g.isTombstone()) {
        if (byPet || !g.isTombstone()) {
            ++e.otherObstacles;
            if (g.getSludgeLv() > 0)
                ++e.shieldsOnSludge;
        }
        return;
    }
    if (c.enemy && c.boss) {
        if (byPet || bossHitByMatching_)
            e.bossDamage += damageTo(c);
        return;
    }
    if (c.enemy) {
        // Damage beyond the remaining hit points is not counted: 9 against 5 left gives 5 and a
        // kill. Boss damage above has no such cap.
        const int damage = std::min(damageTo(c), std::max(0, c.hp));
        e.enemyDamage += damage;
        if (damage >= c.hp && c.hp > 0)
            ++e.enemiesKilled;
        // An enemy about to attack throws obstacles or hurts pets next turn.
        e.urgentDamage += damage * (c.cooldown <= 1 ? 2.0 : c.cooldown <= 2 ? 1.0 : 0.3);
        if (byPet && g.getSludgeLv() > 0)
            ++e.sludge;
        return;
    }
    if (byPet && g.isSpecialGem())
        ++e.gems;
    if (byPet && (g.isGap() || g.isSpecialGem()) && g.getSludgeLv() > 0)
        ++e.sludge;
}

// Three passes: measure the run through each cell, group touching runs for summons, then count
// gems and hit what stands beside them. matched is complete before anything is counted, so a gem
// in both a row and a column is collected once.
void BoardStrategy::collectRuns(const Cells& after, Effect& e) const {
    // Runs of three or more plain gems of one colour, as the board finds them.
    std::array<int, 81> hRun{}, vRun{};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const Cell& c = after[at(CellVec2(x, y))];
            if (!plain(c))
                continue;
            const uint16_t id = c.grid.getItemId();
            auto length = [&](const CellVec2& d) {
                int n = 1;
                for (int dir : {-1, 1}) {
                    for (CellVec2 p = CellVec2(x, y) + CellVec2(d.x * dir, d.y * dir); p.isValid();
                         p = p + CellVec2(d.x * dir, d.y * dir)) {
                        const Cell& o = after[at(p)];
                        if (!plain(o) || o.grid.getItemId() != id)
                            break;
                        ++n;
                    }
                }
                return n;
            };
            const int h = length(CellVec2(1, 0)), v = length(CellVec2(0, 1));
            // Each gem stores the full length of its run, so all four gems of a four hold 4.
            // Shorter runs become 0, which lets the later passes test for > 0.
            hRun[at(CellVec2(x, y))] = h >= 3 ? h : 0;
            vRun[at(CellVec2(x, y))] = v >= 3 ? v : 0;
        }
    }
    std::vector<bool> matched(81, false);
    for (size_t i = 0; i < 81; ++i)
        matched[i] = hRun[i] > 0 || vRun[i] > 0;

    // Summons: one per group of touching matched cells of one colour whose longest run is four or
    // more, or whose runs cross.
    std::vector<bool> grouped(81, false);
    for (size_t i = 0; i < 81; ++i) {
        if (!matched[i] || grouped[i])
            continue;
        const uint16_t id = after[i].grid.getItemId();
        int longest = 0;
        bool crossing = false;
        // Flood fill with its own stack. Cells are marked when pushed, so none is queued twice,
        // and the colour is compared because touching runs of different colours summon separately.
        std::vector<size_t> stack{i};
        grouped[i] = true;
        while (!stack.empty()) {
            const size_t k = stack.back();
            stack.pop_back();
            longest = std::max({longest, hRun[k], vRun[k]});
            crossing = crossing || (hRun[k] > 0 && vRun[k] > 0);
            const CellVec2 p(static_cast<int>(k) / kSize, static_cast<int>(k) % kSize);
            for (const CellVec2& d : kSteps) {
                const CellVec2 q = p + d;
                if (q.isValid() && matched[at(q)] && !grouped[at(q)] && after[at(q)].grid.getItemId() == id) {
                    grouped[at(q)] = true;
                    stack.push_back(at(q));
                }
            }
        }
        // A straight four gives level 1, crossing runs of three or four give 2, and a longest run
        // of five gives 3 whether or not runs cross. A straight three gives 0 and summons nothing.
        const int level = crossing ? (longest == 5 ? 3 : 2) : longest >= 5 ? 3 : longest == 4 ? 1 : 0;
        const int type = static_cast<int>(after[i].grid.getGemType());
        if (level > 0 && type >= 1 && type <= 6 && team_[static_cast<size_t>(type)]) {
            ++e.summons;
            e.summonLevels += level;
        }
    }

    Cell matcher;  // no pet: a hit by matching
    // One hit list serves all runs, so an obstacle touching two matched gems is hit once.
    std::vector<bool> hit(81, false);
    for (size_t i = 0; i < 81; ++i) {
        if (!matched[i])
            continue;
        const Cell& c = after[i];
        const CellVec2 p(static_cast<int>(i) / kSize, static_cast<int>(i) % kSize);
        hit[i] = true;
        // A jailed gem helps to make the run but is not collected: it counts as an obstacle hit,
        // and the continue also leaves out its sludge and its neighbours.
        if (c.grid.isJailed()) {
            ++e.otherObstacles;
            continue;
        }
        ++e.gems;
        const int t = static_cast<int>(c.grid.getGemType());
        if (t >= 1 && t <= 6)
            ++e.gemsByType[static_cast<size_t>(t)];
        if (c.grid.getSludgeLv() > 0)
            ++e.sludge;
        for (const CellVec2& d : kSteps) {
            const CellVec2 q = p + d;
            if (!q.isValid() || matched[at(q)])
                continue;
            const Cell& n = after[at(q)];
            if (n.grid.isBrick() && n.grid.isColorBrick() && n.grid.getBrickType() != c.grid.getGemType())
                continue;
            // Gems beside a run are not hit; obstacles, units and burnt gems are.
            if (n.grid.isColorGem() && !n.grid.isBurnt())
                continue;
            hitCell(after, q, matcher, e, hit);
        }
    }
}

BoardStrategy::Effect BoardStrategy::evaluateSwap(const CellVec2& a, const CellVec2& b) const {
    Effect e;
    if (!a.isValid() || !b.isValid())
        return e;
    Cells after = cells_;
    exchange(after[at(a)], after[at(b)]);
    collectRuns(after, e);
    weigh(e);
    return e;
}

BoardStrategy::Effect BoardStrategy::evaluateWalk(const std::vector<CellVec2>& path) const {
    Effect e;
    if (path.size() < 2)
        return e;
    Cells after = cells_;
    // Step by step, the pet moves on and each gem it passes falls back one cell. For a path A, B,
    // C the pet ends on C, B's gem on A and C's gem on B.
    for (size_t i = 1; i < path.size(); ++i)
        exchange(after[at(path[i - 1])], after[at(path[i])]);
    const CellVec2 end = path.back();
    const Cell pet = after[at(end)];
    // The gems the walk shifted may line up; then the pet blasts where it stands.
    collectRuns(after, e);
    std::vector<bool> hit(81, false);
    // Marked beforehand so that a pattern containing the offset (0, 0) does not make the pet hit
    // itself.
    hit[at(end)] = true;
    for (const CellVec2& offset : pet.pattern)
        hitCell(after, end + offset, pet, e, hit);
    // A pet with a second blast blasts again later.
    if (pet.petBlasts > 1)
        e.gems += 2;
    weigh(e);
    return e;
}

BoardStrategy::Effect BoardStrategy::evaluate(const BotMove& move) const {
    // An invalid move gets an empty Effect with worth 0.
    if (!move.isValid())
        return Effect();
    if (move.kind == BotMove::Kind::Swap)
        return evaluateSwap(move.cells[0], move.cells[1]);
    return evaluateWalk(move.cells);
}

void BoardStrategy::weigh(Effect& e) const {
    double w = 0;
    // Spirit: gems towards a nearly full bar summon a pet in the coming enemy turn.
    double spirit = 0;
    for (int t = 1; t <= 6; ++t) {
        const int left = spiritLeft_[static_cast<size_t>(t)];
        const int got = e.gemsByType[static_cast<size_t>(t)];
        // A bar counts once when it fills, however many gems are over: with 4 missing, 5 collected
        // gems still add 1.
        if (left > 0 && got >= left)
            spirit += 1;
    }
    switch (aim_) {
        case Aim::Score:
            // A run of four in a team colour is worth 4 + 8 + 3 = 15 here, a plain three just 3.
            // No term in any of these sums is negative, which the starting value in choose relies
            // on.
            w = e.gems * 1.0 + e.summons * 8 + e.summonLevels * 3 + e.bricks * 1.5 + e.otherObstacles * 0.5 +
                e.petsTriggered * 3 + spirit * 5 + e.enemyDamage * 1.0;
            break;
        case Aim::Sludge:
            // A run of three over one sludge piece makes 12 + 1.5 = 13.5 and so beats a summoning
            // four without sludge at 2 + 7 + 3 = 12.
            w = e.sludge * 12 + e.shieldsOnSludge * 9 + e.gems * 0.5 + e.summons * 7 + e.summonLevels * 3 +
                e.brickWorth * 2 + e.otherObstacles * 1.0 + e.petsTriggered * 2 + spirit * 4 +
                e.enemyDamage * 1.0;
            break;
        case Aim::Enemies:
            // One point of damage makes 6 + 2 * 3 = 12 on an enemy at cooldown 1, but 6 + 0.3 * 3
            // = 6.9 on one at cooldown 5.
            w = e.enemyDamage * 6 + e.enemiesKilled * 12 + e.urgentDamage * 3 + e.gems * 0.5 + e.summons * 9 +
                e.summonLevels * 3 + e.brickWorth * 3 + e.otherObstacles * 1.5 + e.petsTriggered * 2 +
                spirit * 5 + e.bossDamage * 6;
            break;
        case Aim::Boss:
            w = e.bossDamage * 8 + e.enemyDamage * 2 + e.enemiesKilled * 3 + e.urgentDamage * 1.5 +
                e.gems * 0.5 + e.summons * 10 + e.summonLevels * 3 + e.brickWorth * 3 +
                e.otherObstacles * 1.5 + e.petsTriggered * 2 + spirit * 5;
            break;
    }
    e.worth = w;
}

BotMove BoardStrategy::choose() const {
    BotMove best;
    // Starting below zero lets a swap worth 0 still be chosen, so an invalid move comes back only
    // when no swap is listed and no walk is worth anything.
    double bestWorth = -1;
    for (const BotMove& move : candidates()) {
        const Effect e = evaluate(move);
        // A walk that does nothing is no move.
        if (move.kind == BotMove::Kind::Walk && e.worth <= 0)
            continue;
        if (e.worth > bestWorth) {
            bestWorth = e.worth;
            best = move;
            // Only the reported score is rounded, 13.5 to 14; candidates are compared by their
            // exact worth.
            best.score = static_cast<int>(std::lround(e.worth));
        }
    }
    return best;
}

}  // namespace gftest
