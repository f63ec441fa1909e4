#pragma once
#include <string>

#include "board/GridItem.h"

// Sludge under a cell's content; cleaning it plays its animation and removes it, with no call-back.
class Sludge : public GridItem {
public:
    static Sludge* create() { return engine::makeRef<Sludge>(); }

    std::string getSpriteFrameName() const override { return "sludge.png"; }
    // (w / 2, h / 2 + 3).
    engine::Vec2 getItemPositionOffset() override;

    virtual void breakSludge(float delay);
};

class DarkSludge : public Sludge {
public:
    static DarkSludge* create() { return engine::makeRef<DarkSludge>(); }

    std::string getSpriteFrameName() const override { return "darksludge.png"; }
    void breakSludge(float delay) override;
};
