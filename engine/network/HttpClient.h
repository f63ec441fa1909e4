#pragma once
#include <memory>

namespace engine {

class HttpRequest;
class HttpResponse;

// Sends requests in the background and hands each outcome to the request's callback on the main
// thread, through the task queue: never inside send(), always in a later task phase.
//
// Each sent request completes exactly once: with an HTTP response, a failure, or a client time-out
// (code -1, error "timeout"). A client that is destroyed first fails what it still holds with the
// error "cancelled" at the next task phase; the client argument of those calls is null.
class HttpClient {
public:
    static constexpr int kDefaultConnectTimeout = 30;
    static constexpr int kDefaultReadTimeout = 60;

    virtual ~HttpClient() = default;

    // Retains the request until its completion has run.
    virtual void send(HttpRequest* request) = 0;
    // Seconds to establish the connection; values below 1 are refused.
    virtual void setTimeoutForConnect(int seconds) = 0;
    virtual int getTimeoutForConnect() const = 0;
    // Seconds for the whole exchange, connection included; values below 1 are refused.
    virtual void setTimeoutForRead(int seconds) = 0;
    virtual int getTimeoutForRead() const = 0;

    // The installed client; the real (curl) client unless a test installed another.
    static HttpClient& get();
    // Null restores the real client.
    static void install(std::unique_ptr<HttpClient> client);

protected:
    // Runs the callback of the response's request with the client and the response, then drops
    // the maker's count of the response. Main thread only.
    static void deliver(HttpClient* client, HttpResponse* response);
    // Logs and returns false for a time-out below 1 s.
    static bool checkTimeout(const char* which, int seconds);
};

}  // namespace engine
