/*
 * Builds enemies, bosses and boss components from stage requests. For an enemy or boss,
 * recordFor() looks up the master record and stamps it with the request's stage and a fresh
 * serial; the piece is then created from that record, placed, and given its blast effects. The
 * serial counter is shared by all three kinds.
 */
#include "board/EnemySummonHelper.h"

#include <memory>

#include "board/StageBoss.h"
#include "board/StageBossComponent.h"
#include "board/StageEnemy.h"
#include "data/BlastCache.h"
#include "data/EnemyMaster.h"

using namespace engine;

namespace {

template <class Piece>
Piece* place(Piece* piece, const Vec2& position) {
    if (piece == nullptr)
        return nullptr;
    // The offset is asked of the finished piece, so creation has to come first; a null piece
    // passes through as null.
    piece->setPosition(position + piece->getItemPositionOffset());
    piece->setScale(1);
    return piece;
}

std::unique_ptr<EnemySummonHelper> gHelper;
}  // namespace

EnemySummonHelper* EnemySummonHelper::getInstance() {
    if (!gHelper)
        gHelper.reset(new EnemySummonHelper());
    return gHelper.get();
}

void EnemySummonHelper::resetInstance() {
    gHelper.reset();
}

std::vector<BlastEffect*> EnemySummonHelper::createBlastEffectForEnemy(const EnemyMember& enemy) {
    std::vector<BlastEffect*> effects;
    if (enemy.getEnemyMasterMember().Attacktype.empty())
        return effects;
    for (const Blast& blast : EnemyBlastCache::getInstance()->getEnemyBlastArr(enemy.getEnemyID())) {
        // An effect that cannot be made is left out, so the result may be shorter than the blast
        // list.
        if (BlastEffect* effect = BlastEffect::create(blast, BlastEffect::BlastHintRed))
            effects.push_back(effect);
    }
    return effects;
}

EnemyMember EnemySummonHelper::recordFor(const TmxEnemy& request) {
    EnemyMember record = EnemyMaster::getInstance()->getEnemyByIdAndTier(request.enemyId, request.tier);
    record.zoneFileName = request.zoneFileName;
    record.stageIndex = static_cast<int16_t>(request.stageIndex);
    // Taken before the piece is created, so a failed creation uses up a number too. The serial has
    // 16 bits: 65535 is followed by 0.
    record.boardSerial = nextSerial();
    return record;
}

StageEnemy* EnemySummonHelper::getStageEnemy(const TmxEnemy& request) {
    const EnemyMember record = recordFor(request);
    StageEnemy* enemy = place(StageEnemy::create(record), request.position);
    if (enemy != nullptr)
        enemy->setBlastArr(createBlastEffectForEnemy(record));
    return enemy;
}

StageBoss* EnemySummonHelper::getStageBoss(const TmxEnemy& request) {
    const EnemyMember record = recordFor(request);
    StageBoss* boss = place(StageBoss::create(record), request.position);
    if (boss != nullptr)
        boss->setBlastArr(createBlastEffectForEnemy(record));
    return boss;
}

StageBossComponent* EnemySummonHelper::getStageBossComponent(StageBoss* boss) {
    if (boss != nullptr) {
        const EnemyMember* bossRecord = boss->getEnemy();
        TmxEnemy request;
        request.zoneFileName = bossRecord->zoneFileName;
        request.stageIndex = static_cast<uint16_t>(bossRecord->stageIndex);
        request.enemyId = bossRecord->getEnemyID();
        request.tier = bossRecord->tier;
        // Called only to advance the counter: if the boss took 7, this takes 8 and the next enemy
        // gets 9. A null boss takes none.
        recordFor(request);
    }
    StageBossComponent* component = StageBossComponent::create(boss);
    if (component != nullptr) {
        // No offset is added here, unlike in place(); the component sits at its parent's origin.
        component->setPosition(Vec2::ZERO);
        component->setScale(1);
    }
    return component;
}
