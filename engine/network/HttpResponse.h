#pragma once
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/network/HttpRequest.h"

namespace engine {

// The outcome of one request, handed to its callback on the main thread.
//
// Three shapes: an HTTP response (the status code, body and header block as received; succeeded
// when the code is 200..299, the error buffer empty), or a failure without a response (code -1,
// no data, the error in the error buffer; a client time-out has the error "timeout").
class HttpResponse : public Ref {
public:
    // Count 1, owned by its maker; keeps the request alive.
    explicit HttpResponse(HttpRequest* request) : request_(request) {}

    bool isSucceed() const { return succeed_; }
    int getResponseCode() const { return code_; }
    const std::vector<char>& getResponseData() const { return data_; }
    // The status line and one "Name: value" line per header, each with its line ending as received.
    const std::vector<char>& getResponseHeader() const { return header_; }
    const std::string& getErrorBuffer() const { return error_; }
    HttpRequest* getHttpRequest() const { return request_.get(); }

    // Set by the clients.
    void setSucceed(bool succeed) { succeed_ = succeed; }
    void setResponseCode(int code) { code_ = code; }
    void setResponseData(std::vector<char> data) { data_ = std::move(data); }
    void setResponseHeader(std::vector<char> header) { header_ = std::move(header); }
    void setErrorBuffer(const std::string& error) { error_ = error; }

    // The success rule every client applies to an HTTP status code.
    static bool isSuccessCode(int code) { return code >= 200 && code <= 299; }

private:
    RefPtr<HttpRequest> request_;
    bool succeed_ = false;
    int code_ = -1;
    std::vector<char> data_;
    std::vector<char> header_;
    std::string error_;
};

}  // namespace engine
