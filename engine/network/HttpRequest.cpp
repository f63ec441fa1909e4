/*
 * Creates requests, names their methods and stores the body as a copy, so the caller's buffer may
 * go once setRequestData() returns.
 */
#include "engine/network/HttpRequest.h"

namespace engine {

HttpRequest* HttpRequest::create() {
    return makeRef<HttpRequest>();
}

const char* HttpRequest::typeName(Type type) {
    switch (type) {
        case Type::GET:
            return "GET";
        case Type::POST:
            return "POST";
        case Type::PUT:
            return "PUT";
        case Type::DELETE:
            return "DELETE";
    }
    return "GET";
}

void HttpRequest::setRequestData(const char* data, size_t size) {
    // Null empties the body, whatever the size says.
    if (data == nullptr) {
        data_.clear();
        return;
    }
    data_.assign(data, data + size);
}

}  // namespace engine
