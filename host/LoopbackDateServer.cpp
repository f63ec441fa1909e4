/*
 * Serves the host's game time as an HTTP Date header. setNow stores whole seconds in an atomic,
 * and the route's callback formats the stored value when it builds an answer.
 */
#include "LoopbackDateServer.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

// Rounds down, so 12.9 gives 12 and -0.5 gives -1. NaN and the infinities become 0, because
// casting them to an integer is undefined.
int64_t wholeSeconds(double unixSeconds) {
    return std::isfinite(unixSeconds) ? static_cast<int64_t>(std::floor(unixSeconds)) : 0;
}

}  // namespace

LoopbackDateServer::LoopbackDateServer(double unixSeconds) : now_(wholeSeconds(unixSeconds)) {
    server_.setRouteSource("/date", [this] {
        engine::testing::LocalHttpServer::Route route;
        route.headers = {{"Date", httpDate(now_.load())}, {"Cache-Control", "no-store"}};
        return route;
    });
}

void LoopbackDateServer::setNow(double unixSeconds) {
    now_.store(wholeSeconds(unixSeconds));
}

std::string LoopbackDateServer::httpDate(int64_t unixSeconds) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    // gmtime_r fails when the year does not fit into tm; the date is then an empty string.
    if (gmtime_r(&t, &utc) == nullptr)
        return "";
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[utc.tm_wday], utc.tm_mday,
                  kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}
