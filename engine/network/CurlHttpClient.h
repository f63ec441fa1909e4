#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/network/HttpClient.h"

namespace engine {

// The real client: libcurl transfers on one worker thread of its own, started by the first send and
// stopped and joined when the client is destroyed. Only http and https, also on redirects;
// certificates and host names are verified. Time-outs apply to requests sent after they are set.
class CurlHttpClient : public HttpClient {
public:
    CurlHttpClient();
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void send(HttpRequest* request) override;
    void setTimeoutForConnect(int seconds) override;
    int getTimeoutForConnect() const override { return connectTimeout_; }
    void setTimeoutForRead(int seconds) override;
    int getTimeoutForRead() const override { return readTimeout_; }

    // Requests sent whose completion has not run yet.
    size_t inFlightCount() const;
    bool isWorkerRunning() const { return worker_ != nullptr; }

private:
    struct Job;
    struct Result;
    struct Deliveries;
    struct Worker;

    bool startWorker();
    void postResult(Result result);

    std::shared_ptr<Deliveries> deliveries_;
    std::unique_ptr<Worker> worker_;
    int connectTimeout_ = kDefaultConnectTimeout;
    int readTimeout_ = kDefaultReadTimeout;
    uint64_t nextId_ = 1;
};

}  // namespace engine
