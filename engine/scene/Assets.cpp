/*
 * Holds one process-wide setting that loaders consult when an asset is missing.
 */
#include "engine/scene/Assets.h"

namespace engine {

namespace {
Assets::MissingAssetPolicy g_policy = Assets::Fail;
}

void Assets::setMissingAssetPolicy(MissingAssetPolicy policy) {
    g_policy = policy;
}

Assets::MissingAssetPolicy Assets::getMissingAssetPolicy() {
    return g_policy;
}

}  // namespace engine
