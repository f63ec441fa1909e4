#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gffuzz {

// One input through one harness. 0 when it ran; -1 when it is not of the harness's form (libFuzzer
// keeps no such input in its corpus).
using RunFn = int (*)(const uint8_t* data, size_t size);

struct Target {
    const char* name;
    RunFn run;
};

const std::vector<Target>& targets();
// Null for an unknown name.
const Target* findTarget(const std::string& name);

int runTmx(const uint8_t* data, size_t size);
int runLayout(const uint8_t* data, size_t size);
int runPlist(const uint8_t* data, size_t size);
int runFont(const uint8_t* data, size_t size);
int runSkeleton(const uint8_t* data, size_t size);
int runSaves(const uint8_t* data, size_t size);
int runReplies(const uint8_t* data, size_t size);
int runBoard(const uint8_t* data, size_t size);

}  // namespace gffuzz
