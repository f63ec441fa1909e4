#pragma once
#include <cstdint>

// One stage's two best scores: in the old score scale and in the current one.
struct StageScoreProgress {
    uint32_t maxscore = 0;
    uint32_t lmaxscore = 0;  // not 0 once the stage was finished

    bool isFinished() const { return lmaxscore != 0; }
};
