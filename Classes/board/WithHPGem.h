#pragma once
#include <cstdint>
#include <string>

#include "board/Gem.h"

class EnemyMember;
class PetMember;

namespace engine {
class Label;
class ProgressSprite;
}  // namespace engine

// Base of the pet and enemy units on the board: a hit-point bar and a counter badge (moves left
// for a pet, rounds until the attack for an enemy), made on first use. A piece that is neither
// pet nor enemy shows neither; a node that cannot be made stays null and is skipped.
class WithHPGem : public Gem {
public:
    static constexpr const char* kUiAtlas = "gameui.plist";
    static constexpr const char* kCounterFont = "fonts/font_statnum.fnt";
    static constexpr const char* kCounterLabelName = "counterText";

    // The unit's record, or null for the other kind of unit.
    virtual PetMember* getPet() = 0;
    virtual EnemyMember* getEnemy() = 0;
    std::string getSpriteFrameName() const override { return ""; }

    void initSpriteIfNeed();
    // Percent of the record's maximum; 0 when that maximum is 0 or less, or when the record's own
    // hit points are 0 or less.
    void showHP(short value);
    // Hides the badge when count < limit; otherwise shows the count.
    void showMoveCountWithLimit(short count, bool hideBadge, unsigned short limit);

    engine::Sprite* getCounterBadge() const { return counterBadge_; }
    engine::Label* getCounterLabel() const { return counterLabel_; }
    engine::Sprite* getHpBarBase() const { return hpBarBase_; }
    engine::Sprite* getCounterIcon() const { return counterIcon_; }
    engine::ProgressSprite* getHpBar() const { return hpBar_; }

private:
    // Children of the piece, its badge or its bar base; not retained here.
    engine::Sprite* counterBadge_ = nullptr;
    engine::Label* counterLabel_ = nullptr;
    engine::Sprite* hpBarBase_ = nullptr;
    engine::Sprite* hpBarSprite_ = nullptr;  // held by the bar
    engine::Sprite* counterIcon_ = nullptr;
    engine::ProgressSprite* hpBar_ = nullptr;
};
