/*
 * Differs from its base only in the event awaited and the scene built; LevelChecker advances the
 * stages.
 */
#include "CheckerTutorial.h"
#ifdef GF_DEBUG_TOOLS

#include "stage/StageScreen.h"

CheckerTutorial* CheckerTutorial::create() {
    return engine::makeRef<CheckerTutorial>();
}

bool CheckerTutorial::init() {
    return initWithEvent(kTutorialEndedEvent);
}

engine::Scene* CheckerTutorial::createStageScene(LevelZone* zone) {
    return StageScreen::createScene(zone);
}

#endif
