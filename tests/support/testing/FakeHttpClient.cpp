/*
 * Holds each sent request until the test answers it, fails it or its time-out expires, then
 * reports the outcome as a queued task. Whichever way a request ends, it passes through post,
 * which builds the response inside the task, so the callback does not run within the test's own
 * call. Tasks keep the small Shared record instead of the client, which lets them outlive it.
 */
#include "testing/FakeHttpClient.h"

#include <new>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Recorder.h"
#include "engine/base/TaskQueue.h"
#include "engine/base/Value.h"
#include "engine/network/HttpResponse.h"

namespace engine::testing {

namespace {

constexpr double kTimeEpsilon = 1e-6;

// Virtual seconds when the clock is virtual, else the monotonic clock.
double nowSeconds() {
    if (VirtualClock* clock = virtualClock())
        return clock->virtualTime();
    return static_cast<double>(Clock::get().monotonicMillis()) / 1000.0;
}

std::vector<char> bytes(const std::string& text) {
    return std::vector<char>(text.begin(), text.end());
}

}  // namespace

FakeHttpClient::FakeHttpClient() : shared_(std::make_shared<Shared>()) {
    shared_->client = this;
}

// Clears the shared pointer so that tasks still queued see no client, then fails what is pending
// as "cancelled". Each task holds its own reference to the request.
FakeHttpClient::~FakeHttpClient() {
    shared_->client = nullptr;
    for (auto& p : pending_)
        post(p.request, false, -1, {}, {}, "cancelled");
}

void FakeHttpClient::send(HttpRequest* request) {
    if (request == nullptr) {
        log("FakeHttpClient::send: no request");
        return;
    }
    SentRequest s;
    s.url = request->getUrl();
    s.type = request->getRequestType();
    // The size is passed along with the pointer, so a body containing zero bytes is copied whole.
    s.data.assign(request->getRequestData(), request->getRequestDataSize());
    s.headers = request->getHeaders();
    s.tag = request->getTag();
    Recorder::get().record("http", "send",
                           {Value(s.url), Value(HttpRequest::typeName(s.type)), Value(s.data), Value(s.tag)});
    // Frame and time are read back from the entry just recorded, so nothing else may be recorded
    // in between.
    s.frame = Recorder::get().calls().back().frame;
    s.time = Recorder::get().calls().back().time;
    sent_.push_back(std::move(s));
    pending_.push_back({RefPtr<HttpRequest>(request), nowSeconds()});
}

void FakeHttpClient::setTimeoutForConnect(int seconds) {
    if (checkTimeout("connect", seconds))
        connectTimeout_ = seconds;
}

void FakeHttpClient::setTimeoutForRead(int seconds) {
    if (checkTimeout("read", seconds))
        readTimeout_ = seconds;
}

std::vector<HttpRequest*> FakeHttpClient::pending() const {
    std::vector<HttpRequest*> out;
    out.reserve(pending_.size());
    for (const auto& p : pending_)
        out.push_back(p.request.get());
    return out;
}

HttpRequest* FakeHttpClient::findPending(const std::string& url) const {
    for (const auto& p : pending_) {
        if (p.request->getUrl() == url)
            return p.request.get();
    }
    return nullptr;
}

bool FakeHttpClient::respond(HttpRequest* request, int code, const std::string& body,
                             const std::string& headerText) {
    return answer(request, true, code, body, headerText, "");
}

bool FakeHttpClient::fail(HttpRequest* request, const std::string& error) {
    return answer(request, false, -1, "", "", error);
}

bool FakeHttpClient::timeOut(HttpRequest* request) {
    return answer(request, false, -1, "", "", "timeout");
}

size_t FakeHttpClient::expireDue() {
    if (!timeoutsEnabled_)
        return 0;
    const double now = nowSeconds();
    std::vector<HttpRequest*> due;
    for (const auto& p : pending_) {
        // Only the read time-out counts here: a request sent at 2.0 s with a 10 s limit is due
        // from 11.999999 s, the slack absorbing rounding in summed frame times.
        if (now >= p.sentAt + readTimeout_ - kTimeEpsilon)
            due.push_back(p.request.get());
    }
    // Runs as a second pass because timeOut erases from pending_. A request sent twice may be
    // listed twice; each call then takes its oldest entry.
    for (HttpRequest* request : due)
        timeOut(request);
    return due.size();
}

bool FakeHttpClient::answer(HttpRequest* request, bool responded, int code, const std::string& body,
                            const std::string& header, const std::string& error) {
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it->request.get() != request)
            continue;
        // The reference is moved out before the erase, so the request stays alive until its task
        // has run.
        RefPtr<HttpRequest> held = std::move(it->request);
        pending_.erase(it);
        post(std::move(held), responded, code, bytes(body), bytes(header), error);
        return true;
    }
    log("FakeHttpClient: the request is not pending");
    return false;
}

void FakeHttpClient::post(RefPtr<HttpRequest> request, bool responded, int code, std::vector<char> body,
                          std::vector<char> header, std::string error) {
    TaskQueue::post([shared = shared_, request = std::move(request), responded, code, body = std::move(body),
                     header = std::move(header), error = std::move(error)] {
        auto* response = new (std::nothrow) HttpResponse(request.get());
        if (response == nullptr)
            return;
        response->setResponseCode(code);
        // A reply of 404 counts as responded but not as a success; fail and timeOut never succeed,
        // whatever the code.
        response->setSucceed(responded && HttpResponse::isSuccessCode(code));
        response->setResponseData(body);
        response->setResponseHeader(header);
        response->setErrorBuffer(error);
        deliver(shared->client, response);
    });
}

ScopedFakeHttpClient::ScopedFakeHttpClient() : fake_(new FakeHttpClient()) {
    // The installed client is owned by HttpClient; fake_ is only a borrowed pointer to it.
    HttpClient::install(std::unique_ptr<HttpClient>(fake_));
}

ScopedFakeHttpClient::~ScopedFakeHttpClient() {
    HttpClient::install(nullptr);
}

}  // namespace engine::testing
