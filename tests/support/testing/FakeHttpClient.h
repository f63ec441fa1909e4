#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"

namespace engine::testing {

// Headless HTTP: queues what is sent and lets the test answer. An answer reaches the request's
// callback at the next task phase, once. Client time-outs happen only when the test turns them on.
// Every send is also recorded as ("http", "send", [url, type, body, tag]).
class FakeHttpClient : public HttpClient {
public:
    // A copy of what was sent, with the frame and virtual time of the send.
    struct SentRequest {
        uint64_t frame = 0;
        double time = 0;
        std::string url;
        HttpRequest::Type type = HttpRequest::Type::GET;
        std::string data;
        std::vector<std::string> headers;
        std::string tag;
    };

    FakeHttpClient();
    ~FakeHttpClient() override;
    FakeHttpClient(const FakeHttpClient&) = delete;
    FakeHttpClient& operator=(const FakeHttpClient&) = delete;

    void send(HttpRequest* request) override;
    void setTimeoutForConnect(int seconds) override;
    int getTimeoutForConnect() const override { return connectTimeout_; }
    void setTimeoutForRead(int seconds) override;
    int getTimeoutForRead() const override { return readTimeout_; }

    // Sent and not answered yet, in send order.
    std::vector<HttpRequest*> pending() const;
    // The oldest pending request for the url, or null.
    HttpRequest* findPending(const std::string& url) const;
    const std::vector<SentRequest>& sent() const { return sent_; }

    // Each answers the oldest pending send of the request; false (logged) when it is not pending.
    // A code in 200..299 succeeds; headerText is handed over as the header block, byte for byte.
    bool respond(HttpRequest* request, int code, const std::string& body, const std::string& headerText = "");
    bool fail(HttpRequest* request, const std::string& error);
    // The client time-out: a failure with code -1 and the error "timeout".
    bool timeOut(HttpRequest* request);

    void setTimeoutsEnabled(bool enabled) { timeoutsEnabled_ = enabled; }
    bool timeoutsEnabled() const { return timeoutsEnabled_; }
    // When time-outs are on, times out every pending request sent at least the read time-out ago
    // on the installed clock; returns how many. Called once per task phase by whoever steps.
    size_t expireDue();

private:
    struct Pending {
        RefPtr<HttpRequest> request;
        double sentAt = 0;
    };
    struct Shared {
        FakeHttpClient* client = nullptr;
    };

    bool answer(HttpRequest* request, bool responded, int code, const std::string& body,
                const std::string& header, const std::string& error);
    void post(RefPtr<HttpRequest> request, bool responded, int code, std::vector<char> body,
              std::vector<char> header, std::string error);

    std::shared_ptr<Shared> shared_;
    std::vector<Pending> pending_;
    std::vector<SentRequest> sent_;
    int connectTimeout_ = kDefaultConnectTimeout;
    int readTimeout_ = kDefaultReadTimeout;
    bool timeoutsEnabled_ = false;
};

// Installs a fresh fake for its lifetime, then restores the real client.
class ScopedFakeHttpClient {
public:
    ScopedFakeHttpClient();
    ~ScopedFakeHttpClient();
    ScopedFakeHttpClient(const ScopedFakeHttpClient&) = delete;
    ScopedFakeHttpClient& operator=(const ScopedFakeHttpClient&) = delete;

    FakeHttpClient& get() const { return *fake_; }
    FakeHttpClient* operator->() const { return fake_; }

private:
    FakeHttpClient* fake_;
};

}  // namespace engine::testing
