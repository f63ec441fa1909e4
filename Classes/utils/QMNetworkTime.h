#pragma once
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "utils/QMtm.h"

// A date the player cannot fake by changing the device clock: the "Date" header of a time server's
// reply, from the primary server or else the fallback. The outcome is posted as an event with no
// user data. At most one request runs at a time.
//
// The servers come from the build settings and can be replaced at run time; each must be an https
// address, or a plain http one on a loopback host (127.0.0.0/8, ::1, localhost). A server that is
// not set (or not allowed) fails at once, without traffic, as an unreachable one would.
class QMNetworkTime {
public:
    static constexpr const char* kEventReceived = "NETWORK_TIME_RECEIVED";
    static constexpr const char* kEventFail = "NETWORK_TIME_FAIL";

    static QMNetworkTime* Instance();
    // The next Instance() has no date and the built-in servers; a request in flight is forgotten.
    static void resetInstance();
    virtual ~QMNetworkTime() = default;

    // False, sending nothing, while a request is in flight.
    bool requestNetworkTime(float seconds);
    // The fallback server; its failure ends the request.
    void getNetworkTimeByGoogle(float seconds);
    // The day of month of the result is -1 when no date was found. Takes CRLF or LF lines, the header
    // name in any case, and English day and month names whatever the process locale.
    static std::tm parseHeaderToDate(const std::string& headers);
    void networkTimeReceived(std::tm record);
    void networkTimeFail();

    // Each address is checked; a refused one (logged) leaves that server unset. False when one is
    // refused. Empty means not set.
    bool setServers(const std::string& primary, const std::string& fallback);
    static bool isAllowedServerAddress(const std::string& url);
    std::string getPrimaryServer() const;
    std::string getFallbackServer() const;

    bool isRequestInFlight() const;
    // The last received date.
    std::tm getLastRecord() const;
    QMtm getTime() const;

private:
    QMNetworkTime();
    void setTime(const std::tm& record);
    // Sends the date request; an unset server fails at the next task phase instead.
    void sendDateRequest(const std::string& url, float seconds, std::function<void()> fallback);
    void handleDateReply(const std::shared_ptr<std::string>& headers, const std::function<void()>& fallback);

    std::tm lastRecord_{};
    QMtm time_;
    mutable std::mutex mutex_;
    bool requestInFlight_ = false;
    std::string primaryServer_;
    std::string fallbackServer_;
};
