#include "engine/network/HttpClient.h"

#include "engine/base/Log.h"
#include "engine/network/CurlHttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

namespace engine {

namespace {
std::unique_ptr<HttpClient>& installedClient() {
    static std::unique_ptr<HttpClient> client;
    return client;
}
}  // namespace

HttpClient& HttpClient::get() {
    auto& client = installedClient();
    if (!client)
        client = std::make_unique<CurlHttpClient>();
    return *client;
}

void HttpClient::install(std::unique_ptr<HttpClient> client) {
    // The old client goes first, so its worker has stopped before anything else runs.
    installedClient().reset();
    installedClient() = std::move(client);
}

void HttpClient::deliver(HttpClient* client, HttpResponse* response) {
    if (response == nullptr)
        return;
    HttpRequest* request = response->getHttpRequest();
    if (request != nullptr && request->getResponseCallback()) {
        // A copy: the callback may replace itself on the request.
        HttpRequest::ResponseCallback callback = request->getResponseCallback();
        callback(client, response);
    }
    response->release();
}

bool HttpClient::checkTimeout(const char* which, int seconds) {
    if (seconds < 1) {
        log("HttpClient: %s time-out of %d s refused; it must be at least 1 s", which, seconds);
        return false;
    }
    return true;
}

}  // namespace engine
