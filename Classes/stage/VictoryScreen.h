#pragma once
#include "engine/scene/Node.h"

// The victory banner with its bow and two fireworks.
class VictoryScreen : public engine::Node {
public:
    static VictoryScreen* create();
    bool init() override;

private:
    void drawBanner();
    void firework(const char* file, const engine::Vec2& position, float scale);
};
