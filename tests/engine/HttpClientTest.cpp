// The real client against a server on the loopback interface. These are the only tests that wait
// on real time; every wait is bounded so that a fault fails the test instead of hanging it.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/TaskQueue.h"
#include "engine/network/network.h"
#include "testing/LocalHttpServer.h"

using namespace engine;
using Server = engine::testing::LocalHttpServer;

namespace {

// The bound for a wait that is expected to succeed. It costs nothing when the answer comes early,
// so it can be generous.
constexpr auto kWaitBound = std::chrono::seconds(10);
// A fixed date, so that the header block can be compared byte for byte.
const char kDate[] = "Tue, 15 Nov 1994 08:12:31 GMT";

// What a callback saw.
struct Outcome {
    // A counter and not a flag, so that a second completion of the same request shows up.
    int calls = 0;
    bool succeed = false;
    int code = 0;
    std::string body;
    std::string header;
    std::string error;
    // Null after a callback when the client was already destroyed by the time the completion ran.
    HttpClient* client = nullptr;
    // Kept to compare addresses; the request may have been released by the time a test reads this.
    HttpRequest* request = nullptr;
    // True when the callback ran on the thread that called send, not on the client's worker.
    bool onMainThread = false;
    bool insideDrain = false;
};

// Set just while drainUntil is inside TaskQueue::drain. A callback copies it, which proves that
// the completion came through the queue.
bool g_draining = false;

// A port that refuses connections: bound, never listening, held for the test.
class RefusingPort {
public:
    // The zeroed address leaves the port at 0, which asks the system for a free one; getsockname
    // then reads back which it was. Without a listen call, connections to it are refused, and
    // while the socket stays bound the port is not handed to another program.
    RefusingPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
            // Reached when all three calls worked. Otherwise the port stays 0, and the tests
            // assert on that before they use the address.
            port_ = ntohs(addr.sin_port);
        }
    }
    ~RefusingPort() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    int port() const { return port_; }

private:
    int fd_;
    int port_ = 0;
};

// Installs a real client for each test and checks afterwards that no counted object is left over.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp makes googletest skip the test body, so no test runs against a
        // server that did not start.
        ASSERT_TRUE(server.isRunning());
        liveBefore = Ref::liveObjectCount();
        // Ownership goes to install; the raw pointer is kept to reach members of the concrete
        // class. It dangles once another client is installed.
        client = new CurlHttpClient();
        HttpClient::install(std::unique_ptr<HttpClient>(client));
    }
    void TearDown() override {
        // The order matters. Destroying the client queues a cancelled completion for what was
        // still open, the drain runs those and lets go of their objects, and then the count can be
        // compared.
        HttpClient::install(nullptr);
        TaskQueue::drain();
        EXPECT_EQ(Ref::liveObjectCount(), liveBefore) << "a request or response was not released";
    }

    // Sends a request that reports into out; the client's retain is the only one left after.
    HttpRequest* send(const std::string& url, Outcome& out, HttpRequest::Type type = HttpRequest::Type::GET,
                      const std::string& data = "", std::vector<std::string> headers = {}) {
        // Starts with the one reference that new gives. The client takes its own in send, and the
        // release further down drops this one.
        auto* request = new HttpRequest();
        request->setUrl(url);
        request->setRequestType(type);
        // Passed with a length, so bytes outside plain text reach the request as they are.
        request->setRequestData(data.data(), data.size());
        request->setHeaders(std::move(headers));
        const auto mainThread = std::this_thread::get_id();
        // The callback keeps a reference to out, so the Outcome has to live until the completion
        // has run. The thread id is copied, since it is a local of this function.
        request->setResponseCallback([&out, mainThread](HttpClient* c, HttpResponse* r) {
            ++out.calls;
            out.succeed = r->isSucceed();
            out.code = r->getResponseCode();
            out.body.assign(r->getResponseData().begin(), r->getResponseData().end());
            out.header.assign(r->getResponseHeader().begin(), r->getResponseHeader().end());
            out.error = r->getErrorBuffer();
            out.client = c;
            out.request = r->getHttpRequest();
            out.onMainThread = std::this_thread::get_id() == mainThread;
            out.insideDrain = g_draining;
        });
        client->send(request);
        request->release();
        // A borrowed pointer: it is good while the client holds the request and serves only for
        // comparing after that.
        return request;
    }

    // Drains the task queue, as the frame's task phase would, until pred holds or the bound passes.
    static bool drainUntil(const std::function<bool()>& pred, std::chrono::milliseconds bound = kWaitBound) {
        // Measured on the steady clock, so a change of the system time cannot stretch or cut the
        // wait.
        const auto deadline = std::chrono::steady_clock::now() + bound;
        for (;;) {
            g_draining = true;
            TaskQueue::drain();
            g_draining = false;
            // Tested after a drain and before the deadline, so even a tiny bound gives completions
            // that are already queued one chance to run.
            if (pred())
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // Gives the worker thread time to make progress without spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // A new server for each test, so routes and received requests do not carry over.
    Server server;
    CurlHttpClient* client = nullptr;
    long liveBefore = 0;
};

// Follows one plain GET from the send to the callback and checks each thing a callback can read.
TEST_F(HttpClientTest, ResponseCarriesCodeBodyAndHeaderBlockAsReceived) {
    server.setRoute("/time", {200, {{"Date", kDate}, {"X-Note", "two  words"}}, "hello", 0});
    Outcome out;
    HttpRequest* request = send(server.url("/time"), out);
    // Nothing drains the queue inside send, so no completion may have run yet, however fast the
    // server was.
    EXPECT_EQ(out.calls, 0) << "completed inside send";

    ASSERT_TRUE(drainUntil([&] { return out.calls > 0; }));
    EXPECT_TRUE(out.succeed);
    EXPECT_EQ(out.code, 200);
    EXPECT_EQ(out.body, "hello");
    // The block keeps the status line, the CRLF endings, the order of the headers and the two
    // spaces in X-Note. It ends after the last header line, without the blank line that closes a
    // header on the wire.
    EXPECT_EQ(out.header, std::string("HTTP/1.1 200 OK\r\nDate: ") + kDate +
                              "\r\nX-Note: two  words\r\nContent-Length: 5\r\nConnection: close\r\n");
    // Searching with the line break in front finds the header at the start of a line and not
    // inside another value.
    EXPECT_NE(out.header.find(std::string("\nDate: ") + kDate), std::string::npos);
    EXPECT_EQ(out.error, "");
    EXPECT_EQ(out.client, client);
    EXPECT_EQ(out.request, request);
    EXPECT_TRUE(out.onMainThread);
    EXPECT_TRUE(out.insideDrain);
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0].method, "GET");
    EXPECT_EQ(server.received()[0].path, "/time");
}

TEST_F(HttpClientTest, OnlyA2xxCodeSucceedsButEveryResponseKeepsCodeAndBody) {
    server.setRoute("/created", {201, {}, "made", 0});
    server.setRoute("/broken", {500, {}, "oops", 0});
    struct Case {
        const char* path;
        bool succeed;
        int code;
        const char* body;
    };
    // "/missing" has no route, so the server's own 404 answer is used for it.
    const Case cases[] = {{"/created", true, 201, "made"},
                          {"/missing", false, 404, "not found"},
                          {"/broken", false, 500, "oops"}};
    // Sized once and not grown, because the callbacks hold references to the elements.
    std::vector<Outcome> outs(std::size(cases));
    for (size_t i = 0; i < outs.size(); ++i)
        send(server.url(cases[i].path), outs[i]);
    // The three requests are open together and may finish in any order, so the wait looks at all
    // of them.
    ASSERT_TRUE(drainUntil([&] {
        for (const auto& o : outs)
            if (o.calls == 0)
                return false;
        return true;
    }));
    for (size_t i = 0; i < outs.size(); ++i) {
        SCOPED_TRACE(cases[i].path);
        EXPECT_EQ(outs[i].succeed, cases[i].succeed);
        EXPECT_EQ(outs[i].code, cases[i].code);
        EXPECT_EQ(outs[i].body, cases[i].body);
        // rfind with position 0 can match at the start only, which makes this a prefix test.
        EXPECT_EQ(outs[i].header.rfind("HTTP/1.1 " + std::to_string(cases[i].code), 0), 0u);
        // A 404 or 500 is a complete response, so there is no transport error to report.
        EXPECT_EQ(outs[i].error, "");
    }
}

// Looks at the request from the server's side, for each method the client supports here.
TEST_F(HttpClientTest, MethodBodyAndHeadersReachTheServer) {
    struct Case {
        HttpRequest::Type type;
        const char* method;
        const char* sentBody;
    };
    // A GET carries no body.
    const Case cases[] = {{HttpRequest::Type::GET, "GET", ""},
                          {HttpRequest::Type::POST, "POST", "a=1&b=\x01\x02"},
                          {HttpRequest::Type::PUT, "PUT", "put body"},
                          {HttpRequest::Type::DELETE, "DELETE", "gone"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        Outcome out;
        const std::string path = std::string("/m/") + c.method;
        // The GET case has an empty sentBody, so it is given "ignored" as data instead. The server
        // must still see an empty body.
        send(server.url(path), out, c.type, std::string(c.sentBody).empty() ? "ignored" : c.sentBody,
             {"X-Token: t1", "Accept: text/plain"});
        ASSERT_TRUE(drainUntil([&] { return out.calls > 0; }));
        // None of these paths has a route. The server records the request all the same, and that
        // is what counts here.
        EXPECT_EQ(out.code, 404);
        // A copy, which keeps the reference r below valid whatever the server records later.
        const auto received = server.received();
        ASSERT_FALSE(received.empty());
        const auto& r = received.back();
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.path, path);
        EXPECT_EQ(r.body, c.sentBody);
        // Compares whole lines, so the client may neither reword nor reformat a header it was
        // given.
        EXPECT_NE(std::find(r.headerLines.begin(), r.headerLines.end(), "X-Token: t1"), r.headerLines.end());
        EXPECT_NE(std::find(r.headerLines.begin(), r.headerLines.end(), "Accept: text/plain"),
                  r.headerLines.end());
    }
}

TEST_F(HttpClientTest, RefusedConnectionIsAFailureWithoutResponse) {
    RefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);
    Outcome out;
    send(refusing.url(), out);
    ASSERT_TRUE(drainUntil([&] { return out.calls > 0; }));
    EXPECT_FALSE(out.succeed);
    // -1 stands for no response at all, which keeps it apart from any HTTP status.
    EXPECT_EQ(out.code, -1);
    EXPECT_NE(out.error, "");
    // The wording of the error is left open. It must be there, and it must differ from the text
    // kept for time-outs.
    EXPECT_NE(out.error, "timeout");
    EXPECT_EQ(out.body, "");
    EXPECT_EQ(out.header, "");
}

TEST_F(HttpClientTest, SlowServerGivesTheClientTimeOut) {
    server.setRoute("/slow", {200, {{"Date", kDate}}, "late", 4000});
    // Far shorter than the delay set on the route, so the client gives up before the server
    // answers.
    client->setTimeoutForRead(1);
    Outcome out;
    send(server.url("/slow"), out);
    ASSERT_TRUE(drainUntil([&] { return out.calls > 0; }));
    EXPECT_FALSE(out.succeed);
    EXPECT_EQ(out.code, -1);
    EXPECT_EQ(out.error, "timeout");
    EXPECT_EQ(out.body, "");
}

TEST_F(HttpClientTest, RedirectsAreFollowedOverHttpOnly) {
    server.setRoute("/time", {200, {{"Date", kDate}}, "final", 0});
    server.setRoute("/moved", {302, {{"Location", "/time"}}, "", 0});
    server.setRoute("/to-file", {302, {{"Location", "file:///etc/hostname"}}, "", 0});
    // Points back at the test server's own port, so an attempt to follow it would not leave this
    // machine.
    const std::string ftp = "ftp://127.0.0.1:" + std::to_string(server.port()) + "/";
    server.setRoute("/to-ftp", {302, {{"Location", ftp}}, "", 0});
    Outcome moved, toFile, toFtp, fileUrl, ftpUrl;
    send(server.url("/moved"), moved);
    send(server.url("/to-file"), toFile);
    send(server.url("/to-ftp"), toFtp);
    send("file:///etc/hostname", fileUrl);
    send(ftp, ftpUrl);
    // The call counters serve as flags here: non-zero means completed.
    ASSERT_TRUE(drainUntil(
        [&] { return moved.calls && toFile.calls && toFtp.calls && fileUrl.calls && ftpUrl.calls; }));

    EXPECT_TRUE(moved.succeed);
    // The redirect's target is relative, so the client has to resolve "/time" against the address
    // it asked first.
    EXPECT_EQ(moved.body, "final");
    // Only the last response's block.
    EXPECT_EQ(moved.header.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    EXPECT_EQ(moved.header.find("302"), std::string::npos);

    // Refused at once, not tried.
    for (const Outcome* o : {&toFile, &toFtp, &fileUrl, &ftpUrl}) {
        EXPECT_FALSE(o->succeed);
        // The two redirecting routes did answer with 302, but a refused target makes the whole
        // request fail, and that first code is not reported.
        EXPECT_EQ(o->code, -1);
        EXPECT_NE(o->error, "");
        EXPECT_NE(o->error, "timeout");
        EXPECT_EQ(o->body, "");
    }
}

// Mixes a success, an HTTP error, a refused connection and a request sent from a callback, then
// counts the completions.
TEST_F(HttpClientTest, EveryRequestCompletesExactlyOnceAndNeverInsideSend) {
    server.setRoute("/ok", {200, {}, "ok", 0});
    RefusingPort refusing;
    Outcome ok, missing, refused, chained;
    // Starts at -1 so that a callback that did not run cannot be taken for one that saw 0.
    int chainedCallsRightAfterSend = -1;
    // The callback set by send can still be replaced on the next line, since completions wait for
    // a drain on this thread. The new one fills in nothing but the count.
    HttpRequest* first = send(server.url("/ok"), ok);
    // A callback that sends again must not see that completion inside its own send either.
    first->setResponseCallback([&](HttpClient* c, HttpResponse*) {
        ++ok.calls;
        send(server.url("/ok"), chained);
        // Read straight after the nested send, while the outer drain is still running: the moment
        // at which a completion inside send would show.
        chainedCallsRightAfterSend = chained.calls;
        (void)c;
    });
    send(server.url("/missing"), missing);
    send(refusing.url(), refused);
    EXPECT_EQ(ok.calls + missing.calls + refused.calls, 0);

    ASSERT_TRUE(drainUntil([&] { return ok.calls && missing.calls && refused.calls && chained.calls; }));
    EXPECT_EQ(chainedCallsRightAfterSend, 0);
    // Nothing more arrives later.
    drainUntil([] { return false; }, std::chrono::milliseconds(300));
    // The predicate above is false throughout, so the drain went on for the full 300 ms and a
    // duplicate had time to arrive.
    EXPECT_EQ(ok.calls, 1);
    EXPECT_EQ(missing.calls, 1);
    EXPECT_EQ(refused.calls, 1);
    EXPECT_EQ(chained.calls, 1);
    EXPECT_EQ(client->inFlightCount(), 0u);
    EXPECT_EQ(TaskQueue::size(), 0u);
}

TEST_F(HttpClientTest, DestroyingTheClientMidTransferStopsItsWorkerAndCancels) {
    server.setRoute("/slow", {200, {}, "late", 4000});
    Outcome out;
    send(server.url("/slow"), out);
    // Waits until the server has the request, so the client is destroyed in the middle of a
    // transfer and not while the request is still queued.
    ASSERT_TRUE(drainUntil([&] { return !server.received().empty(); }));
    EXPECT_TRUE(client->isWorkerRunning());

    HttpClient::install(nullptr);  // joins the worker
    // The object is gone after the install, so the pointer must not be used again.
    client = nullptr;
    // Destroying the client just queues the cancelled completion; the callback waits for the next
    // drain.
    EXPECT_EQ(out.calls, 0);
    // 500 ms is well under the route's delay, so what arrives cannot be the late answer.
    ASSERT_TRUE(drainUntil([&] { return out.calls > 0; }, std::chrono::milliseconds(500)));
    EXPECT_EQ(out.calls, 1);
    EXPECT_FALSE(out.succeed);
    EXPECT_EQ(out.code, -1);
    EXPECT_EQ(out.error, "cancelled");
    // The client no longer exists, so the callback gets null and has to cope with that.
    EXPECT_EQ(out.client, nullptr);
}

}  // namespace
