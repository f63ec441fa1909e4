#pragma once
#include <string>

#include "board/Gem.h"

// Stands where a pet died until a match touches it.
class Tombstone : public Gem {
public:
    static Tombstone* create() { return engine::makeRef<Tombstone>(); }

    std::string getSpriteFrameName() const override { return "obs_tombstone.png"; }
    // The gem offset moved by (-w / 6, -h / 6).
    engine::Vec2 getItemPositionOffset() override;
    void removeFromParentAndCleanup(bool cleanup) override;

    // Rises from flat below its place to full size in 0.293 s; run right after placing it.
    void showUp();
};
