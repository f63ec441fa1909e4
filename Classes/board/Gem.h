#pragma once
#include <cstdint>
#include <deque>

#include "board/GridItem.h"
#include "engine/base/RefPtr.h"

class StagePet;

// A piece that falls, flashes as a hint and leaves the board by shrinking away: colour gems,
// collectibles, tombstones and the pet and enemy units.
class Gem : public GridItem {
public:
    // Tags of the hint flash's actions on the gem and on its silhouette.
    static constexpr int kFlashTag = 1;
    static constexpr int kFlashMaskTag = 2;

    // A new piece for a board gem id: 1..6 the colour gems, 10, 11, 12, 115, 116 the collectibles;
    // null for any other id or when the piece cannot be made.
    static Gem* createWithGemId(uint16_t gemId);

    // (w / 2 - 1, h / 2 + 7).
    engine::Vec2 getItemPositionOffset() override;
    // Shrinks to nothing in 0.3 s, then leaves its parent with clean-up.
    virtual void remove();

    void addTargetPosition(const engine::Vec2& boardPosition);
    const std::deque<engine::Vec2>& getTargetPositions() const { return targets_; }
    void setDelayBeforeFall(float seconds) { delayBeforeFall_ = seconds; }
    float getDelayBeforeFall() const { return delayBeforeFall_; }
    void setFalling() { falling_ = true; }
    bool isFalling() const { return falling_; }

    // Walks the targets front first after the delay, bounces once and reports to the fall barrier.
    void fall();
    void startFalling();
    void onFalling(float dt);
    void afterFalling();

    void setFlash(bool on);
    engine::Sprite* getFlashMask() const { return flashMask_; }

    // The pet summoned onto this pet's cell, waiting behind it. Held until it is handed on; it goes
    // with this pet when this one leaves otherwise.
    void setNextPet(StagePet* pet);
    StagePet* getNextPet() const;

private:
    bool falling_ = false;
    std::deque<engine::Vec2> targets_;
    float delayBeforeFall_ = 0;
    float fallStep_ = 0;  // points per frame
    // A StagePet.
    engine::RefPtr<engine::Node> nextPet_;
    engine::Sprite* flashMask_ = nullptr;  // child of the gem
};
