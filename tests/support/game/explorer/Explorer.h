#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/Touchables.h"
#include "game/explorer/Ledger.h"

namespace engine::testing {
class FakeHttpClient;
class Stepper;
class TempDir;
class TouchInjector;
}  // namespace engine::testing
namespace javaside {
class Chaos;
}
class AppDelegate;
class SimulatedJavaSide;

namespace explorer {

// The finder of what takes a touch is the host's; the explorer uses it as its own.
using gftest::className;
using gftest::countTree;
using gftest::dumpTree;
using gftest::findTouchables;
using gftest::nodePath;
using gftest::Touchable;
using gftest::TreeCount;

// A restless player of the whole game, seeded: it launches the game against the host's simulated
// Java side in its chaos mode and, for a span of virtual time, taps, drags and scrolls what takes a
// touch (and random points), plays bot moves and pet walks on boards, opens and closes popups,
// switches screens, backs out, logs out and in. After every step it checks the saves, a ledger of
// gems, beans, lives and pets, that no screen is stuck and that resources do not grow from one
// visit of a screen to the next. The same options replay the same steps.
class Explorer {
public:
    struct Options {
        uint32_t seed = 1;
        double virtualSeconds = 120;
        double chaosShare = 0.25;
        double maxReplyDelay = 4;
        std::string profile = "new";  // or "midgame"
        std::string assets;           // the built asset folder
        size_t trail = 150;           // steps kept for a failure report
        bool stopAtFirstFinding = true;
        // Progress lines for long runs (every ~10 virtual minutes); none when empty.
        std::function<void(const std::string&)> progress;
        // Every step as it happens (and the game's log when `traceLog`), for a replay by hand.
        std::function<void(const std::string&)> trace;
        bool traceLog = false;
    };
    struct Resources {
        size_t nodes = 0;
        size_t touchListeners = 0;
        size_t customListeners = 0;
        size_t timers = 0;
        size_t bridgeHandlers = 0;
        size_t httpRequests = 0;
        size_t pendingReplies = 0;
    };
    struct Figures {
        uint64_t steps = 0;
        uint64_t frames = 0;
        double virtualSeconds = 0;
        std::map<std::string, uint64_t> visits;   // screen → arrivals
        std::map<std::string, uint64_t> actions;  // kind → count
        std::vector<uint64_t> disturbed;          // by javaside::Chaos::Kind
        uint64_t replies = 0;
        uint64_t purchasesCredited = 0;
        uint64_t probes = 0;
        uint64_t savesChecked = 0;
        Resources peak;
        std::vector<std::string> findings;
        uint64_t digest = 0;  // of every step and record: equal runs, equal digests
    };

    explicit Explorer(Options options);
    ~Explorer();
    Explorer(const Explorer&) = delete;
    Explorer& operator=(const Explorer&) = delete;

    // Launches the game in the engine as it is (a fresh process, or one whose engine was reset),
    // plays and checks until the span is over or (with stopAtFirstFinding) something is found.
    Figures run();
    // Seed, findings, the last steps and the running scene's tree.
    std::string report() const;
    static std::string summary(const Figures& figures);

private:
    struct Signature {
        uint64_t switches = 0;
        size_t nodes = 0;
        size_t visible = 0;
        size_t touchables = 0;
        uint64_t names = 0;
        bool operator==(const Signature& o) const {
            return switches == o.switches && nodes == o.nodes && visible == o.visible &&
                   touchables == o.touchables && names == o.names;
        }
    };

    void launch();
    void frame();
    void runFor(double seconds);
    void answerHttp();
    void act();
    bool playBoard();
    void tap(const engine::Vec2& at, const std::string& what);
    void drag(const engine::Vec2& from, const engine::Vec2& to, const std::string& what);
    const Touchable* choose(const std::vector<Touchable>& all);
    engine::Vec2 pointIn(const engine::Rect& area);

    void checkStep();
    void checkSaves();
    void checkLedger();
    void checkStuck();
    void noteArrival();
    Resources measure() const;
    Signature signature() const;
    void finding(const std::string& text);
    void trail(const std::string& line);
    std::string screenName() const;

    Options options_;
    std::mt19937 rng_;
    Figures figures_;
    std::deque<std::string> trail_;
    std::deque<std::string> log_;  // the game's last log lines
    bool stopped_ = false;
    bool quiet_ = false;  // the probe's touches are not trailed

    std::unique_ptr<engine::testing::Stepper> stepper_;
    std::unique_ptr<engine::testing::TouchInjector> touches_;
    engine::testing::FakeHttpClient* http_ = nullptr;  // owned by the engine's HTTP slot
    std::mt19937 httpRng_;
    std::map<const void*, double> httpDue_;  // request → when it is answered (< 0: never)
    std::shared_ptr<javaside::Chaos> chaos_;
    std::unique_ptr<SimulatedJavaSide> side_;
    std::unique_ptr<AppDelegate> app_;
    std::unique_ptr<engine::testing::TempDir> folder_;
    std::string writable_;

    Ledger ledger_;
    double lastProgress_ = 0;
    double lastDrop_ = -1;
    uint64_t lastSwitches_ = 0;
    std::string lastScreen_;
    std::map<std::string, std::vector<Resources>> visitResources_;
    std::map<std::string, std::pair<uintmax_t, int64_t>> saveStamps_;  // size, mtime
    std::set<std::string> asideSeen_;
};

}  // namespace explorer
