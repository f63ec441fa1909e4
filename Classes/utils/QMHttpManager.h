#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "utils/QMHttpRequest.h"

// The registry of HTTP requests in flight, by request id. Main thread only, except the id counter.
class QMHttpManager {
public:
    static std::shared_ptr<QMHttpManager> SharedInstance();
    // Between runs: every open request of the shared manager is closed (no callback of it runs), the
    // next SharedInstance() is a fresh manager and ids start again.
    static void resetSharedInstance();
    static std::shared_ptr<QMHttpManager> Create();

    // Safe from any thread. Ids run from 2 to 4294966296, then start again at 1.
    static uint32_t generateNewRequestID();

    // Empty when the request could not be set up. A request whose id is still taken is sent but not
    // registered.
    std::shared_ptr<QMHttpRequest> SendHTTPRequest(const std::string& url, engine::HttpRequest::Type type,
                                                   const std::string& body, bool encrypt,
                                                   QMHttpRequest::ResponseCallback callback);
    // Closes the request (no callback of it runs any more); nothing for an unknown id.
    void closeHTTPRequest(uint32_t id);

    bool isRequestOpen(uint32_t id) const { return requests_.count(id) != 0; }
    size_t getOpenRequestCount() const { return requests_.size(); }

private:
    friend class QMHttpRequest;
    QMHttpManager() = default;
    // Drops the entry of a closed request, unless the id is held by another request.
    void forgetRequest(uint32_t id, const QMHttpRequest* request);

    std::weak_ptr<QMHttpManager> self_;
    std::map<uint32_t, std::shared_ptr<QMHttpRequest>> requests_;

    static uint32_t lastRequestID_;
    static std::mutex requestIDMutex_;
};
