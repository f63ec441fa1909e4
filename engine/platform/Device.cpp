/*
 * Hands the link to the recorder and reports success every time.
 */
#include "engine/platform/Device.h"

#include "engine/base/Recorder.h"

namespace engine {

bool Device::openURL(const std::string& url) {
    Recorder::get().record("url", "openURL", {Value(url)});
    return true;
}

}  // namespace engine
