/*
 * Supplies LevelChecker with a trigger event and a scene factory; the base class keeps the
 * position and does the walking.
 */
#include "CheckerStage.h"
#ifdef GF_DEBUG_TOOLS

#include "stage/StageScreen.h"

CheckerStage* CheckerStage::create() {
    return engine::makeRef<CheckerStage>();
}

bool CheckerStage::init() {
    return initWithEvent(StageScreen::kStartedFor2SecondsEvent);
}

engine::Scene* CheckerStage::createStageScene(LevelZone* zone) {
    return StageScreen::createSceneWithCheckerInfo(zone);
}

#endif
