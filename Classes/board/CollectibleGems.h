#pragma once
#include <string>

#include "board/Gem.h"
#include "engine/actions/Action.h"

// A collectible that is no colour: it leaves by flying to its collect target while it shrinks and
// fades, then goes from its parent.
class SpecialGem : public Gem {
public:
    // The sprite, then initVars().
    bool init() override;

    // (w / 2 - 6, h / 2).
    engine::Vec2 getItemPositionOffset() override;
    void remove() override;

    virtual void setPositionAfterCollected(const engine::Vec2& target) { collectTarget_ = target; }
    // The flight's defaults: 0.4 s to the target, 0.4 s to scale 0.7, 0.6 s to opacity 0.
    virtual void initVars();

    const engine::Vec2& getPositionAfterCollected() const { return collectTarget_; }

protected:
    // Move, shrink and fade together.
    engine::FiniteTimeAction* collectFlight() const;

    engine::Vec2 collectTarget_;
    float moveDuration_ = 0;
    float scaleDuration_ = 0;
    float finalScale_ = 0;
    float fadeDuration_ = 0;
    float finalOpacity_ = 0;  // 0..255
};

// A gem of the gem currency, board gem id 10.
class GemGem : public SpecialGem {
public:
    static GemGem* create() { return engine::makeRef<GemGem>(); }
    std::string getSpriteFrameName() const override { return "ico_gem.png"; }
};

// Board gem id 11.
class EggGem : public SpecialGem {
public:
    static EggGem* create() { return engine::makeRef<EggGem>(); }
    std::string getSpriteFrameName() const override { return "egg1.png"; }
};

// Board gem id 12.
class HeartGem : public SpecialGem {
public:
    static HeartGem* create() { return engine::makeRef<HeartGem>(); }
    std::string getSpriteFrameName() const override { return "ico_heart.png"; }
};

// Board gem id 115.
class GoldCoinGem : public SpecialGem {
public:
    static GoldCoinGem* create() { return engine::makeRef<GoldCoinGem>(); }
    std::string getSpriteFrameName() const override { return "coingold.png"; }
};

// Board gem id 116.
class SilverCoinGem : public SpecialGem {
public:
    static SilverCoinGem* create() { return engine::makeRef<SilverCoinGem>(); }
    std::string getSpriteFrameName() const override { return "coinsilver.png"; }
};
