// One libFuzzer executable per harness; GF_FUZZ_TARGET names it.
#include <cstdio>
#include <cstdlib>

#include "harness/FuzzTargets.h"

// Looks the target up once, on the first input, and aborts if the name is unknown. Its result is
// returned as is; libFuzzer leaves inputs that give -1 out of the corpus.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const gffuzz::Target* target = [] {
        const gffuzz::Target* found = gffuzz::findTarget(GF_FUZZ_TARGET);
        if (found == nullptr) {
            std::fprintf(stderr, "no fuzz target named %s\n", GF_FUZZ_TARGET);
            std::abort();
        }
        return found;
    }();
    return target->run(data, size);
}
