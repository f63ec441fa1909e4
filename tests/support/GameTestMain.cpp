// The main of every game test executable: the engine reset between tests resets the game too, so
// the executable passes as one process as it does one case per process.
#include <gtest/gtest.h>

#include "game/GameReset.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    gftest::installGameReset();
    return RUN_ALL_TESTS();
}
