#pragma once
#include "engine/actions/Action.h"

namespace engine {

class ProgressSprite;

// Moves a ProgressSprite's percentage from its value at the start to the given one.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    bool init(float duration, float percent);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    ProgressTo* clone() const override;

private:
    float from_ = 0;
    float to_ = 0;
    ProgressSprite* progress_ = nullptr;
};

}  // namespace engine
