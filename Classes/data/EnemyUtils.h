#pragma once
#include <vector>

#include "data/Blast.h"

class EnemyUtils {
public:
    // The enemy kind's blast pattern, read from its file.
    static std::vector<Blast> getBlast(unsigned id) { return loadBlastPattern(id); }
};
