// The shadow pets a walk of a summon-level-3 pet leaves on its path, and how they join the blast.
#include "board/BlastEffect.h"
#include "board/GridCellNode.h"
#include "board/PetSummonHelper.h"
#include "board/StageMap.h"
#include "board/StagePet.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "utils/PetUtils.h"

using namespace engine;

namespace {

// Blast effects are drawn over the pieces, which rest at z 3 and are raised to 4 while they move.
constexpr int kBlastEffectZ = 8;

}  // namespace

// ---------------------------------------------------------------- shadow path

void StageMap::cloneMoveListToShadowPetPath() {
    logLine("StageMap::cloneMoveListToShadowPetPath");
    // Emptying the old path first also takes its footsteps off the board, so two walks cannot mix
    // in one list.
    clearShadowPetPath();
    for (const Move& move : moveList_) {
        // A step without a footstep or shadow gets no copy. That covers steps in place and pets
        // below or above summon level 3.
        if (move.pet == nullptr || move.stepSprite == nullptr || move.shadowPet == nullptr)
            continue;
        PetMember* record = move.pet->getPet();
        if (record == nullptr || move.pet->getSummonLevel() != 3)
            continue;
        Vec2 shadowOffset;
        // A fresh footstep and shadow are built because finishSwapPetCell calls clearPetMove right
        // after this, which removes the walk's own ones from the board.
        Sprite* step = makeFootstep(move, shadowOffset);
        if (step == nullptr)
            continue;
        StagePet* shadow = PetSummonHelper::getInstance()->getStagePet(
            ShadowPet{record->getPetID(), shadowOffset, move.from});
        if (shadow == nullptr)
            continue;
        addChild(step, kFootstepZ);
        step->addChild(shadow, kShadowZ);
        gainLeaderPetTrait(shadow->getPet());
        Move copy = move;
        copy.shadowPet = shadow;
        copy.stepSprite = step;
        shadowPetPath_.moves.push_back(copy);
    }
    log("StageMap::cloneMoveListToShadowPetPath shadowPetPath.moves.count:%ld",
        static_cast<long>(shadowPetPath_.moves.size()));
}

void StageMap::clearShadowPetPath() {
    logLine("StageMap::clearShadowPetPath");
    for (const Move& move : shadowPetPath_.moves) {
        // The shadow is a child of its footstep, so removing the footstep takes both away.
        if (move.stepSprite != nullptr)
            move.stepSprite->removeFromParentAndCleanup(true);
    }
    shadowPetPath_.moves.clear();
}

void StageMap::insertShadowPetPathToPlayerablePlayerCell() {
    if (shadowPetPath_.moves.empty())
        return;
    // Shadow cells are used again from walk to walk; they are wiped first so that no pet of an
    // earlier walk stays in them.
    for (GridCellNode* shadowCell : shadowGridCells_) {
        if (shadowCell == nullptr)
            continue;
        shadowCell->setItemId(0);
        shadowCell->setStagePet(nullptr);
    }
    // The end of the last step is where the real pet stands. The shadows join the blast only if
    // that cell is already queued, which is why afterGemsProcess queues it before calling here.
    GridCellNode* standing = cellAt(shadowPetPath_.moves.back().to);
    bool found = false;
    for (GridCellNode* cell : playablePlayerCells_)
        found = found || cell == standing;
    if (!found) {
        // Nothing to blast with: take the footsteps away rather than leave them on the board.
        clearShadowPetPath();
        return;
    }

    std::vector<GridCellNode*> cells;
    // The queue is rebuilt with the shadows put just before the real pet, in walking order: [A,
    // pet, B] after two steps becomes [A, shadow1, shadow2, pet, B].
    for (GridCellNode* cell : playablePlayerCells_) {
        if (cell != standing) {
            cells.push_back(cell);
            continue;
        }
        for (const Move& move : shadowPetPath_.moves) {
            StagePet* shadow = move.shadowPet;
            GridCellNode* shadowCell = getShadowGridCell(move.from.x, move.from.y);
            if (shadow == nullptr || move.stepSprite == nullptr || shadowCell == nullptr)
                continue;
            // Holds the shadow while it changes parents; between the removal and the new addChild
            // the footstep no longer keeps it.
            const RefPtr<StagePet> keep = shadow;
            const std::vector<BlastEffect*> effects = shadow->getBlastArr();
            for (BlastEffect* effect : effects) {
                effect->setDelegate(this);
                if (effect->getParent() == nullptr)
                    addChild(effect, kBlastEffectZ);
            }
            shadow->setBlastArr(effects);
            shadow->setAllowBlast(true);
            Sprite* step = move.stepSprite;
            // Turns the shadow's place inside the footstep into a place on the map. With a
            // footstep of 40 by 20 centred at (100, 80), its corner is (80, 70), so a shadow at
            // (20, 0) lands on (100, 70).
            const Vec2 point = shadow->getPosition() + step->getPosition() -
                               Vec2(step->getContentSize().width / 2, step->getContentSize().height / 2);
            log("StageMap::insertShadowPetPathToPlayerablePlayerCell() pet %d(%d) will appear at x:%f, y:%f, "
                "pos.x:%d, pos.y: %d",
                shadow->getPet()->getPetID(), shadow->getPet()->seqId, static_cast<double>(point.x),
                static_cast<double>(point.y), move.from.x, move.from.y);
            // The shadow must leave the footstep before the footstep is removed with cleanup, or
            // it would go down with it.
            shadow->removeFromParentAndCleanup(false);
            addChild(shadow, kShadowZ);
            shadow->setPosition(point);
            step->removeFromParentAndCleanup(true);
            shadowCell->setGemId(PetUtils::getGemIdFromPetType(shadow->getPet()->getType()));
            shadowCell->setStagePet(shadow);
            cells.push_back(shadowCell);
        }
        cells.push_back(cell);
    }
    // With the list empty, a later round returns at the top and does not insert the same shadows
    // twice.
    shadowPetPath_.moves.clear();
    playablePlayerCells_ = cells;
}

bool StageMap::isMatchesInShadowPath() {
    logLine("StageMap::isMatchesInShadowPath");
    if (!shadowPetPath_.moves.empty()) {
        // Counts as a match while the walked pet's cell is still queued. The return below covers
        // the time before afterGemsProcess has queued it.
        GridCellNode* standing = cellAt(shadowPetPath_.moves.back().to);
        for (GridCellNode* cell : playablePlayerCells_) {
            if (cell != nullptr && cell == standing)
                return true;
        }
    }
    return lastMovedPetCell_ != nullptr;
}

GridCellNode* StageMap::findGridCellNodeByPetSeqId(short seqId) {
    for (int y = 0; y < kBoardSize; ++y) {
        for (int x = 0; x < kBoardSize; ++x) {
            GridCellNode* cell = gridCells_[index(x, y)];
            if (cell == nullptr || !cell->isColorGem() || !cell->isPet() || cell->isObstacle())
                continue;
            StagePet* pet = cell->getStagePet();
            PetMember* record = pet != nullptr ? pet->getPet() : nullptr;
            // The id arrives as a short, so large ids come in negative: 40000 is passed as -25536,
            // and the cast to uint16_t turns it back into 40000 for the comparison.
            if (record != nullptr && record->seqId == static_cast<uint16_t>(seqId))
                return cell;
        }
    }
    return nullptr;
}
