#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class HttpClient;
class HttpResponse;

// One HTTP request: what to send and whom to tell. The client retains it until it completes.
class HttpRequest : public Ref {
public:
    enum class Type { GET, POST, PUT, DELETE };
    using ResponseCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

    // Autoreleased, per the creation rule.
    static HttpRequest* create();
    HttpRequest() = default;
    bool init() { return true; }

    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }
    // "GET", "POST", "PUT" or "DELETE".
    static const char* typeName(Type type);

    // Copies the bytes; a GET sends none.
    void setRequestData(const char* data, size_t size);
    const char* getRequestData() const { return data_.data(); }
    size_t getRequestDataSize() const { return data_.size(); }

    // Each entry is one "Name: value" line.
    void setHeaders(std::vector<std::string> headers) { headers_ = std::move(headers); }
    const std::vector<std::string>& getHeaders() const { return headers_; }

    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }

    void setResponseCallback(ResponseCallback callback) { callback_ = std::move(callback); }
    const ResponseCallback& getResponseCallback() const { return callback_; }

private:
    std::string url_;
    Type type_ = Type::GET;
    std::vector<char> data_;
    std::vector<std::string> headers_;
    std::string tag_;
    ResponseCallback callback_;
};

}  // namespace engine
