#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "engine/testing/LocalHttpServer.h"

// The trusted date on a desktop: a loopback HTTP server whose every answer carries the "Date" header
// a time server sends, of the game clock's time. The host tells it the time each frame, so the date
// it serves is the one the game runs at, in virtual time too.
class LoopbackDateServer {
public:
    // Starts at once, serving `unixSeconds` until told otherwise.
    explicit LoopbackDateServer(double unixSeconds);

    bool isRunning() const { return server_.isRunning(); }
    // "http://127.0.0.1:<port>/date"
    std::string url() const { return server_.url("/date"); }
    // Main thread: the time the next answers carry.
    void setNow(double unixSeconds);

    // "Tue, 15 Nov 1994 08:12:31 GMT"
    static std::string httpDate(int64_t unixSeconds);

private:
    std::atomic<int64_t> now_;
    // Last, so that it stops before the time it reads goes.
    engine::testing::LocalHttpServer server_;
};
