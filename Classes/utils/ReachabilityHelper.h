#pragma once
#include <string>

// Asks the Java side whether the network can be reached; the answer comes back under the given reply
// name as a map whose "REACHABLE" is "YES" when it can.
class ReachabilityHelper {
public:
    static constexpr const char* kMessage = "isNetworkAvailable";

    static void isNetworkAvailable(const std::string& replyName);
};
