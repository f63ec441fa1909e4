#pragma once
#include <string>

namespace engine {

// Transport to the app's Java side: the Android glue on the device, a scripted or simulated side
// headless. Replies come back through JavaBridge::deliverReply on the main thread, never from
// inside onMessage.
class JavaSide {
public:
    virtual ~JavaSide() = default;
    virtual void onMessage(const std::string& json) = 0;
};

}  // namespace engine
