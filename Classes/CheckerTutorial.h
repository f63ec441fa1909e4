#pragma once
#ifdef GF_DEBUG_TOOLS
#include "LevelChecker.h"

// Debug walker: every stage in the normal stage scene, the next one when its tutorial has ended.
class CheckerTutorial : public LevelChecker {
public:
    static constexpr const char* kTutorialEndedEvent = "EVENT_TUTORIAL_ENDED";

    static CheckerTutorial* create();
    bool init() override;

protected:
    engine::Scene* createStageScene(LevelZone* zone) override;
};

#endif
