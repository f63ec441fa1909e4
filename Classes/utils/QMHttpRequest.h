#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/network/HttpRequest.h"
#include "engine/scene/Node.h"

namespace engine {
class HttpResponse;
}

class QMHttpManager;

// One HTTP request in flight, kept by QMHttpManager until it ends. It delivers exactly one outcome:
// the response callback (success), the fail callback (a failed transfer, or a reply to an encrypted
// request that does not decrypt) or the no-response callback (its time-out passed first). Delivering
// the outcome closes the request, and closing clears every callback, so a late answer calls nothing.
//
// A node that is never placed in a scene; shared pointers to it release it when they let go.
class QMHttpRequest : public engine::Node {
public:
    using ResponseCallback = std::function<void(bool success, std::shared_ptr<std::string> body,
                                                std::shared_ptr<std::string> headers)>;
    using Callback = std::function<void()>;

    // Empty when the request cannot be set up (logged).
    static std::shared_ptr<QMHttpRequest> Create(const std::shared_ptr<QMHttpManager>& manager, uint32_t id,
                                                 const std::string& url, engine::HttpRequest::Type type,
                                                 const std::string& body, bool encrypt,
                                                 ResponseCallback callback);

    // Hands the request to the engine's HTTP client; a non-empty body is sent encrypted when asked.
    bool setUp(const std::shared_ptr<QMHttpManager>& manager, uint32_t id, const std::string& url,
               engine::HttpRequest::Type type, const std::string& body, bool encrypt,
               ResponseCallback callback);

    void setCallback(ResponseCallback callback);
    void setFailResponseCallback(Callback callback);
    // Re-arming replaces an armed time-out.
    void setNoResponseCallback(float seconds, Callback callback);
    // The same callback for a failure and for the time-out; it runs at most once.
    void setFailAndNoResponseCallback(float seconds, Callback callback);
    void stopAndDeleteNoResponseCallback();

    uint32_t getRequestID() const { return requestID_; }
    bool isClosed() const;
    // Clears every callback, cancels the time-out and leaves the manager. Idempotent.
    void close();

private:
    void onResponse(engine::HttpResponse* response);
    void onNoResponse();
    void closeLocked();

    uint32_t requestID_ = 0;
    std::weak_ptr<QMHttpManager> manager_;
    ResponseCallback responseCallback_;
    Callback failCallback_;
    Callback noResponseCallback_;
    bool timeOutArmed_ = false;
    bool encrypted_ = false;
    bool closed_ = false;
    mutable std::recursive_mutex lock_;
};
