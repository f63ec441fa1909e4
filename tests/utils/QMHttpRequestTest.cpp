/*
 * Runs HTTP requests against a fake client to pin how their outcomes are reported. A test sends
 * through the manager, fetches the pending engine request, answers or fails it, and then advances
 * frames, because callbacks run in a later step and not inside the answer. Whatever the outcome,
 * the request must end closed and unknown to the manager, and a later answer or time-out must stay
 * silent. Outcomes collects what the callbacks report, so order and repeats are visible.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Data.h"
#include "engine/base/Ref.h"
#include "testing/EngineTest.h"
#include "testing/FakeHttpClient.h"
#include "utils/GFCrypto.h"
#include "utils/QMHttpManager.h"

namespace {

using engine::HttpRequest;

const char kUrl[] = "https://api.glimmerfin.invalid/x";

// Every outcome a request reported, in order.
struct Outcomes {
    // One entry per callback run, so a second delivery shows up as an extra entry. body and
    // headers stay empty until the success callback runs, and become "<null>" if it receives a
    // null pointer.
    std::vector<std::string> log;
    std::string body;
    std::string headers;
};

class QMHttpRequestTest : public engine::testing::EngineTest {
protected:
    // A request whose three callbacks report into out; the time-out is armed when seconds > 0.
    std::shared_ptr<QMHttpRequest> send(Outcomes& out, float seconds = 0, const std::string& body = "",
                                        bool encrypt = false,
                                        HttpRequest::Type type = HttpRequest::Type::GET) {
        // The callbacks hold out by reference, so it must outlive any callback of this request
        // that can still run.
        auto request = manager->SendHTTPRequest(
            kUrl, type, body, encrypt,
            [&out](bool success, std::shared_ptr<std::string> b, std::shared_ptr<std::string> h) {
                out.log.push_back(success ? "success" : "success=false");
                out.body = b ? *b : "<null>";
                out.headers = h ? *h : "<null>";
            });
        if (!request)
            return nullptr;
        // Setting this after the send loses nothing, since the fake answers only when a test tells
        // it to.
        request->setFailResponseCallback([&out] { out.log.push_back("fail"); });
        if (seconds > 0)
            request->setNoResponseCallback(seconds, [&out] { out.log.push_back("no response"); });
        return request;
    }

    // Looks up by address, and the requests here share kUrl, so the result is clear only while one
    // is outstanding. Tests of late answers fetch the pointer before the time-out.
    HttpRequest* pending() { return fake->findPending(kUrl); }

    // Gives the bytes expected on the wire. The explicit length matters because cipher bytes may
    // include zeros, which would end a C string early.
    static std::string sealed(const std::string& plain) {
        int length = 0;
        GFCrypto::Buffer b = GFCrypto::encrypt(
            engine::Data(reinterpret_cast<const uint8_t*>(plain.data()), plain.size()), length);
        return std::string(reinterpret_cast<const char*>(b.get()), static_cast<size_t>(length));
    }

    // Declared before the manager, so the fake client is in place when the manager is created and
    // is destroyed after this handle to it.
    engine::testing::ScopedFakeHttpClient fake;
    std::shared_ptr<QMHttpManager> manager = QMHttpManager::Create();
};

TEST_F(QMHttpRequestTest, IdsStartAtTwoAndCount) {
    const uint32_t first = QMHttpManager::generateNewRequestID();
    EXPECT_EQ(first, 2u);
    EXPECT_EQ(QMHttpManager::generateNewRequestID(), 3u);
    Outcomes out;
    // Sending draws from the same counter as generateNewRequestID(), so after 2 and 3 the request
    // gets 4. The start at 2 needs a counter that nothing has advanced yet.
    EXPECT_EQ(send(out)->getRequestID(), 4u);
}

// Each answer ends the request: one callback, the request closed and gone from the manager, and
// nothing from whatever arrives later.
TEST_F(QMHttpRequestTest, EveryOutcomeIsDeliveredOnceAndClosesTheRequest) {
    struct Case {
        const char* name;
        bool withTimeOut;
        std::function<void(engine::testing::FakeHttpClient&, HttpRequest*)> answer;
        std::vector<std::string> expected;
    };
    // A time-out reported by the client counts as a failure and runs the fail callback; "no
    // response" belongs to the request's own timer. The transfer failure runs without that timer,
    // to show that delivery does not depend on it.
    const Case cases[] = {
        {"success",
         true,
         [](auto& f, HttpRequest* r) { f.respond(r, 200, "body", "HTTP/1.1 200 OK\r\nDate: x\r\n"); },
         {"success"}},
        {"http error", true, [](auto& f, HttpRequest* r) { f.respond(r, 500, "oops"); }, {"fail"}},
        {"transfer failure", false, [](auto& f, HttpRequest* r) { f.fail(r, "refused"); }, {"fail"}},
        {"client time-out", true, [](auto& f, HttpRequest* r) { f.timeOut(r); }, {"fail"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcomes out;
        auto request = send(out, c.withTimeOut ? 10.f : 0.f);
        ASSERT_TRUE(request);
        const uint32_t id = request->getRequestID();
        EXPECT_TRUE(manager->isRequestOpen(id));
        // Two of the ten seconds pass, so the answer arrives while the time-out is still armed.
        runFor(2);
        c.answer(fake.get(), pending());
        EXPECT_TRUE(out.log.empty()) << "delivered inside the answer";
        step();
        EXPECT_EQ(out.log, c.expected);
        EXPECT_TRUE(request->isClosed());
        EXPECT_FALSE(manager->isRequestOpen(id));
        // 2 + 20 seconds is well beyond the limit of 10, so a timer left running would add a
        // second entry.
        runFor(20);  // past the time-out
        EXPECT_EQ(out.log, c.expected);
    }
    EXPECT_EQ(manager->getOpenRequestCount(), 0u);
}

TEST_F(QMHttpRequestTest, SuccessCarriesBodyAndHeaderBlock) {
    Outcomes out;
    // The returned handle is dropped at once, and the request must still complete without the
    // caller holding it.
    send(out);
    fake->respond(pending(), 200, "hello", "HTTP/1.1 200 OK\r\nDate: Tue, 15 Nov 1994 08:12:31 GMT\r\n");
    step();
    EXPECT_EQ(out.body, "hello");
    EXPECT_EQ(out.headers, "HTTP/1.1 200 OK\r\nDate: Tue, 15 Nov 1994 08:12:31 GMT\r\n");
}

TEST_F(QMHttpRequestTest, TimeOutRunsOnceAndALateAnswerCallsNothing) {
    Outcomes out;
    auto request = send(out);
    int calls = 0;
    request->setFailAndNoResponseCallback(10, [&calls] { ++calls; });
    HttpRequest* engineRequest = pending();

    // Brackets the limit of 10: nothing at 9.9 seconds, exactly one call once the last 0.1 has
    // passed.
    runFor(9.9f);
    EXPECT_EQ(calls, 0);
    runFor(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(manager->isRequestOpen(request->getRequestID()));

    // The same callback is the fail callback too: a late failure must not run it again.
    fake->fail(engineRequest, "late");
    runFor(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(out.log.empty());
}

TEST_F(QMHttpRequestTest, LateSuccessAfterTimeOutCallsNothing) {
    Outcomes out;
    send(out, 10);
    // Fetched while still pending, so there is something to answer after the time-out.
    HttpRequest* engineRequest = pending();
    runFor(10);
    EXPECT_EQ(out.log, std::vector<std::string>{"no response"});
    fake->respond(engineRequest, 200, "late");
    runFor(1);
    EXPECT_EQ(out.log, std::vector<std::string>{"no response"});
}

TEST_F(QMHttpRequestTest, AnswerBeforeTheTimeOutCancelsIt) {
    Outcomes out;
    send(out, 10);
    runFor(5);
    fake->respond(pending(), 200, "in time");
    // Reaches 25 seconds in total, past the limit of 10, yet the answer at 5 remains the only
    // entry.
    runFor(20);
    EXPECT_EQ(out.log, std::vector<std::string>{"success"});
}

TEST_F(QMHttpRequestTest, OutcomeWithoutItsCallbackStillClosesTheRequest) {
    for (bool succeed : {true, false}) {
        SCOPED_TRACE(succeed);
        // Neither a success nor a fail callback is set, so closing must not depend on having
        // someone to notify.
        auto request = manager->SendHTTPRequest(kUrl, HttpRequest::Type::GET, "", false, nullptr);
        const uint32_t id = request->getRequestID();
        if (succeed)
            fake->respond(pending(), 200, "");
        else
            fake->fail(pending(), "refused");
        step();
        EXPECT_FALSE(manager->isRequestOpen(id));
    }
}

TEST_F(QMHttpRequestTest, ClosingFromTheCallbackAndDroppingEveryHandleIsSafe) {
    const long liveBefore = engine::Ref::liveObjectCount();
    int calls = 0;
    {
        auto request = manager->SendHTTPRequest(kUrl, HttpRequest::Type::GET, "", false, nullptr);
        const uint32_t id = request->getRequestID();
        // Captures the id and not the handle: a shared_ptr to the request inside its own callback
        // would form a cycle and keep it alive, which the live object count would show.
        request->setCallback([this, id, &calls](bool, auto, auto) {
            manager->closeHTTPRequest(id);
            // Uses a capture after the close, so the callback must survive closeHTTPRequest()
            // while it is running.
            ++calls;
        });
    }
    fake->respond(pending(), 200, "x");
    runFrames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(engine::Ref::liveObjectCount(), liveBefore) << "the request or its engine request leaked";
}

TEST_F(QMHttpRequestTest, EncryptedBodyAndReply) {
    Outcomes out;
    send(out, 0, "secret body", true, HttpRequest::Type::POST);
    ASSERT_EQ(fake->sent().size(), 1u);
    // Comparing with a second encryption works only because equal plain text gives equal bytes.
    EXPECT_EQ(fake->sent()[0].data, sealed("secret body"));
    fake->respond(pending(), 200, sealed("secret reply"));
    step();
    EXPECT_EQ(out.log, std::vector<std::string>{"success"});
    EXPECT_EQ(out.body, "secret reply");
}

TEST_F(QMHttpRequestTest, ReplyThatDoesNotDecryptIsAFailure) {
    // Unencrypted text, nothing at all, and a sealed reply cut to at most 15 bytes. All come with
    // status 200, so the failed decryption alone turns them into failures.
    for (const std::string& reply :
         {std::string("plain text reply"), std::string(), sealed("x").substr(0, 15)}) {
        SCOPED_TRACE(reply.size());
        Outcomes out;
        send(out, 0, "secret body", true, HttpRequest::Type::POST);
        fake->respond(pending(), 200, reply);
        step();
        EXPECT_EQ(out.log, std::vector<std::string>{"fail"});
    }
}

TEST_F(QMHttpRequestTest, EmptyBodySendsNothingAndItsReplyIsNotDecrypted) {
    Outcomes out;
    // Encryption is requested, but with an empty body it applies in neither direction: nothing is
    // sent and the plain reply passes through unchanged.
    send(out, 0, "", true, HttpRequest::Type::POST);
    ASSERT_EQ(fake->sent().size(), 1u);
    EXPECT_EQ(fake->sent()[0].data, "");
    fake->respond(pending(), 200, "plain");
    step();
    EXPECT_EQ(out.log, std::vector<std::string>{"success"});
    EXPECT_EQ(out.body, "plain");
}

TEST_F(QMHttpRequestTest, PlainBodyIsSentAsIs) {
    Outcomes out;
    send(out, 0, "a=1&b=2", false, HttpRequest::Type::PUT);
    ASSERT_EQ(fake->sent().size(), 1u);
    EXPECT_EQ(fake->sent()[0].data, "a=1&b=2");
    EXPECT_EQ(fake->sent()[0].type, HttpRequest::Type::PUT);
    EXPECT_EQ(fake->sent()[0].url, kUrl);
}

}  // namespace
