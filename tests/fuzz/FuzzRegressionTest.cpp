// Every input a fuzz target once crashed on, kept under fuzz/regressions/<target>/, runs through its
// harness again: under the sanitizers of the asan preset a fault that comes back fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameReset.h"
#include "harness/FuzzTargets.h"
#include "harness/FuzzWorld.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> keptInputs(const std::string& target) {
    std::vector<fs::path> files;
    const fs::path dir = fs::path(GF_FUZZ_DIR) / "regressions" / target;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class FuzzRegressionTest : public ::testing::TestWithParam<gffuzz::Target> {};

TEST_P(FuzzRegressionTest, KeptFindingsRunCleanly) {
    const gffuzz::Target& target = GetParam();
    for (const fs::path& file : keptInputs(target.name)) {
        SCOPED_TRACE(file.string());
        const std::string bytes = bytesOf(file);
        const int result = target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        // A kept input ran through the whole harness: none reaches a fault that is mended elsewhere.
        EXPECT_EQ(result, 0);
    }
    gffuzz::freshEngine();
    // The harness keeps the design tables between inputs; the next target may read another folder.
    gftest::resetDesignTables();
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressionTest, ::testing::ValuesIn(gffuzz::targets()),
                         [](const ::testing::TestParamInfo<gffuzz::Target>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
