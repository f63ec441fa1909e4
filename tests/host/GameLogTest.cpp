/*
 * Logs through the engine while a `GameLog` is open and compares the whole file with the expected
 * text, first after `flush()` and then after the log's destruction, which has to write out
 * whatever is still held back.
 */
#include "GameLog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/base/Log.h"
#include "testing/TempDir.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(GameLogTest, EveryLineReachesTheFileWholeAndInOrderByTheFlushOrTheEnd) {
    engine::testing::TempDir dir("gf-game-log");
    const std::string file = dir.file(GameLog::kFileName);
    const std::string longLine(20000, 'l');  // longer than any block the file is written in
    {
        GameLog log(dir.path(), false);
        ASSERT_TRUE(log.isOpen());
        engine::logLine("first");
        engine::log("%s", longLine.c_str());
        log.flush();
        EXPECT_EQ(readFile(file), "first\n" + longLine + "\n");
        for (int i = 0; i < 1000; ++i)
            engine::log("line %d", i);
    }
    std::string expected = "first\n" + longLine + "\n";
    for (int i = 0; i < 1000; ++i)
        expected += "line " + std::to_string(i) + "\n";
    EXPECT_EQ(readFile(file), expected);
    // Leaves the process without a sink, so lines logged by later tests do not go to this one.
    engine::setLogSink(nullptr);
}
