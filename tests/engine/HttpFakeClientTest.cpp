/*
 * Checks that the fake HTTP client keeps to the real client's contract while the test decides each
 * outcome. A sent request stays pending until the test responds, fails it, times it out or
 * uninstalls the fake; that takes it off the list and queues its completion, and the callback runs
 * at the next TaskQueue::drain. Time-outs go by the virtual clock and take effect when expireDue
 * is called. The fixture resets the shared client, queue and clock after each test and compares
 * the number of live counted objects with the number before.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/base/Clock.h"
#include "engine/base/Recorder.h"
#include "engine/base/Ref.h"
#include "engine/base/TaskQueue.h"
#include "engine/network/network.h"
#include "testing/FakeHttpClient.h"

using namespace engine;
using engine::testing::FakeHttpClient;
using engine::testing::ScopedFakeHttpClient;

namespace {

// What a callback saw, with a counter so that a repeated completion is noticed.
struct Outcome {
    int calls = 0;
    bool succeed = false;
    int code = 0;
    std::string body;
    std::string header;
    std::string error;
    HttpClient* client = nullptr;
};

// Installs no client itself. Each test creates its fake, which lets one of them end the fake's
// life halfway through.
class HttpFakeClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        liveBefore = Ref::liveObjectCount();
        // The recorder is shared by the whole process, so earlier sends would spoil the count
        // checked below.
        Recorder::get().clear();
    }
    void TearDown() override {
        // Removing the client comes first because it can queue cancelled completions. The drain
        // then runs them and frees their requests before the live objects are counted.
        HttpClient::install(nullptr);
        TaskQueue::drain();
        Clock::install(nullptr);
        EXPECT_EQ(Ref::liveObjectCount(), liveBefore);
    }

    // Sends through the installed client; the client's retain is the only one left after.
    HttpRequest* send(const std::string& url, Outcome& out, const std::string& data = "") {
        auto* request = new HttpRequest();
        request->setUrl(url);
        request->setRequestType(HttpRequest::Type::POST);
        request->setRequestData(data.data(), data.size());
        request->setTag("tag-" + url);
        // Refers to out, so the Outcome has to outlive the completion.
        request->setResponseCallback([&out](HttpClient* c, HttpResponse* r) {
            ++out.calls;
            out.succeed = r->isSucceed();
            out.code = r->getResponseCode();
            out.body.assign(r->getResponseData().begin(), r->getResponseData().end());
            out.header.assign(r->getResponseHeader().begin(), r->getResponseHeader().end());
            out.error = r->getErrorBuffer();
            out.client = c;
        });
        // Goes to whichever client is installed at this moment, so a fake must be in scope first.
        HttpClient::get().send(request);
        request->release();
        // Good as a handle for the fake's calls while the request is pending.
        return request;
    }

    long liveBefore = 0;
};

// Answering and delivering are two steps: respond settles the request, the drain calls back.
TEST_F(HttpFakeClientTest, AnswerArrivesAtTheNextTaskPhaseOnce) {
    ScopedFakeHttpClient fake;
    Outcome out;
    HttpRequest* request = send("http://time.test/", out, "payload");
    ASSERT_EQ(fake->pending().size(), 1u);
    EXPECT_EQ(fake->pending()[0], request);
    ASSERT_EQ(fake->sent().size(), 1u);
    EXPECT_EQ(fake->sent()[0].url, "http://time.test/");
    EXPECT_EQ(fake->sent()[0].data, "payload");
    EXPECT_EQ(fake->sent()[0].tag, "tag-http://time.test/");
    // The send is also noted in the engine's recorder, apart from the fake's own list.
    EXPECT_EQ(Recorder::get().count("http", "send"), 1u);

    // Any header text is handed over untouched, LF endings included.
    const std::string header = "HTTP/1.1 200 OK\ndate: Tue, 15 Nov 1994 08:12:31 GMT\n";
    ASSERT_TRUE(fake->respond(request, 200, "body", header));
    EXPECT_TRUE(fake->pending().empty());
    // The request has left the pending list, but the callback has not run yet.
    EXPECT_EQ(out.calls, 0);
    TaskQueue::drain();
    EXPECT_EQ(out.calls, 1);
    EXPECT_TRUE(out.succeed);
    EXPECT_EQ(out.code, 200);
    EXPECT_EQ(out.body, "body");
    EXPECT_EQ(out.header, header);
    EXPECT_EQ(out.client, &fake.get());

    // A settled request is no longer pending, so both calls return false and queue nothing; the
    // count after the next drain stays at 1.
    EXPECT_FALSE(fake->respond(request, 200, "again"));
    EXPECT_FALSE(fake->fail(request, "again"));
    TaskQueue::drain();
    EXPECT_EQ(out.calls, 1);
}

// The test picks just the code or the error. Whether that is a success follows from it: 201 is,
// 404 is not, and without a response the code is -1.
TEST_F(HttpFakeClientTest, FailuresAndCodesFollowTheRealClientsRule) {
    ScopedFakeHttpClient fake;
    Outcome created, missing, failed, timedOut;
    fake->respond(send("http://a.test/created", created), 201, "made");
    fake->respond(send("http://a.test/missing", missing), 404, "not found", "HTTP/1.1 404 Not Found\r\n");
    fake->fail(send("http://a.test/failed", failed), "connection refused");
    fake->timeOut(send("http://a.test/slow", timedOut));
    // The four outcomes were queued one after the other, and a single drain delivers them.
    TaskQueue::drain();

    EXPECT_TRUE(created.succeed);
    EXPECT_EQ(created.code, 201);
    EXPECT_FALSE(missing.succeed);
    EXPECT_EQ(missing.code, 404);
    EXPECT_EQ(missing.body, "not found");
    EXPECT_FALSE(failed.succeed);
    EXPECT_EQ(failed.code, -1);
    EXPECT_EQ(failed.error, "connection refused");
    EXPECT_FALSE(timedOut.succeed);
    EXPECT_EQ(timedOut.code, -1);
    EXPECT_EQ(timedOut.error, "timeout");
}

TEST_F(HttpFakeClientTest, ClientTimeOutsOnlyWhenTurnedOnAndByVirtualTime) {
    // This clock moves by onFrame alone, so the test takes no real waiting.
    Clock::install(std::make_unique<VirtualClock>());
    ScopedFakeHttpClient fake;
    fake->setTimeoutForRead(10);
    Outcome out;
    HttpRequest* request = send("http://time.test/", out);

    auto stepFrames = [](int n) {
        for (int i = 0; i < n; ++i)
            virtualClock()->onFrame(1.0 / 60.0);
    };
    // 1200 frames are 20 s, twice the time-out.
    stepFrames(1200);
    EXPECT_EQ(fake->expireDue(), 0u) << "time-outs are off by default";

    // Enabled, the 10 s run from the send: 599 frames later it is not due, 600 frames it is.
    fake->respond(request, 200, "");
    // Finishes the first request before time-outs are turned on. It is 20 s old and would
    // otherwise be due at once and upset the counts below.
    TaskQueue::drain();
    fake->setTimeoutsEnabled(true);
    Outcome late;
    HttpRequest* second = send("http://time.test/late", late);
    // 599 / 60 is about 9.98 s, just short of 10. One more frame reaches the limit.
    stepFrames(599);
    EXPECT_EQ(fake->expireDue(), 0u);
    stepFrames(1);
    // Returns how many requests it timed out in this call.
    EXPECT_EQ(fake->expireDue(), 1u);
    EXPECT_TRUE(fake->pending().empty());
    TaskQueue::drain();
    EXPECT_EQ(late.calls, 1);
    EXPECT_EQ(late.code, -1);
    EXPECT_EQ(late.error, "timeout");
    // Timing out settles a request like an answer does, so a late response is turned down.
    EXPECT_FALSE(fake->respond(second, 200, "too late"));
}

TEST_F(HttpFakeClientTest, UninstallingFailsWhatIsStillPendingAsCancelled) {
    // Declared outside the inner block, because the callback writes to it after the fake is gone.
    Outcome out;
    {
        ScopedFakeHttpClient fake;
        send("http://time.test/", out);
    }
    // Leaving the block queues the cancellation but does not call back from the destructor.
    EXPECT_EQ(out.calls, 0);
    TaskQueue::drain();
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(out.error, "cancelled");
    // As with the real client, a callback that runs after its client's end gets null.
    EXPECT_EQ(out.client, nullptr);
}

}  // namespace
