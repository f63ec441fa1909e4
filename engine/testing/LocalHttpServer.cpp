/*
 * Answers HTTP requests on the loopback address from one background thread. The constructor opens
 * the sockets and starts run(), which accepts connections and hands each to serve(); that reads a
 * request, records it, looks up its route and sends the answer. The caller's thread and the
 * server's thread share the route list and the request log under mutex_. A pipe carries the stop
 * signal: the destructor writes a byte to it, and the waits for connections, input and delays poll
 * it.
 */
#include "engine/testing/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <system_error>

namespace engine::testing {

namespace {

// Limits each wait for more bytes, not the whole request: a client that keeps sending starts the
// count anew.
constexpr int kReadTimeoutMillis = 5000;

const char* reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

std::string lower(std::string text) {
    // The cast to unsigned char is needed because tolower() is undefined for negative values other
    // than EOF.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool sendAll(int fd, const std::string& data) {
    size_t done = 0;
    // send() may take only part of the data, so each pass goes on from the first unsent byte.
    while (done < data.size()) {
        // MSG_NOSIGNAL: a client that gave up must not kill the test with SIGPIPE.
        const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

LocalHttpServer::LocalHttpServer() {
    // The pipe comes before the thread, which polls it from its first wait. An early return here
    // or below leaves thread_ unstarted, and the destructor closes whatever was opened.
    if (::pipe(wakeFds_) != 0)
        return;
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listenFd_ < 0)
        return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one; getsockname() then reads back which it was.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        return;
    }
    port_ = ntohs(addr.sin_port);
    try {
        thread_ = std::thread(&LocalHttpServer::run, this);
    } catch (const std::system_error&) {
    }
}

LocalHttpServer::~LocalHttpServer() {
    if (thread_.joinable()) {
        const char byte = 1;
        (void)!::write(wakeFds_[1], &byte, 1);
        // The thread uses the descriptors and the guarded members, so it must be gone before
        // either is closed or destroyed.
        thread_.join();
    }
    for (int fd : {listenFd_, wakeFds_[0], wakeFds_[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalHttpServer::setRoute(const std::string& path, Route route) {
    // The lambda keeps its own copy of the route and returns a fresh one for each request.
    setRouteSource(path, [route] { return route; });
}

std::vector<LocalHttpServer::Received> LocalHttpServer::received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

void LocalHttpServer::setRouteSource(const std::string& path, RouteSource source) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& entry : sources_) {
        if (entry.first == path) {
            entry.second = std::move(source);
            return;
        }
    }
    sources_.emplace_back(path, std::move(source));
}

LocalHttpServer::Route LocalHttpServer::routeFor(const std::string& path) const {
    // Copied under the lock and called after it, so a source may itself call setRoute() or
    // received() without deadlock, and replacing it meanwhile does not disturb the call.
    RouteSource source;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& entry : sources_) {
            if (entry.first == path)
                source = entry.second;
        }
    }
    // Outside the lock: a source may take its time.
    if (source)
        return source();
    Route missing;
    missing.status = 404;
    missing.body = "not found";
    return missing;
}

bool LocalHttpServer::waitReadable(int fd, int timeoutMillis) const {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
    const int n = ::poll(fds, 2, timeoutMillis);
    // The wake byte is never read from the pipe, so once written it makes this and every later
    // wait return false, even when fd has data too.
    if (n <= 0 || (fds[1].revents & POLLIN))
        return false;
    return (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

void LocalHttpServer::run() {
    for (;;) {
        if (!waitReadable(listenFd_, -1))
            return;  // stopped
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0)
            continue;
        serve(fd);
        ::close(fd);
    }
}

void LocalHttpServer::serve(int fd) {
    std::string in;
    char buf[4096];
    auto readMore = [&]() {
        if (!waitReadable(fd, kReadTimeoutMillis))
            return false;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return false;
        in.append(buf, static_cast<size_t>(n));
        return true;
    };

    size_t headEnd;
    // Reads until the blank line that ends the head; a time-out, a hang-up or a stop before it
    // drops the connection unanswered.
    while ((headEnd = in.find("\r\n\r\n")) == std::string::npos) {
        if (!readMore())
            return;
    }
    Received request;
    size_t contentLength = 0;
    bool expectContinue = false;
    size_t lineStart = 0;
    for (bool first = true; lineStart < headEnd; first = false) {
        // Always found, because the text at headEnd itself starts with a line ending.
        size_t lineEnd = in.find("\r\n", lineStart);
        const std::string line = in.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 2;
        if (first) {
            // For "GET /date HTTP/1.1", a is 3 and b is 9, so the path is the 5 characters from
            // index 4. A query string stays part of the path.
            const size_t a = line.find(' ');
            const size_t b = line.find(' ', a + 1);
            if (a == std::string::npos || b == std::string::npos)
                return;
            request.method = line.substr(0, a);
            request.path = line.substr(a + 1, b - a - 1);
            continue;
        }
        request.headerLines.push_back(line);
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string name = lower(line.substr(0, colon));
        std::string value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ')
            value.erase(0, 1);
        if (name == "content-length")
            contentLength = std::strtoul(value.c_str(), nullptr, 10);
        if (name == "expect" && lower(value) == "100-continue")
            expectContinue = true;
    }
    // The client may hold its body back until it gets this reply, so it must go out before the
    // body is read.
    if (expectContinue && !sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n"))
        return;
    // Some of the body may have arrived with the head, so only the remainder is read. Without a
    // Content-Length header the body is empty.
    const size_t bodyStart = headEnd + 4;
    while (in.size() < bodyStart + contentLength) {
        if (!readMore())
            return;
    }
    request.body = in.substr(bodyStart, contentLength);
    const std::string path = request.path;
    {
        // Recorded before the answer goes out, so a client that has its answer finds its request
        // in received(). Requests that end in a 404 are recorded too.
        std::lock_guard<std::mutex> lock(mutex_);
        received_.push_back(std::move(request));
    }

    const Route route = routeFor(path);
    if (route.delayMillis > 0) {
        // Only a stop ends the wait early.
        pollfd wake = {wakeFds_[0], POLLIN, 0};
        // Zero means the delay ran out; otherwise the connection closes without an answer.
        if (::poll(&wake, 1, route.delayMillis) != 0)
            return;
    }
    std::string out = "HTTP/1.1 " + std::to_string(route.status) + " " + reasonPhrase(route.status) + "\r\n";
    for (const auto& header : route.headers)
        out += header.first + ": " + header.second + "\r\n";
    out += "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += route.body;
    sendAll(fd, out);
}

}  // namespace engine::testing
