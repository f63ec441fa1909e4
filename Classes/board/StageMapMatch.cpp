/*
 * Finds runs of equal gems and turns them into score labels, gaps and pet summons. detectMatch
 * scans the board and merges overlapping finds into matchList_; processMatches works through that
 * list, hits the neighbours of matched cells, and only then creates the queued pets. Match scores
 * are put on hidden labels, while the total changes in addScore alone. boardMutex_ guards the
 * total and the friend pet list and is released before a delegate is told or pets are made.
 * Summons outside a match pick random free gems and go through the same summonQueue_.
 */
#include <algorithm>
#include <limits>

#include "board/BlastEffect.h"
#include "board/Gem.h"
#include "board/GridCellNode.h"
#include "board/ScoreSprite.h"
#include "board/StageBoss.h"
#include "board/StageMap.h"
#include "board/StageMapDelegate.h"
#include "board/StagePet.h"
#include "data/PetBox.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "utils/GFAudio.h"
#include "utils/PetUtils.h"

using namespace engine;

namespace {

// Score labels float over the pieces.
constexpr int kScoreZ = 10;

// A colour gem that is not burnt and carries no pet; a jailed one counts.
bool isPlainGem(const GridCellNode* cell) {
    return cell != nullptr && cell->isColorGem() && !cell->isBurnt() && !cell->isPet();
}

// Where a cell's piece stands: its pet, else its gem, else the cell.
Vec2 piecePosition(const GridCellNode* cell) {
    if (StagePet* pet = cell->getStagePet())
        return pet->getPosition();
    if (Gem* gem = cell->getGemSprite())
        return gem->getPosition();
    return cell->getPosition();
}

// Bosses that a match beside them hits.
bool isMatchHitBoss(uint16_t id) {
    return id == 10803 || id == 10819 || id == 10824 || id == 10846;
}

// Clamps before narrowing, as a plain cast would wrap: 70000 becomes 65535 here instead of 4464,
// and -5 becomes 0.
uint16_t saturate(long value) {
    return static_cast<uint16_t>(std::clamp<long>(value, 0, std::numeric_limits<uint16_t>::max()));
}

}  // namespace

// ---------------------------------------------------------------- detection

uint16_t StageMap::numOfLeftMatch(uint16_t x, uint16_t y) {
    GridCellNode* cell = getGridCell(x, y);
    if (!isPlainGem(cell))
        return 0;
    uint16_t count = 0;
    // The index is a signed int so that it can reach -1 and end the loop at the left edge. The
    // count leaves out the cell itself and stops at the first missing, burnt, pet-bearing or
    // differently coloured neighbour. The other three directions follow the same rule.
    for (int cx = x - 1; cx >= 0; --cx) {
        GridCellNode* other = getGridCell(cx, y);
        if (!isPlainGem(other) || other->getItemId() != cell->getItemId())
            break;
        ++count;
    }
    return count;
}

uint16_t StageMap::numOfRightMatch(uint16_t x, uint16_t y) {
    GridCellNode* cell = getGridCell(x, y);
    if (!isPlainGem(cell))
        return 0;
    uint16_t count = 0;
    for (int cx = x + 1; cx < kBoardSize; ++cx) {
        GridCellNode* other = getGridCell(cx, y);
        if (!isPlainGem(other) || other->getItemId() != cell->getItemId())
            break;
        ++count;
    }
    return count;
}

uint16_t StageMap::numOfTopMatch(uint16_t x, uint16_t y) {
    GridCellNode* cell = getGridCell(x, y);
    if (!isPlainGem(cell))
        return 0;
    uint16_t count = 0;
    for (int cy = y - 1; cy >= 0; --cy) {
        GridCellNode* other = getGridCell(x, cy);
        if (!isPlainGem(other) || other->getItemId() != cell->getItemId())
            break;
        ++count;
    }
    return count;
}

uint16_t StageMap::numOfDownMatch(uint16_t x, uint16_t y) {
    GridCellNode* cell = getGridCell(x, y);
    if (!isPlainGem(cell))
        return 0;
    uint16_t count = 0;
    for (int cy = y + 1; cy < kBoardSize; ++cy) {
        GridCellNode* other = getGridCell(x, cy);
        if (!isPlainGem(other) || other->getItemId() != cell->getItemId())
            break;
        ++count;
    }
    return count;
}

// Length of the whole row run through this cell: two equal gems to the left and one to the right
// give 2 + 1 + 1 = 4. A lone plain gem gives 1, and a cell that can't match gives 0.
uint16_t StageMap::numOfHorizontalMatch(uint16_t x, uint16_t y) {
    if (!isPlainGem(getGridCell(x, y)))
        return 0;
    return static_cast<uint16_t>(numOfLeftMatch(x, y) + numOfRightMatch(x, y) + 1);
}

uint16_t StageMap::numOfVerticalMatch(uint16_t x, uint16_t y) {
    if (!isPlainGem(getGridCell(x, y)))
        return 0;
    return static_cast<uint16_t>(numOfTopMatch(x, y) + numOfDownMatch(x, y) + 1);
}

// Builds the match as seen from this cell, which becomes its join point. With x at 4, one equal
// gem to the left and two to the right, the row span is 3 to 6. A direction with fewer than two
// equal neighbours sets no span; a corner or crossing cell can set both.
Match StageMap::findMatchForCell(uint16_t x, uint16_t y) {
    Match match;
    match.setJoinPoint(x, y);
    const int left = numOfLeftMatch(x, y);
    const int right = numOfRightMatch(x, y);
    if (left + right >= 2) {
        match.setHorizontalSpan(x - left, x + right);
        log("StageMap::findMatchForCell at x:%d, y:%d, match startX:%d, endX:%d", x, y, x - left, x + right);
    }
    const int top = numOfTopMatch(x, y);
    const int down = numOfDownMatch(x, y);
    if (top + down >= 2) {
        match.setVerticalSpan(y - top, y + down);
        log("StageMap::findMatchForCell at x:%d, y:%d, match startY:%d, endY:%d", x, y, y - top, y + down);
    }
    return match;
}

// Tests cells one by one, so a run of three is found from each of its cells, with a different join
// point each time, and addToMatchList folds these finds together.
bool StageMap::detectMatch() {
    logLine("StageMap::detectMatch");
    dumpGridCell();
    log("StageMap::detectMatch autoBlastPets.size: %ld", static_cast<long>(autoBlastPets_.size()));
    for (int y = 0; y < kBoardSize; ++y) {
        for (int x = 0; x < kBoardSize; ++x) {
            GridCellNode* cell = getGridCell(x, y);
            if (std::find(playablePlayerCells_.begin(), playablePlayerCells_.end(), cell) !=
                playablePlayerCells_.end())
                continue;
            const Match match = findMatchForCell(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
            if (match.isValid())
                addToMatchList(match);
        }
    }
    // Cleared only after the scan, since addToMatchList uses it to choose join points.
    movedGemsList_.clear();
    return !matchList_.empty();
}

// Merges a match into the first entry it intersects. The greater of the two stays, and between
// equals a match whose join point received a moved piece wins. That matters because a summoned pet
// appears at the join cell. Take a row run over columns 2 to 5 whose gem at 4 just moved: if its
// four finds compare equal, the entry joins at 2 first, switches to 4, and the find from 5 doesn't
// replace it.
void StageMap::addToMatchList(Match match) {
    auto logMatch = [](const char* text, const Match& m) {
        log("StageMap::addToMatchList %s joint: x%d, y:%d, match startX:%d, endX:%d, startY:%d, endY:%d",
            text, m.getJoinX(), m.getJoinY(), m.getStartX(), m.getEndX(), m.getStartY(), m.getEndY());
    };
    if (matchList_.empty()) {
        matchList_.push_back(match);
        logMatch("matchList.empty() matchList.push_back(match)", match);
        return;
    }
    for (Match& entry : matchList_) {
        if (!entry.isIntersect(match))
            continue;
        const CellVec2 join(match.getJoinX(), match.getJoinY());
        const bool joinMoved =
            std::find(movedGemsList_.begin(), movedGemsList_.end(), join) != movedGemsList_.end();
        if (entry < match || (entry == match && joinMoved))
            entry = match;
        logMatch("isIntersect", match);
        return;
    }
    matchList_.push_back(match);
    logMatch("does not interact", match);
}

// ---------------------------------------------------------------- processing

void StageMap::processMatches() {
    logLine("StageMap::processMatches()");
    playablePlayerCells_.clear();
    bool had3 = false, had4 = false, had5 = false;
    // The loop runs over a copy, so a change to matchList_ during the calls below can't break the
    // iteration.
    const std::vector<Match> matches = matchList_;
    for (const Match& match : matches) {
        const uint16_t length =
            match.isHorizontallyMatch() ? match.getHorizontalMatchLength() : match.getVerticalMatchLength();
        if (match.isDoubleMatch())
            processDoubleMatch(match);
        else if (length == 3)
            processMatch3(match);
        else if (length == 4)
            processMatch4(match);
        else
            processMatch5(match);
        GFAudio::playSound("gemmatch.mp3");
        had3 = had3 || length == 3;
        had4 = had4 || length == 4;
        had5 = had5 || length == 5;
    }
    matchList_.clear();
    if (!summonQueue_.empty())
        summonPets();
    if (!isMatchesInShadowPath())
        clearShadowPetPath();
    afterGemsProcess();
    // At most one event goes out per call, and the shortest run decides: a 3 and a 5 processed
    // together send only the event for 3.
    const char* event = had3 ? kGemMatch3Event : had4 ? kGemMatch4Event : had5 ? kGemMatch5Event : nullptr;
    if (event != nullptr)
        Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(event);
}

namespace {

// The cells of a straight run in processing order: left to right, or bottom to top.
std::vector<CellVec2> runCells(const Match& match) {
    std::vector<CellVec2> cells;
    if (match.isHorizontallyMatch()) {
        for (int x = match.getStartX(); x <= match.getEndX(); ++x)
            cells.emplace_back(x, match.getJoinY());
    } else {
        for (int y = match.getEndY(); y >= match.getStartY(); --y)
            cells.emplace_back(match.getJoinX(), y);
    }
    return cells;
}

}  // namespace

void StageMap::processMatch3(const Match& match) {
    for (const CellVec2& cell : runCells(match))
        processMatchGems(cell.x, cell.y, Match3, true);
}

// The join cell is scored like the others but queues no gap, because a pet is to take its place.
// If no pet can be made, summonPets queues the gap instead.
void StageMap::processMatch4(const Match& match) {
    const CellVec2 join(match.getJoinX(), match.getJoinY());
    for (const CellVec2& cell : runCells(match))
        processMatchGems(cell.x, cell.y, Match4, cell != join);
    queueSummon(join, 1);
}

void StageMap::processMatch5(const Match& match) {
    const CellVec2 join(match.getJoinX(), match.getJoinY());
    for (const CellVec2& cell : runCells(match))
        processMatchGems(cell.x, cell.y, Match5, cell != join);
    queueSummon(join, 3);
}

// Walks the column from bottom to top and inserts the whole row at the join height, so the join
// cell is handled once. For a row 2 to 4, a column 3 to 5 and the join at (2,3) the order is
// (2,5), (2,4), (2,3), (3,3), (4,3).
void StageMap::processDoubleMatch(const Match& match) {
    const CellVec2 join(match.getJoinX(), match.getJoinY());
    for (int y = match.getEndY(); y >= match.getStartY(); --y) {
        if (y == join.y) {
            for (int x = match.getStartX(); x <= match.getEndX(); ++x)
                processMatchGems(x, y, MatchDouble, x != join.x);
        } else {
            processMatchGems(join.x, y, MatchDouble, true);
        }
    }
    queueSummon(join, match.getMaximunMatchLength() == 5 ? 3 : 2);
}

void StageMap::queueSummon(const CellVec2& join, uint16_t level) {
    GridCellNode* cell = cellAt(join);
    if (cell == nullptr)
        return;
    SummonPet request;
    request.type = cell->getGemType();
    request.summonLevel = level;
    request.position = piecePosition(cell);
    request.cell = join;
    summonQueue_.push_back(request);
}

// A cell holds one label at a time, so a second call keeps the score of the first. Nothing is
// added to the total here.
void StageMap::giveScoreLabel(GridCellNode* cell, uint16_t score, const Vec2& at) {
    if (cell->getScoreSprite() != nullptr)
        return;
    ScoreSprite* label = ScoreSprite::create(cell->getItemId(), score);
    if (label == nullptr)
        return;
    label->setVisible(false);
    label->setPosition(at);
    addChild(label, kScoreZ);
    cell->setScoreSprite(label);
}

// Handles one matched cell. A jailed gem gives no score, opens no gap and leaves its neighbours
// alone; it is only passed on to addPlayablePlayerCell. addGap is false where a pet is to take the
// cell.
void StageMap::processMatchGems(uint16_t x, uint16_t y, MatchType type, bool addGap) {
    GridCellNode* cell = getGridCell(x, y);
    if (cell == nullptr)
        return;
    if (!cell->isJailed()) {
        const bool scored = cell->isColorGem() || cell->isGoldCoinGem() || cell->isSilverCoinGem();
        const uint16_t score = getMatchScore(scored && cell->isPet() ? MatchPet : type);
        if (scored) {
            if (cell->isColorGem() && delegate_ != nullptr)
                delegate_->onGemCollected(PetUtils::getPetTypeFromGemId(cell->getItemId()));
            giveScoreLabel(cell, score, piecePosition(cell));
        }
        if (addGap)
            gapQueue_.push_back(CellVec2(x, y));
        processObjectAroundCell(x, y);
    }
    log("StageMap::processMatchGems x:%d, y:%d", x, y);
    addPlayablePlayerCell(cell);
}

// Carries the hit of one matched cell to the cells above, below, left and right. Bricks and snow
// queue a gap here, once per cell; ice, burnt gems, enemies and bosses are merely passed to
// addPlayablePlayerCell.
void StageMap::processObjectAroundCell(uint16_t x, uint16_t y) {
    GridCellNode* matched = getGridCell(x, y);
    if (matched == nullptr)
        return;
    const PetType colour = matched->getGemType();
    std::vector<CellVec2> neighbours;
    if (y > 0)
        neighbours.emplace_back(x, y - 1);
    if (y < kBoardSize - 1)
        neighbours.emplace_back(x, y + 1);
    if (x > 0)
        neighbours.emplace_back(x - 1, y);
    if (x < kBoardSize - 1)
        neighbours.emplace_back(x + 1, y);

    bool waitForBreak = false;
    for (const CellVec2& at : neighbours) {
        GridCellNode* n = cellAt(at);
        if (n == nullptr)
            continue;
        // A colour brick reacts only to a match of its own colour; other bricks react to any.
        if (n->isColorBrick() && n->getBrickType() != colour)
            continue;
        if (n->isBrick()) {
            // Two matched gems beside one brick give it one hit, so it counts once.
            if (addPlayablePlayerCell(n)) {
                if (n->isColorBrick())
                    GFAudio::playSound("brickbreak.mp3");  // colour bricks never count
                else
                    deductBrickCount();
                gapQueue_.push_back(at);
            }
            // Set even when another gem hit this brick first, so the fall waits in that case too.
            waitForBreak = true;
        } else if (n->isSnow()) {
            if (addPlayablePlayerCell(n)) {
                deductSnowCount();
                gapQueue_.push_back(at);
            }
            waitForBreak = true;
        } else if (n->isIce() || n->isBurnt()) {
            addPlayablePlayerCell(n);
            waitForBreak = true;
        } else if (n->isBossCell()) {
            const EnemyMember* boss = stageBoss_ != nullptr ? stageBoss_->getEnemy() : nullptr;
            if (boss != nullptr && isMatchHitBoss(boss->getEnemyID())) {
                addPlayablePlayerCell(n);
                waitForBreak = true;
            }
        } else if (n->isEnemy()) {
            addPlayablePlayerCell(n);
        }
    }
    // A delay already set is left as it is, so several hits in one round don't add up.
    if (waitForBreak && fallDelay_ == 0)
        fallDelay_ = 0.3f;
}

// ---------------------------------------------------------------- scores

uint16_t StageMap::getMatchScore(MatchType type) {
    long base = 0;
    switch (type) {
        case Match3:
            base = 10;
            break;
        case Match4:
            base = 20;
            break;
        case Match5:
            base = 50;
            break;
        case MatchDouble:
            base = 30;
            break;
        case MatchBlast:
            base = 10;
            break;
        case MatchPet:
            return 300;
        default:
            return 0;
    }
    // Later cascades pay more: a Match4 cell with cascadeCount_ at 2 gives 20 * 3 = 60. The
    // product is formed as a long and then capped, so 50 * 1400 gives 65535. MatchPet has returned
    // by now and isn't multiplied.
    return saturate(base * (static_cast<long>(cascadeCount_) + 1));
}

void StageMap::addScore(uint16_t amount) {
    uint16_t now = 0;
    {
        std::lock_guard<std::mutex> lock(boardMutex_);
        // Added up as a long and capped, so a full score stays at 65535 instead of wrapping to a
        // small number.
        score_ = saturate(static_cast<long>(score_) + amount);
        now = score_;
    }
    // Called with the copied value after the lock is released: a delegate that asks for getScore
    // would otherwise block on the same std::mutex.
    if (delegate_ != nullptr)
        delegate_->onScoreUpdate(now);
}

void StageMap::onGridCellNodeShowScore(int score) {
    addScore(saturate(score));
}

uint16_t StageMap::getScore() const {
    std::lock_guard<std::mutex> lock(boardMutex_);
    return score_;
}

// ---------------------------------------------------------------- summons

void StageMap::summonPets() {
    while (!summonQueue_.empty()) {
        const SummonPet request = summonQueue_.front();
        summonQueue_.pop_front();
        GridCellNode* cell = cellAt(request.cell);
        if (cell == nullptr)
            continue;
        // A request that carries its own pet is served even if the team has no pet of that type.
        const bool honoured = request.pet.isValid() || PetBox::getInstance()->hasTypeInTeam(request.type);
        // A jailed cell keeps its gem, so no pet could ever take its place there.
        StagePet* pet =
            honoured && !cell->isJailed() ? PetSummonHelper::getInstance()->getStagePet(request) : nullptr;
        if (pet == nullptr) {
            // The match code queued no gap for the join cell, as a pet was expected there. With no
            // pet coming, the gap has to be queued here or the fall would not learn of it. A
            // jailed cell keeps its gem and needs none.
            if (!cell->isJailed())
                gapQueue_.push_back(request.cell);
            continue;
        }
        log("StageMap::summonPets at x:%d, y:%d", request.cell.x, request.cell.y);
        GFAudio::playSound(request.summonLevel == 2   ? "summon2.mp3"
                           : request.summonLevel == 3 ? "summon3.mp3"
                                                      : "summon1.mp3");
        addChild(pet, 4);
        PetMember* record = pet->getPet();
        gainLeaderPetTrait(record);
        const PetTraitPListResult particles = record->getValidPetTraitPlist(false);
        if (particles.started && !particles.running.empty()) {
            log("pet %s(%d) add %ld particles for trait %s(%d)", record->getName().c_str(), record->seqId,
                static_cast<long>(particles.running.size()), particles.trait.Name.c_str(),
                particles.trait.TraitID);
            if (!particles.trait.OnValidSfx.empty())
                GFAudio::playSound(particles.trait.OnValidSfx);
            for (const PetTraitPListParticle& particle : particles.running)
                pet->addPetTraitParticle(particle);
        }
        adoptBlastEffects(pet, false);
        petsAwaitingBlast_.push_back(pet);
        // summonPetOnCandidates checks this entry afterwards to see whether the summon worked.
        cell->setNextPet(pet);
        addCellToMovedGemsList(request.cell);
    }
}

std::vector<GridCellNode*> StageMap::summonCandidates(uint16_t gemId) const {
    std::vector<GridCellNode*> candidates;
    for (int y = 0; y < kBoardSize; ++y) {
        for (int x = 0; x < kBoardSize; ++x) {
            GridCellNode* cell = getGridCell(x, y);
            if (!isPlainGem(cell) || cell->isJailed() || cell->getItemId() != gemId)
                continue;
            // A gem still on its way down is awaited by the fall barrier, one flying in after a shuffle
            // by the turn; a pet may take neither.
            const Gem* gem = cell->getGemSprite();
            if (gem != nullptr && (gem->isFalling() || isShuffleGemInFlight(gem)))
                continue;
            candidates.push_back(cell);
        }
    }
    return candidates;
}

// Places up to count pets on random free gems of the type's colour. It gives up before changing
// anything when the stage doesn't use that colour or no such gem is free. A true result says that
// candidates were found, not that a pet could be created.
bool StageMap::summonPetOnCandidates(const PetMember& pet, PetType type, int16_t level, bool friendPet) {
    const uint16_t gemId = PetUtils::getGemIdFromPetType(type);
    if (std::find(allowedGemIds_.begin(), allowedGemIds_.end(), gemId) == allowedGemIds_.end())
        return false;
    std::vector<GridCellNode*> candidates = summonCandidates(gemId);
    if (candidates.empty())
        return false;

    int chance = 100;
    int16_t traitLevel = 1;
    int count = 1;
    // A friend's own record supplies the trait, otherwise the team member of this type does.
    // Without a valid record or a trait the defaults above stand.
    PetMember source = friendPet ? pet : PetMember();
    if (!friendPet && PetBox::getInstance()->hasTypeInTeam(type))
        source = PetBox::getInstance()->getTeamMemberForStageByPetType(type);
    if (source.isValid() && source.TraitID != 0) {
        const PetTraitSummonBonus bonus = source.getPetTraitSummonLevel();
        chance = bonus.chance;
        traitLevel = bonus.level;
        count = bonus.count;
    }
    for (int i = 0; i < count && !candidates.empty(); ++i) {
        const int pick = Random::randomInt(0, static_cast<int>(candidates.size()) - 1);
        GridCellNode* cell = candidates[static_cast<size_t>(pick)];
        SummonPet request;
        if (friendPet)
            request.pet = pet;
        request.type = type;
        request.summonLevel = static_cast<uint16_t>(level);
        request.position = piecePosition(cell);
        request.cell = cell->getGridPos();
        // The level is rolled for each pet: with chance 30, rolls 1 to 30 take the trait's level
        // and 31 to 100 keep the level passed in.
        if (Random::randomInt(1, 100) <= chance)
            request.summonLevel = static_cast<uint16_t>(traitLevel);
        summonQueue_.push_back(request);
        // Run at once for this request, so that getNextPet below already shows its result.
        summonPets();
        if (cell->getNextPet() != nullptr)
            cell->summonPet(true);
        if (friendPet)
            friendSummonedCells_.push_back(cell->getGridPos());
        // Taken out so that the next round can't pick the same cell; with count 3 and two
        // candidates the loop ends after two pets.
        candidates.erase(candidates.begin() + pick);
    }
    return true;
}

bool StageMap::summonPetByType(PetType type, int16_t level) {
    const uint16_t gemId = PetUtils::getGemIdFromPetType(type);
    if (std::find(allowedGemIds_.begin(), allowedGemIds_.end(), gemId) == allowedGemIds_.end())
        return false;
    // Input closes while the pets land and is given back as it was: the bonus keeps it closed.
    const bool allowMove = allowMove_;
    allowMove_ = false;
    const bool summoned = summonPetOnCandidates(PetMember(), type, level, false);
    if (summoned)
        allowPetsBlast();
    allowMove_ = allowMove;
    return summoned;
}

// The last argument marks a friend's pet: the request carries this record, so the team needs no
// pet of that type.
bool StageMap::summonPetByPetMember(const PetMember& pet, int16_t level) {
    return summonPetOnCandidates(pet, pet.getType(), level, true);
}

void StageMap::summonFriendPets() {
    logLine("StageMap::summonFriendPets()");
    if (shuffleGemsInFlight()) {
        // Every free gem is flying in; the pets come once the gems have landed.
        logLine("StageMap::summonFriendPets() the shuffled gems have not landed; the pets wait");
        friendSummonDeferred_ = true;
        return;
    }
    const bool allowMove = allowMove_;
    allowMove_ = false;
    std::vector<PetMember> pets;
    {
        std::lock_guard<std::mutex> lock(boardMutex_);
        // The swap empties the shared list under a short lock, so no pet is summoned twice. The
        // summons then run without boardMutex_, which addScore and addPetToFriendPetList also
        // take.
        pets.swap(friendPetList_);
    }
    for (const PetMember& pet : pets)
        summonPetByPetMember(pet, 1);
    // They come between moves (the stage's start, an enemy turn, after a shuffle): no settle of a move
    // comes before the player may walk them, so they may blast at once.
    allowPetsBlast();
    allowMove_ = allowMove;
}

// Only stores the pet; it is placed when summonFriendPets next gets past its check for shuffled
// gems.
void StageMap::addPetToFriendPetList(const PetMember& pet) {
    logLine("StageMap::addPetToFriendPetList()");
    std::lock_guard<std::mutex> lock(boardMutex_);
    friendPetList_.push_back(pet);
}
