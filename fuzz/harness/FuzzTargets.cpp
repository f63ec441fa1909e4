/*
 * Maps the harness names to their run functions through one table, which findTarget() searches in
 * order for an exact match.
 */
#include "harness/FuzzTargets.h"

namespace gffuzz {

const std::vector<Target>& targets() {
    // Built on the first call and kept, so pointers from findTarget() stay valid.
    static const std::vector<Target> all{
        {"tmx", runTmx},           {"layout", runLayout}, {"plist", runPlist},     {"font", runFont},
        {"skeleton", runSkeleton}, {"saves", runSaves},   {"replies", runReplies}, {"board", runBoard},
    };
    return all;
}

const Target* findTarget(const std::string& name) {
    for (const Target& target : targets()) {
        if (name == target.name)
            return &target;
    }
    return nullptr;
}

}  // namespace gffuzz
