#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine::testing {

// A tiny HTTP/1.1 server on 127.0.0.1 at a free port: the HTTP client's tests talk to it, and the
// desktop host serves the trusted date with it. It answers from routes on a thread of its own, one
// connection at a time, and closes each connection after its answer. The destructor stops and joins
// it, also in the middle of a delay.
class LocalHttpServer {
public:
    struct Route {
        int status = 200;
        // Sent in this order, before Content-Length and Connection.
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        int delayMillis = 0;  // before the answer
    };
    struct Received {
        std::string method;
        std::string path;
        std::vector<std::string> headerLines;  // "Name: value", without line endings
        std::string body;
    };

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // False when no socket or thread could be had.
    bool isRunning() const { return thread_.joinable(); }
    int port() const { return port_; }
    // "http://127.0.0.1:<port><path>"
    std::string url(const std::string& path) const;
    // A path without a route gets 404 "not found".
    void setRoute(const std::string& path, Route route);
    // A route made afresh for each request, on the server's thread; like setRoute, it replaces the
    // path's route.
    using RouteSource = std::function<Route()>;
    void setRouteSource(const std::string& path, RouteSource source);
    std::vector<Received> received() const;

private:
    void run();
    void serve(int fd);
    // Waits up to timeoutMillis for fd to be readable; false on time-out or stop.
    bool waitReadable(int fd, int timeoutMillis) const;
    Route routeFor(const std::string& path) const;

    int listenFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, RouteSource>> sources_;  // guarded
    std::vector<Received> received_;                            // guarded
};

}  // namespace engine::testing
