#pragma once
#include <string>

#include "engine/base/Value.h"

// The log of requests the player sent ("requestsent.json"): gifts and requests to friends and the
// player's own free draws. A "facebook_connect" record stays for good; every other record stays for
// 12 hours after it was saved, whatever is saved after it.
class RequestSent {
public:
    static constexpr double kKeepSeconds = 43200;

    // Each request is a map with "toUserID" (text) and "messageObject", a map holding "type" (text);
    // other members are ignored. Prunes the log, appends one record per request, stamped now.
    static void saveRequest(const engine::ValueVector& requests);
    // The "requestTime" of the newest record of the player's own free draw ("SELF",
    // "shop_free_draw"), read through the search paths; 0 when there is none.
    static double getLastFreeDrawTime();
    // Whether the log, read through the search paths, holds a record of the given type.
    static bool hasRequestOfType(const std::string& type);
};
