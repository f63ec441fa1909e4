#pragma once
#include <string>

#include "data/LevelZone.h"

// The localised sentence of a stage's objective, as the stage popup and the stage scene show it.
class LevelZoneObjectiveString {
public:
    // Empty for objectives without a sentence.
    static std::string getString(const LevelZone::StageInfo& stageInfo);
};
