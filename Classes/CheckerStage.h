#pragma once
#ifdef GF_DEBUG_TOOLS
#include "LevelChecker.h"

// Debug walker: every stage in the stage scene's checker variant, the next one once the stage has run
// for two seconds.
class CheckerStage : public LevelChecker {
public:
    static CheckerStage* create();
    bool init() override;

protected:
    engine::Scene* createStageScene(LevelZone* zone) override;
};

#endif
