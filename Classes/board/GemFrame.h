#pragma once
#include "engine/base/Geometry.h"

// Where a standard colour gem's centre sits inside a cell, measured on a fire gem.
class GemFrame {
public:
    static GemFrame* getInstance();
    // Tests: the next getInstance() measures again.
    static void resetInstance();

    // (0, 0) while no fire gem could be made; measured again at the next call until one can.
    const engine::Vec2& getItemPositionOffset();

private:
    GemFrame();
    void measure();

    engine::Vec2 offset_;
    bool measured_ = false;
};
