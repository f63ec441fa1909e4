/*
 * Appends one stamped line per event to a text file, opened anew for each call.
 */
#include "javaside/ActivityLog.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <utility>

#include "data/JsonRead.h"
#include "engine/base/Json.h"
#include "javaside/StateFile.h"

namespace javaside {

ActivityLog::ActivityLog(std::string file) : file_(std::move(file)) {}

void ActivityLog::add(double now, const std::string& kind, const std::string& text) const {
    // With an error code a folder that cannot be made does not throw; the line is then simply not
    // written.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(file_).parent_path(), ec);
    // Fractions of a second are dropped.
    const std::time_t t = static_cast<std::time_t>(now);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::ofstream(file_, std::ios::app) << stamp << ' ' << kind << ' ' << text << '\n';
}

std::string ActivityLog::eventText(const engine::Value& params) {
    const engine::ValueMap& map = params.asValueMap();
    // A copy, so the erase below leaves the caller's parameters intact.
    engine::ValueMap shown = mapOf(map, "eventParams");
    shown.erase("FlurryId");
    return JsonRead::Reply::stringOr(map, "eventName") + " " + engine::json::toText(engine::Value(shown));
}

}  // namespace javaside
