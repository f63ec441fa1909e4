/*
 * Builds the card that shows an enemy's name, health, level, group, picture, attack and defence.
 * Create gives the card out once init and setUp have both succeeded; setUp loads the layout and
 * then fills its placeholders through the base class helpers. The numbers are turned into text
 * while setUp runs, so the card does not follow later changes of the enemy.
 */
#include "stage/StageEnemyBattleStats.h"

#include <string>

#include "data/EnemyMember.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "stage/StageKit.h"
#include "ui/RefReleaser.h"

std::shared_ptr<StageEnemyBattleStats> StageEnemyBattleStats::Create(EnemyMember* enemy) {
    auto* card = new (std::nothrow) StageEnemyBattleStats();
    if (card == nullptr)
        return nullptr;
    // Ownership passes to the shared pointer before init runs, so a failed step below releases the
    // card through RefReleaser on return.
    std::shared_ptr<StageEnemyBattleStats> held(card, RefReleaser);
    if (!card->init() || !card->setUp(enemy))
        return nullptr;
    return held;
}

bool StageEnemyBattleStats::setUp(EnemyMember* enemy) {
    // The null check comes first, and the layout must be loaded before a placeholder can be
    // filled.
    if (enemy == nullptr || !setUpLayout("csb/StageEnemyBattleStats.csb"))
        return false;
    enemy_ = enemy;
    const EnemyMasterMember& kind = enemy->getEnemyMasterMember();
    if (engine::Label* name =
            fillLabel("battleStatsEnemyNameSlot", "font_maintopheader.fnt", stagekit::localized(kind.Name)))
        name->setAnchorPoint(engine::Vec2(0, 0.5f));
    fillLabel("battleHealthStrSlot", "font_italicbold.fnt", stagekit::localized("Health"));
    fillLabel("battleLevelStrSlot", "font_petnamesbold.fnt",
              stagekit::localizedNumbers("Lv %d", {static_cast<int>(enemy->tier)}));
    fillHp(enemy->getCurrentHp(), enemy->getTierHP());
    if (engine::Label* group =
            fillLabel("battleStatsGemTypeSlot", "font_petnamesbold.fnt", stagekit::localized(kind.Group)))
        group->setColor(engine::Color3B(255, 255, 0));
    // The picture is optional: when it cannot be created the slot gets nothing and set-up still
    // succeeds.
    if (engine::Sprite* picture =
            engine::Sprite::create("PetBoxPets/" + std::to_string(enemy->getEnemyID()) + "pb.png")) {
        picture->setScale(0.5f);
        fill("battleEnemyImageSlot", picture);
    }
    fillLabel("battleStatsAtkValueSlot", "font_title.fnt", std::to_string(enemy->getTierAttack()));
    fillLabel("battleStatsDefValueSlot", "font_title.fnt", std::to_string(enemy->getTierDefence()));
    return true;
}
