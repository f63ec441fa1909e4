#include "utils/QMHttpManager.h"

#include <new>

#include "engine/base/Log.h"

uint32_t QMHttpManager::lastRequestID_ = 1;
std::mutex QMHttpManager::requestIDMutex_;

namespace {
constexpr uint32_t kLastIDBeforeWrap = 4294966295u;

// Lives for the process: requests still held at exit are never torn down under the engine.
std::shared_ptr<QMHttpManager>* sharedSlot() {
    static auto* slot = new (std::nothrow) std::shared_ptr<QMHttpManager>();
    return slot;
}
}  // namespace

std::shared_ptr<QMHttpManager> QMHttpManager::SharedInstance() {
    std::shared_ptr<QMHttpManager>* slot = sharedSlot();
    if (slot == nullptr)
        return nullptr;
    if (!*slot)
        *slot = Create();
    return *slot;
}

void QMHttpManager::resetSharedInstance() {
    if (std::shared_ptr<QMHttpManager>* slot = sharedSlot(); slot != nullptr && *slot) {
        const std::shared_ptr<QMHttpManager> manager = *slot;
        slot->reset();
        while (!manager->requests_.empty())
            manager->closeHTTPRequest(manager->requests_.begin()->first);
    }
    std::lock_guard<std::mutex> guard(requestIDMutex_);
    lastRequestID_ = 1;
}

std::shared_ptr<QMHttpManager> QMHttpManager::Create() {
    std::shared_ptr<QMHttpManager> manager(new (std::nothrow) QMHttpManager());
    if (manager)
        manager->self_ = manager;
    return manager;
}

uint32_t QMHttpManager::generateNewRequestID() {
    std::lock_guard<std::mutex> guard(requestIDMutex_);
    lastRequestID_ = lastRequestID_ > kLastIDBeforeWrap ? 1 : lastRequestID_ + 1;
    return lastRequestID_;
}

std::shared_ptr<QMHttpRequest> QMHttpManager::SendHTTPRequest(const std::string& url,
                                                              engine::HttpRequest::Type type,
                                                              const std::string& body, bool encrypt,
                                                              QMHttpRequest::ResponseCallback callback) {
    const uint32_t id = generateNewRequestID();
    std::shared_ptr<QMHttpRequest> request =
        QMHttpRequest::Create(self_.lock(), id, url, type, body, encrypt, std::move(callback));
    if (request)
        requests_.emplace(id, request);
    return request;
}

void QMHttpManager::closeHTTPRequest(uint32_t id) {
    auto it = requests_.find(id);
    if (it == requests_.end())
        return;
    std::shared_ptr<QMHttpRequest> request = it->second;
    request->close();
    requests_.erase(id);
}

void QMHttpManager::forgetRequest(uint32_t id, const QMHttpRequest* request) {
    auto it = requests_.find(id);
    if (it != requests_.end() && it->second.get() == request)
        requests_.erase(it);
}
