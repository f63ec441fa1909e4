#pragma once
#include <string>

#include "engine/base/Value.h"

// What the phone would show or send outside the game, appended to "activity.log" in the simulated
// side's folder: opened links, scheduled notifications, analytics events, shares and invites. One
// line each: the time (UTC), the kind, the text.
namespace javaside {

class ActivityLog {
public:
    explicit ActivityLog(std::string file);
    void add(double now, const std::string& kind, const std::string& text) const;
    // The analytics id is the analytics service's business, not this log's.
    static std::string eventText(const engine::Value& params);

private:
    std::string file_;
};

}  // namespace javaside
