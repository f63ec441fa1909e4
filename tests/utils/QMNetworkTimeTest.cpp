// The network-time service on the fake client (ordering, time-outs) and on the real client against a
// server on the loopback interface. Only the latter wait on real time, each wait bounded.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/network/CurlHttpClient.h"
#include "shop/MonthlyStamp.h"
#include "testing/EngineTest.h"
#include "testing/FakeHttpClient.h"
#include "testing/LocalHttpServer.h"
#include "testing/LogCapture.h"
#include "utils/QMHttpManager.h"
#include "utils/QMNetworkTime.h"

namespace {

using engine::testing::LocalHttpServer;

// The .invalid ending is reserved and resolves to no host, so these names cannot reach a real
// server.
const char kPrimary[] = "https://time-a.glimmerfin.invalid/";
const char kFallback[] = "https://time-b.glimmerfin.invalid/";
const char kDateHeaders[] = "HTTP/1.1 200 OK\r\nDate: Tue, 15 Nov 1994 08:12:31 GMT\r\n";

// Records the two events of the service in order.
class NetworkTimeFixture : public engine::testing::EngineTest {
protected:
    NetworkTimeFixture() {
        // The listeners write into this fixture, so they must not be called once it is gone.
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        for (const char* name : {QMNetworkTime::kEventReceived, QMNetworkTime::kEventFail}) {
            dispatcher->addCustomEventListener(name, [this](engine::CustomEvent* e) {
                events.push_back(e->getEventName());
                // The events carry no data; a receiver reads the time from the service or from
                // MonthlyStamp.
                EXPECT_EQ(e->getUserData(), nullptr);
            });
        }
    }
    // One shared instance, so each test that makes a request first sets the servers it needs.
    QMNetworkTime& service() { return *QMNetworkTime::Instance(); }

    std::vector<std::string> events;
};

// ---------------------------------------------------------------- the "Date" header

TEST(QMNetworkTimeParse, DateHeaderTable) {
    struct Case {
        const char* name;
        std::string headers;
        // The parser marks a missing or refused date with tm_mday -1, which no real date can have.
        int day;  // -1: no date
        int hour;
    };
    const std::string value = "Tue, 15 Nov 1994 08:12:31 GMT";
    // The name matches in any letter case, but only at the start of a line, so "X-Date" and a
    // "Date:" inside another value do not count. Both line endings work, and so does a last line
    // without one. Second 60 is accepted as a leap second, while impossible dates such as 31
    // February are refused, not rolled over into March.
    const Case cases[] = {
        {"CRLF", "HTTP/1.1 200 OK\r\nServer: x\r\nDate: " + value + "\r\nContent-Length: 0\r\n", 15, 8},
        {"LF", "HTTP/1.1 200 OK\nDate: " + value + "\nX: y\n", 15, 8},
        {"lower-case name", "HTTP/1.1 200 OK\r\ndate: " + value + "\r\n", 15, 8},
        {"upper-case name", "HTTP/1.1 200 OK\r\nDATE: " + value + "\r\n", 15, 8},
        {"no space after colon", "HTTP/1.1 200 OK\r\nDate:" + value + "\r\n", 15, 8},
        {"first line, no line end", "Date: " + value, 15, 8},
        {"one-digit day", "HTTP/1.1 200 OK\r\nDate: Sat, 5 Nov 1994 23:59:60 GMT\r\n", 5, 23},
        {"first Date counts", "H\r\nDate: " + value + "\r\nDate: Wed, 16 Nov 1994 09:00:00 GMT\r\n", 15, 8},
        {"no Date", "HTTP/1.1 200 OK\r\nServer: x\r\n", -1, 0},
        {"other header ending in Date", "HTTP/1.1 200 OK\r\nX-Date: " + value + "\r\n", -1, 0},
        {"date in a value", "HTTP/1.1 200 OK\r\nX-Note: Date: " + value + "\r\n", -1, 0},
        {"no GMT", "H\r\nDate: Tue, 15 Nov 1994 08:12:31\r\n", -1, 0},
        {"other zone", "H\r\nDate: Tue, 15 Nov 1994 08:12:31 PST\r\n", -1, 0},
        {"unknown month", "H\r\nDate: Tue, 15 Foo 1994 08:12:31 GMT\r\n", -1, 0},
        {"unknown day name", "H\r\nDate: Xyz, 15 Nov 1994 08:12:31 GMT\r\n", -1, 0},
        {"31 February", "H\r\nDate: Tue, 31 Feb 1994 08:12:31 GMT\r\n", -1, 0},
        {"hour 25", "H\r\nDate: Tue, 15 Nov 1994 25:12:31 GMT\r\n", -1, 0},
        {"two-digit year", "H\r\nDate: Tue, 15 Nov 94 08:12:31 GMT\r\n", -1, 0},
        {"empty", "", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::tm t = QMNetworkTime::parseHeaderToDate(c.headers);
        EXPECT_EQ(t.tm_mday, c.day);
        if (c.day < 0)
            continue;
        // Every accepted row lies in November 1994. std::tm counts months from 0 and years from
        // 1900, hence 10 and 94.
        EXPECT_EQ(t.tm_mon, 10);
        EXPECT_EQ(t.tm_year, 94);
        EXPECT_EQ(t.tm_hour, c.hour);
    }
    const std::tm t = QMNetworkTime::parseHeaderToDate("HTTP/1.1 200 OK\r\nDate: " + value + "\r\n");
    EXPECT_EQ(t.tm_min, 12);
    EXPECT_EQ(t.tm_sec, 31);
    EXPECT_EQ(t.tm_wday, 2);
    // Days count from 0: January to October 1994 have 304 days, and 14 more lead to the 15th,
    // giving 318.
    EXPECT_EQ(t.tm_yday, 318);
}

// ---------------------------------------------------------------- the server addresses

TEST(QMNetworkTimeServers, OnlyHttpsOrLoopbackHttpIsAllowed) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://time.example.org/", true},
        {"HTTPS://time.example.org", true},
        {"http://127.0.0.1:8080/time", true},
        {"http://127.45.6.7/", true},
        {"http://localhost:99/", true},
        {"http://LOCALHOST/", true},
        {"http://[::1]:8080/", true},
        {"http://time.example.org/", false},
        {"http://127.0.0.1.evil.example/", false},
        {"http://127.0.0.1@evil.example/", false},
        {"http://evil.example#@127.0.0.1/", false},
        {"http://128.0.0.1/", false},
        {"http://127.0.0.256/", false},
        {"http://127.1/", false},
        {"http://[::2]/", false},
        {"http://localhost:port/", false},
        {"ftp://127.0.0.1/", false},
        {"https://", false},
        {"127.0.0.1", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(QMNetworkTime::isAllowedServerAddress(c.url), c.allowed);
    }
}

TEST(QMNetworkTimeServers, RefusedAddressLeavesTheServerUnsetAndIsLogged) {
    engine::testing::LogCapture logs;
    QMNetworkTime& service = *QMNetworkTime::Instance();
    EXPECT_TRUE(service.setServers(kPrimary, "http://127.0.0.1:1/"));
    EXPECT_EQ(service.getPrimaryServer(), kPrimary);
    // The two addresses are judged separately. The refused primary also clears the one stored
    // before, so requests do not quietly go on using the old server, while the valid fallback is
    // kept although the call returns false.
    EXPECT_FALSE(service.setServers("http://time.example.org/", kFallback));
    EXPECT_EQ(service.getPrimaryServer(), "");
    EXPECT_EQ(service.getFallbackServer(), kFallback);
    EXPECT_TRUE(logs.contains("QMNetworkTime::setServers() Error: primary time server"));
}

// ---------------------------------------------------------------- on the fake client

class QMNetworkTimeFakeTest : public NetworkTimeFixture {
protected:
    engine::testing::ScopedFakeHttpClient fake;
};

TEST_F(QMNetworkTimeFakeTest, UnsetServersFailAtOnceWithoutTraffic) {
    engine::testing::LogCapture logs;
    service().setServers("", "");
    // True means the request was taken on, not that it will succeed. Even with no server to ask,
    // the failure comes later as an event, so a caller can rely on never being called back from
    // inside this call.
    EXPECT_TRUE(service().requestNetworkTime(10));
    EXPECT_FALSE(service().requestNetworkTime(10)) << "the first request is still in flight";
    EXPECT_TRUE(events.empty()) << "failed inside the call";
    runFrames(2);
    EXPECT_EQ(events, std::vector<std::string>{QMNetworkTime::kEventFail});
    // Both steps fail for lack of an address, so two messages are logged but nothing is sent.
    EXPECT_TRUE(fake->sent().empty());
    EXPECT_TRUE(logs.contains("QMNetworkTime::requestNetworkTime() no primary time server is set"));
    EXPECT_TRUE(logs.contains("QMNetworkTime::getNetworkTimeByGoogle() no fallback time server is set"));
    EXPECT_FALSE(service().isRequestInFlight());
    EXPECT_TRUE(service().requestNetworkTime(10)) << "a failed request does not block the next";
}

TEST_F(QMNetworkTimeFakeTest, SilentServersFallBackAfterTheTimeOutAndLateAnswersDoNothing) {
    service().setServers(kPrimary, kFallback);
    ASSERT_TRUE(service().requestNetworkTime(10));
    EXPECT_FALSE(service().requestNetworkTime(10));
    ASSERT_EQ(fake->sent().size(), 1u);
    EXPECT_EQ(fake->sent()[0].url, kPrimary);
    // Kept from before the time-out, so that the primary can answer after the service has moved
    // on.
    engine::HttpRequest* primary = fake->findPending(kPrimary);

    // Each server gets its own 10 seconds: at 9.9 only the primary has been asked, at 10 the
    // fallback follows.
    runFor(9.9f);
    EXPECT_EQ(fake->sent().size(), 1u);
    runFor(0.1f);
    ASSERT_EQ(fake->sent().size(), 2u);
    EXPECT_EQ(fake->sent()[1].url, kFallback);

    // The primary's late answer belongs to a closed request.
    fake->respond(primary, 200, "", kDateHeaders);
    // The late reply holds a valid date, so an event or a calendar entry here would mean the
    // closed request was still heard. This second also counts towards the fallback's 10.
    runFor(1);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(MonthlyStamp::Instance()->today, nullptr);

    // Completes the fallback's 10 seconds, 20 after the start. There is one failure event for the
    // whole attempt, not one per server, and no third request.
    runFor(9);
    EXPECT_EQ(events, std::vector<std::string>{QMNetworkTime::kEventFail});
    EXPECT_EQ(fake->sent().size(), 2u);
    EXPECT_EQ(QMHttpManager::SharedInstance()->getOpenRequestCount(), 0u);
}

TEST_F(QMNetworkTimeFakeTest, ReceivedDateReachesTheCalendarAsANewCopyEachTime) {
    service().setServers(kPrimary, kFallback);
    ASSERT_TRUE(service().requestNetworkTime(10));
    fake->respond(fake->findPending(kPrimary), 200, "", kDateHeaders);
    step();
    EXPECT_EQ(events, std::vector<std::string>{QMNetworkTime::kEventReceived});
    // Holding the first date keeps it alive, so the second delivery cannot reuse its address and
    // the comparison of pointers below is meaningful.
    const std::shared_ptr<QMtm> first = MonthlyStamp::Instance()->today;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ToStringWithoutMS(*first), "1994-11-15T08:12:31");
    EXPECT_EQ(ToStringWithoutMS(service().getTime()), "1994-11-15T08:12:31");

    ASSERT_TRUE(service().requestNetworkTime(10));
    // 2100 is divisible by 100 but not by 400, so it is no leap year and 1 March follows 28
    // February. The date also lies beyond 2038, where a signed 32-bit count of seconds ends.
    fake->respond(fake->findPending(kPrimary), 200, "",
                  "HTTP/1.1 200 OK\nDate: Mon, 01 Mar 2100 00:00:00 GMT\n");
    step();
    ASSERT_NE(MonthlyStamp::Instance()->today, first);
    EXPECT_EQ(ToStringWithoutMS(*MonthlyStamp::Instance()->today), "2100-03-01T00:00:00");
    // The earlier copy must be unchanged, since code that holds it may still be reading it.
    EXPECT_EQ(ToStringWithoutMS(*first), "1994-11-15T08:12:31");
}

// ---------------------------------------------------------------- on the real client

class QMNetworkTimeLocalServerTest : public NetworkTimeFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(primary.isRunning());
        ASSERT_TRUE(fallback.isRunning());
        // Replaces the client for this test, so the requests below go over real sockets to the two
        // local servers.
        engine::HttpClient::install(std::make_unique<engine::CurlHttpClient>());
        service().setServers(primary.url("/time"), fallback.url("/time"));
    }

    // Steps without moving virtual time (so no time-out fires) until an event came or 10 s passed.
    bool waitForEvent() {
        // A steady clock, so a change of the system time can neither cut the wait short nor
        // prolong it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (events.empty()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            stepper().step(0);
            // Gives the transfer time to progress between steps and keeps the loop from spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    static LocalHttpServer::Route dateRoute(const char* date) { return {200, {{"Date", date}}, "", 0}; }

    LocalHttpServer primary;
    LocalHttpServer fallback;
};

TEST_F(QMNetworkTimeLocalServerTest, PrimaryServerAnswers) {
    primary.setRoute("/time", dateRoute("Tue, 15 Nov 1994 08:12:31 GMT"));
    // The servers give different dates, so the calendar shows which of them was used.
    fallback.setRoute("/time", dateRoute("Wed, 16 Nov 1994 09:00:00 GMT"));
    ASSERT_TRUE(service().requestNetworkTime(10));
    ASSERT_TRUE(waitForEvent());
    EXPECT_EQ(events, std::vector<std::string>{QMNetworkTime::kEventReceived});
    EXPECT_EQ(ToStringWithoutMS(*MonthlyStamp::Instance()->today), "1994-11-15T08:12:31");
    EXPECT_EQ(primary.received().size(), 1u);
    EXPECT_EQ(fallback.received().size(), 0u);
    EXPECT_EQ(primary.received()[0].method, "GET");
}

TEST_F(QMNetworkTimeLocalServerTest, ReplyWithoutDateFallsBackAtOnce) {
    // A status of 200 is not enough: without a Date header the reply counts as failed. Virtual
    // time stands still while waiting, so the switch to the fallback cannot come from the
    // time-out.
    primary.setRoute("/time", {200, {{"Server", "no date here"}}, "", 0});
    fallback.setRoute("/time", dateRoute("Wed, 16 Nov 1994 09:00:00 GMT"));
    ASSERT_TRUE(service().requestNetworkTime(10));
    ASSERT_TRUE(waitForEvent());
    EXPECT_EQ(events, std::vector<std::string>{QMNetworkTime::kEventReceived});
    EXPECT_EQ(ToStringWithoutMS(*MonthlyStamp::Instance()->today), "1994-11-16T09:00:00");
    EXPECT_EQ(primary.received().size(), 1u);
    EXPECT_EQ(fallback.received().size(), 1u);
}

TEST_F(QMNetworkTimeLocalServerTest, BothServersFailing) {
    // The error reply carries a valid date that must be ignored, so the status counts before the
    // header. The fallback fails the other way, with status 200 but no date.
    primary.setRoute("/time", {500, {{"Date", "Tue, 15 Nov 1994 08:12:31 GMT"}}, "broken", 0});
    fallback.setRoute("/time", {200, {}, "no date", 0});
    ASSERT_TRUE(service().requestNetworkTime(10));
    ASSERT_TRUE(waitForEvent());
    EXPECT_EQ(events, std::vector<std::string>{QMNetworkTime::kEventFail});
    // With both servers failing, the calendar stays without a date.
    EXPECT_EQ(MonthlyStamp::Instance()->today, nullptr);
    EXPECT_EQ(primary.received().size(), 1u);
    EXPECT_EQ(fallback.received().size(), 1u);
    EXPECT_EQ(QMHttpManager::SharedInstance()->getOpenRequestCount(), 0u);
}

}  // namespace
