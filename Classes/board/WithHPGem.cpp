/*
 * Draws the hit point bar and the counter badge on a board piece that stands for an enemy or a
 * pet. Both public updates first call initSpriteIfNeed(), which builds the missing sprites on
 * demand, so no separate set-up call is needed. Which record getEnemy() or getPet() returns
 * decides the frames, the colours and the source of the hit points. Positions derive from the
 * piece's content size, so its picture should be set before the first update.
 */
#include "board/WithHPGem.h"

#include "data/EnemyMember.h"
#include "data/PetMember.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressSprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "utils/LangDict.h"

using namespace engine;

void WithHPGem::initSpriteIfNeed() {
    EnemyMember* enemy = getEnemy();
    // An enemy record takes precedence; the pet is asked for only when there is none.
    PetMember* pet = enemy ? nullptr : getPet();
    if (!enemy && !pet)
        return;
    const char* barFrame = enemy ? "hpbar_enemy.png" : "hpbar_pet.png";
    const char* iconFrame = enemy ? "staticon_timersmall.png" : "staticon_movesmall.png";
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kUiAtlas);
    const Size& size = getContentSize();

    // Each part is made only while its pointer is null, so repeated calls add no duplicates and a
    // part that failed to load is tried again.
    if (!hpBarBase_) {
        hpBarBase_ = Sprite::createWithSpriteFrameName("hpbar_base.png");
        if (hpBarBase_) {
            const float y =
                enemy ? size.height * enemy->getEnemyMasterMember().Hppanelheightfactor : size.height / 4.08f;
            hpBarBase_->setPosition(size.width / 2.6f, y);
            addChild(hpBarBase_);
        }
    }
    // The bar is a child of its base and is placed in the base's coordinates, so it cannot exist
    // without it.
    if (!hpBar_ && hpBarBase_) {
        Sprite* barSprite = Sprite::createWithSpriteFrameName(barFrame);
        hpBar_ = barSprite ? ProgressSprite::create(barSprite) : nullptr;
        if (hpBar_) {
            hpBarSprite_ = barSprite;
            hpBar_->setType(ProgressSprite::BAR);
            // The midpoint at the left edge and a change rate along x only make the bar shrink
            // towards the left at full height.
            hpBar_->setMidpoint(Vec2(0, 0.5f));
            hpBar_->setBarChangeRate(Vec2(1, 0));
            hpBar_->setPercentage(100);
            const Size& barSize = barSprite->getContentSize();
            hpBar_->setPosition(barSize.width / 2, barSize.height / 2);
            hpBarBase_->addChild(hpBar_);
        }
    }
    if (!counterBadge_) {
        counterBadge_ = Sprite::createWithSpriteFrameName("icon_mailnoti.png");
        if (!counterBadge_)
            return;
        addChild(counterBadge_);
        const Size& badge = counterBadge_->getContentSize();
        counterLabel_ = Label::createWithBMFont(kCounterFont, LangDict::Instance()->getLocalizedString(""),
                                                TextHAlignment::LEFT, 0);
        if (counterLabel_) {
            counterLabel_->setPosition(badge.width / 2, badge.height / 2);
            counterLabel_->setName(kCounterLabelName);
            counterBadge_->addChild(counterLabel_, 2);
        }
        counterIcon_ = Sprite::createWithSpriteFrameName(iconFrame);
        if (counterIcon_) {
            const Size& icon = counterIcon_->getContentSize();
            counterIcon_->setPosition(badge.width / 2 - icon.width / 2.5f, badge.height / 1.8f);
            counterBadge_->addChild(counterIcon_, 1);
        }
    }
}

void WithHPGem::showMoveCountWithLimit(short count, bool hideBadge, unsigned short limit) {
    initSpriteIfNeed();
    EnemyMember* enemy = getEnemy();
    if (!enemy && !getPet())
        return;
    const Color4B colour = enemy ? Color4B(239, 1, 73, 255) : Color4B(1, 239, 73, 255);
    if (!counterBadge_)
        return;

    const Size& size = getContentSize();
    counterBadge_->setOpacity(0);
    // Later placements override earlier ones: this default, then the boss height, then the bar's
    // height if there is a bar. For a width of 126, x is 100 by default and 84 beside a bar.
    counterBadge_->setPosition(size.width / 1.26f, size.height / 5);
    if (enemy && enemy->getEnemyMasterMember().Isboss)
        counterBadge_->setPosition(size.width / 1.26f,
                                   size.height * enemy->getEnemyMasterMember().Hppanelheightfactor);
    if (hpBarBase_)
        counterBadge_->setPosition(size.width / 1.5f, hpBarBase_->getPositionY());

    // With a limit of 3, a count of 2 hides the badge and leaves the old text, while 3 updates it.
    if (count < limit) {
        counterBadge_->setVisible(false);
        return;
    }
    if (counterLabel_) {
        counterLabel_->setString(std::to_string(count));
        counterLabel_->setTextColor(colour);
    }
    // hideBadge does not hide a badge that is already showing; it only keeps this call from making
    // it visible.
    if (!hideBadge)
        counterBadge_->setVisible(true);
}

// The bar's length comes from the value passed in, while the stored hit points only force it to
// empty at 0 or below.
void WithHPGem::showHP(short value) {
    initSpriteIfNeed();
    float percent = 0;
    if (EnemyMember* enemy = getEnemy()) {
        // A maximum of 0 leaves the bar empty and avoids dividing by zero. Multiplying by 100.0
        // keeps the fraction: 30 of 120 gives 25 percent.
        if (enemy->maxHp > 0)
            percent = static_cast<float>(value * 100.0 / enemy->maxHp);
        const int hp = enemy->getCurrentHp();
        if (hp <= 0) {
            percent = 0;
            engine::log("WithHPGem::showHP enemy currentHP is %d", hp);
        }
    } else if (PetMember* pet = getPet()) {
        if (pet->maxHp > 0)
            percent = static_cast<float>(value * 100.0 / pet->maxHp);
        const int hp = pet->currentHp;
        if (hp <= 0) {
            percent = 0;
            engine::log("WithHPGem::showHP petmember currentHP is %d, less than 1", hp);
        }
    } else {
        return;
    }
    if (hpBar_)
        hpBar_->setPercentage(percent);
}
