#include "utils/QMNetworkTime.h"

#include <cctype>
#include <cstdint>
#include <new>
#include <utility>

#include "BuildSettings.h"
#include "Cheat.h"
#include "engine/base/Log.h"
#include "engine/base/TaskQueue.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "shop/MonthlyStamp.h"
#include "utils/QMHttpManager.h"

namespace {

const char* const kDayNames[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
const char* const kMonthNames[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                   "jul", "aug", "sep", "oct", "nov", "dec"};

char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool startsWithNoCase(const std::string& s, size_t pos, const char* prefix) {
    for (size_t i = 0; prefix[i] != '\0'; ++i) {
        if (pos + i >= s.size() || lower(s[pos + i]) != prefix[i])
            return false;
    }
    return true;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Exactly `digits` decimal digits.
bool readFixed(const std::string& s, size_t& pos, int digits, int& out) {
    int value = 0;
    for (int i = 0; i < digits; ++i, ++pos) {
        if (pos >= s.size() || !isDigit(s[pos]))
            return false;
        value = value * 10 + (s[pos] - '0');
    }
    out = value;
    return true;
}

bool expect(const std::string& s, size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c)
        return false;
    ++pos;
    return true;
}

// Index of the three-letter English name at pos, or -1.
int readName(const std::string& s, size_t& pos, const char* const* names, int count) {
    for (int i = 0; i < count; ++i) {
        if (startsWithNoCase(s, pos, names[i])) {
            pos += 3;
            return i;
        }
    }
    return -1;
}

bool isLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month0) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month0 == 1 && isLeap(year) ? 29 : days[month0];
}

// "Tue, 15 Nov 1994 08:12:31 GMT" into the record; false leaves it untouched.
bool parseDateValue(const std::string& value, std::tm& record) {
    size_t pos = 0;
    int day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (readName(value, pos, kDayNames, 7) < 0 || !expect(value, pos, ',') || !expect(value, pos, ' '))
        return false;
    const size_t dayStart = pos;
    if (!readFixed(value, pos, 2, day)) {
        pos = dayStart;
        if (!readFixed(value, pos, 1, day))
            return false;
    }
    if (!expect(value, pos, ' '))
        return false;
    const int month = readName(value, pos, kMonthNames, 12);
    if (month < 0 || !expect(value, pos, ' ') || !readFixed(value, pos, 4, year) ||
        !expect(value, pos, ' ') || !readFixed(value, pos, 2, hour) || !expect(value, pos, ':') ||
        !readFixed(value, pos, 2, minute) || !expect(value, pos, ':') || !readFixed(value, pos, 2, second))
        return false;
    if (value.compare(pos, std::string::npos, " GMT") != 0 &&
        value.compare(pos, std::string::npos, " gmt") != 0)
        return false;
    if (day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59 || second > 60)
        return false;
    std::tm out{};
    out.tm_mday = day;
    out.tm_mon = month;
    out.tm_year = year - 1900;
    out.tm_hour = hour;
    out.tm_min = minute;
    out.tm_sec = second;
    // Weekday and day of year from the date itself (1970-01-01 was a Thursday).
    std::tm midnight = out;
    midnight.tm_hour = midnight.tm_min = midnight.tm_sec = 0;
    std::tm newYear = midnight;
    newYear.tm_mon = 0;
    newYear.tm_mday = 1;
    const int64_t days = timegm_reimplementer(midnight) / 86400;
    out.tm_wday = static_cast<int>(((days % 7) + 11) % 7);
    out.tm_yday = static_cast<int>(days - timegm_reimplementer(newYear) / 86400);
    record = out;
    return true;
}

bool isLoopbackIPv4(const std::string& host) {
    size_t pos = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0 && !expect(host, pos, '.'))
            return false;
        const size_t start = pos;
        int value = 0;
        while (pos < host.size() && isDigit(host[pos]) && pos - start < 3)
            value = value * 10 + (host[pos++] - '0');
        if (pos == start || value > 255 || (part == 0 && host.compare(start, pos - start, "127") != 0))
            return false;
    }
    return pos == host.size();
}

// host[:port] of a plain-http address; nothing else is allowed in it.
bool isLoopbackAuthority(const std::string& authority) {
    std::string host = authority;
    const size_t colon = authority.rfind(':');
    const size_t bracket = authority.rfind(']');
    if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
        const std::string port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5)
            return false;
        for (char c : port) {
            if (!isDigit(c))
                return false;
        }
        host = authority.substr(0, colon);
    }
    std::string lowered;
    for (char c : host)
        lowered += lower(c);
    return lowered == "localhost" || lowered == "[::1]" || isLoopbackIPv4(lowered);
}

QMNetworkTime* gInstance = nullptr;
}  // namespace

QMNetworkTime* QMNetworkTime::Instance() {
    if (gInstance == nullptr)
        gInstance = new (std::nothrow) QMNetworkTime();
    return gInstance;
}

void QMNetworkTime::resetInstance() {
    delete gInstance;
    gInstance = nullptr;
}

QMNetworkTime::QMNetworkTime() {
    lastRecord_.tm_mday = -1;
    setServers(BuildSettings::kTimeServerPrimary, BuildSettings::kTimeServerFallback);
}

bool QMNetworkTime::isAllowedServerAddress(const std::string& url) {
    const bool https = startsWithNoCase(url, 0, "https://");
    const bool http = !https && startsWithNoCase(url, 0, "http://");
    if (!https && !http)
        return false;
    const size_t start = https ? 8 : 7;
    const size_t end = url.find_first_of("/?#", start);
    const std::string authority =
        url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (authority.empty())
        return false;
    return https || isLoopbackAuthority(authority);
}

bool QMNetworkTime::setServers(const std::string& primary, const std::string& fallback) {
    bool allAllowed = true;
    auto checked = [&allAllowed](const std::string& url, const char* which) {
        if (url.empty() || isAllowedServerAddress(url))
            return url;
        engine::log(
            "QMNetworkTime::setServers() Error: %s time server \"%s\" refused: it must be https, or http on "
            "a "
            "loopback host",
            which, url.c_str());
        allAllowed = false;
        return std::string();
    };
    std::string p = checked(primary, "primary");
    std::string f = checked(fallback, "fallback");
    std::lock_guard<std::mutex> guard(mutex_);
    primaryServer_ = std::move(p);
    fallbackServer_ = std::move(f);
    return allAllowed;
}

std::string QMNetworkTime::getPrimaryServer() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return primaryServer_;
}

std::string QMNetworkTime::getFallbackServer() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return fallbackServer_;
}

bool QMNetworkTime::isRequestInFlight() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return requestInFlight_;
}

std::tm QMNetworkTime::getLastRecord() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return lastRecord_;
}

QMtm QMNetworkTime::getTime() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return time_;
}

bool QMNetworkTime::requestNetworkTime(float seconds) {
    std::string primary;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (requestInFlight_)
            return false;
        requestInFlight_ = true;
        primary = primaryServer_;
    }
    if (primary.empty())
        engine::log("QMNetworkTime::requestNetworkTime() no primary time server is set");
    sendDateRequest(primary, seconds, [this, seconds] { getNetworkTimeByGoogle(seconds); });
    return true;
}

void QMNetworkTime::getNetworkTimeByGoogle(float seconds) {
    const std::string fallback = getFallbackServer();
    if (fallback.empty())
        engine::log("QMNetworkTime::getNetworkTimeByGoogle() no fallback time server is set");
    sendDateRequest(fallback, seconds, [this] { networkTimeFail(); });
}

void QMNetworkTime::sendDateRequest(const std::string& url, float seconds, std::function<void()> fallback) {
    if (url.empty()) {
        // Fails at once, but never inside the caller's own call.
        engine::TaskQueue::post(std::move(fallback));
        return;
    }
    std::shared_ptr<QMHttpManager> manager = QMHttpManager::SharedInstance();
    std::shared_ptr<QMHttpRequest> request =
        manager ? manager->SendHTTPRequest(url, engine::HttpRequest::Type::GET, "", false,
                                           [this, fallback](bool, std::shared_ptr<std::string>,
                                                            std::shared_ptr<std::string> headers) {
                                               handleDateReply(headers, fallback);
                                           })
                : nullptr;
    if (!request) {
        engine::log("QMNetworkTime::sendDateRequest() Error: the time request could not be sent");
        engine::TaskQueue::post(std::move(fallback));
        return;
    }
    request->setFailAndNoResponseCallback(seconds, std::move(fallback));
}

void QMNetworkTime::handleDateReply(const std::shared_ptr<std::string>& headers,
                                    const std::function<void()>& fallback) {
    std::tm record{};
    record.tm_mday = -1;
    if (headers && !headers->empty())
        record = parseHeaderToDate(*headers);
    if (record.tm_mday == -1) {
        engine::log("QMNetworkTime: the time server's reply has no usable Date header");
        fallback();
        return;
    }
    networkTimeReceived(record);
}

std::tm QMNetworkTime::parseHeaderToDate(const std::string& headers) {
    std::tm record{};
    record.tm_mday = -1;
    size_t lineStart = 0;
    while (lineStart < headers.size()) {
        size_t lineEnd = headers.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = headers.size();
        std::string line = headers.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!startsWithNoCase(line, 0, "date:"))
            continue;
        size_t valueStart = 5;
        while (valueStart < line.size() && (line[valueStart] == ' ' || line[valueStart] == '\t'))
            ++valueStart;
        size_t valueEnd = line.size();
        while (valueEnd > valueStart && (line[valueEnd - 1] == ' ' || line[valueEnd - 1] == '\t'))
            --valueEnd;
        // Only the first Date header counts.
        parseDateValue(line.substr(valueStart, valueEnd - valueStart), record);
        break;
    }
    return record;
}

void QMNetworkTime::networkTimeReceived(std::tm record) {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (!requestInFlight_)
            return;
        requestInFlight_ = false;
        if (Cheat::Instance()->switches().networkDay)
            record.tm_mday = Cheat::Instance()->switches().networkDayOfMonth;
        setTime(record);
        if (MonthlyStamp* stamp = MonthlyStamp::Instance())
            stamp->today = std::make_shared<QMtm>(time_);
    }
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kEventReceived);
}

void QMNetworkTime::networkTimeFail() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (!requestInFlight_)
            return;
        requestInFlight_ = false;
    }
    engine::log("QMNetworkTime::networkTimeFail() no time server answered with a date");
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kEventFail);
}

void QMNetworkTime::setTime(const std::tm& record) {
    lastRecord_ = record;
    time_ = QMtm(record);
}
