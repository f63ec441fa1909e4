#include "utils/QMHttpRequest.h"

#include <new>

#include "engine/base/Data.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpResponse.h"
#include "engine/scheduler/Scheduler.h"
#include "utils/GFCrypto.h"
#include "utils/QMHttpManager.h"

namespace {

const char kNoResponseKey[] = "QMHttpRequest::noResponse";

engine::Data bytesOf(const char* data, size_t size) {
    return engine::Data(reinterpret_cast<const uint8_t*>(data), size);
}

// The scheduler key owner: as a plain pointer the timer is owner-less, so it advances although the
// request is never in a running scene.
const void* timerOwner(const QMHttpRequest* request) {
    return static_cast<const void*>(request);
}

}  // namespace

std::shared_ptr<QMHttpRequest> QMHttpRequest::Create(const std::shared_ptr<QMHttpManager>& manager,
                                                     uint32_t id, const std::string& url,
                                                     engine::HttpRequest::Type type, const std::string& body,
                                                     bool encrypt, ResponseCallback callback) {
    auto* node = new (std::nothrow) QMHttpRequest();
    if (node == nullptr || !node->init()) {
        delete node;
        engine::log("QMHttpRequest::Create() Error: request %u could not be made", id);
        return nullptr;
    }
    std::shared_ptr<QMHttpRequest> request(node, [](QMHttpRequest* r) { r->release(); });
    if (!request->setUp(manager, id, url, type, body, encrypt, std::move(callback)))
        return nullptr;
    return request;
}

bool QMHttpRequest::setUp(const std::shared_ptr<QMHttpManager>& manager, uint32_t id, const std::string& url,
                          engine::HttpRequest::Type type, const std::string& body, bool encrypt,
                          ResponseCallback callback) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    manager_ = manager;
    requestID_ = id;
    responseCallback_ = std::move(callback);

    engine::HttpRequest* request = engine::HttpRequest::create();
    if (request == nullptr) {
        engine::log("QMHttpRequest::setUp() Error: request %u could not be made", id);
        return false;
    }
    request->setUrl(url);
    request->setRequestType(type);
    if (!body.empty() && encrypt) {
        int length = 0;
        GFCrypto::Buffer sealed = GFCrypto::encrypt(bytesOf(body.data(), body.size()), length);
        if (!sealed) {
            // Never fall back to sending the body in clear.
            engine::log("QMHttpRequest::setUp() Error: request %u body could not be encrypted; not sent", id);
            return false;
        }
        request->setRequestData(reinterpret_cast<const char*>(sealed.get()), static_cast<size_t>(length));
        encrypted_ = true;
    } else if (!body.empty()) {
        request->setRequestData(body.data(), body.size());
    }
    // The client keeps this alive until its completion has run, also after the request is closed.
    engine::RefPtr<QMHttpRequest> self(this);
    request->setResponseCallback(
        [self](engine::HttpClient*, engine::HttpResponse* response) { self->onResponse(response); });
    engine::HttpClient::get().send(request);
    return true;
}

void QMHttpRequest::setCallback(ResponseCallback callback) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!closed_)
        responseCallback_ = std::move(callback);
}

void QMHttpRequest::setFailResponseCallback(Callback callback) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!closed_)
        failCallback_ = std::move(callback);
}

void QMHttpRequest::setNoResponseCallback(float seconds, Callback callback) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (closed_)
        return;
    stopAndDeleteNoResponseCallback();
    noResponseCallback_ = std::move(callback);
    // A plain capture: the node's destructor unschedules its timer, and a timer that holds its node
    // would be released inside the scheduler's own clean-up.
    engine::Director::getInstance()->getScheduler()->scheduleOnce([this](float) { onNoResponse(); },
                                                                  timerOwner(this), seconds, kNoResponseKey);
    timeOutArmed_ = true;
}

void QMHttpRequest::setFailAndNoResponseCallback(float seconds, Callback callback) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    setFailResponseCallback(callback);
    setNoResponseCallback(seconds, std::move(callback));
}

void QMHttpRequest::stopAndDeleteNoResponseCallback() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (timeOutArmed_) {
        timeOutArmed_ = false;
        if (engine::Director* director = engine::Director::getInstanceIfExists())
            director->getScheduler()->unschedule(kNoResponseKey, timerOwner(this));
    }
    noResponseCallback_ = nullptr;
}

bool QMHttpRequest::isClosed() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return closed_;
}

void QMHttpRequest::close() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    closeLocked();
}

void QMHttpRequest::closeLocked() {
    if (closed_)
        return;
    closed_ = true;
    stopAndDeleteNoResponseCallback();
    responseCallback_ = nullptr;
    failCallback_ = nullptr;
    if (std::shared_ptr<QMHttpManager> manager = manager_.lock())
        manager->forgetRequest(requestID_, this);
}

void QMHttpRequest::onResponse(engine::HttpResponse* response) {
    ResponseCallback onSuccess;
    Callback onFail;
    auto body = std::make_shared<std::string>();
    auto headers = std::make_shared<std::string>();
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        stopAndDeleteNoResponseCallback();
        if (closed_ || response == nullptr)
            return;
        bool succeeded = response->isSucceed();
        if (succeeded) {
            const std::vector<char>& data = response->getResponseData();
            const std::vector<char>& header = response->getResponseHeader();
            body->assign(data.begin(), data.end());
            headers->assign(header.begin(), header.end());
            if (encrypted_) {
                int length = 0;
                bool finalOk = false;
                GFCrypto::Buffer plain =
                    GFCrypto::decrypt(bytesOf(data.data(), data.size()), length, &finalOk);
                if (plain && finalOk) {
                    body->assign(reinterpret_cast<const char*>(plain.get()), static_cast<size_t>(length));
                } else {
                    engine::log("QMHttpRequest::onResponse() Error: the reply to request %u does not decrypt",
                                requestID_);
                    succeeded = false;
                }
            }
        } else {
            engine::log("QMHttpRequest::onResponse() request %u failed: code %d, %s", requestID_,
                        response->getResponseCode(), response->getErrorBuffer().c_str());
        }
        if (succeeded)
            onSuccess = responseCallback_;
        else
            onFail = failCallback_;
        closeLocked();
    }
    // Closed first, with no lock held: whatever the callback does, this request reports nothing more.
    if (onSuccess)
        onSuccess(true, body, headers);
    else if (onFail)
        onFail();
}

void QMHttpRequest::onNoResponse() {
    engine::RefPtr<QMHttpRequest> keep(this);  // closing may drop the last shared pointer
    Callback onTimeOut;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        timeOutArmed_ = false;  // a one-shot timer is gone once it has fired
        if (closed_)
            return;
        onTimeOut = noResponseCallback_;
        engine::log("QMHttpRequest::onNoResponse() request %u timed out", requestID_);
        closeLocked();
    }
    if (onTimeOut)
        onTimeOut();
}
