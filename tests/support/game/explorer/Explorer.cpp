/*
 * Plays the game on a virtual clock with random taps, drags, waits and board moves, and looks for
 * faults between them. run launches the app, then alternates act and checkStep until the virtual
 * time is used up or a check sets stopped_. Time spent in runFor, drag and the board bot goes
 * through frame, which answers HTTP requests, steps the engine and compares the player's purse
 * with the ledger. Problems go through finding into the figures, while the trail keeps the latest
 * steps for the report. A frame can change the scene, so nodes held across one must be kept alive
 * or checked again.
 */
#include "game/explorer/Explorer.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "AppDelegate.h"
#include "LoopbackDateServer.h"
#include "PlayerInfo.h"
#include "SampleProfiles.h"
#include "SimulatedJavaSide.h"
#include "board/StageMap.h"
#include "data/PetBox.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Recorder.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/director/Director.h"
#include "engine/director/FadeTransition.h"
#include "engine/events/EventDispatcher.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/testing/Stepper.h"
#include "engine/testing/TempDir.h"
#include "engine/testing/TouchInjector.h"
#include "game/BoardBot.h"
#include "game/StagePlay.h"
#include "javaside/Chaos.h"
#include "stage/StageScreen.h"
#include "testing/FakeHttpClient.h"
#include "testing/HeadlessApp.h"
#include "testing/ResetEngine.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialSequence.h"
#include "utils/GFCrypto.h"
#include "utils/GFFileUtils.h"
#include "utils/QMHttpManager.h"
#include "utils/QMNetworkTime.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace fs = std::filesystem;

namespace explorer {

namespace {

constexpr double kStartTime = 1736942400;  // 2025-01-15 12:00 UTC: every run starts on the same day
constexpr const char* kTimeServer = "http://127.0.0.1/date";
constexpr const char* kTimeFallback = "http://127.0.0.1/date-fallback";
// Virtual seconds without progress before a probe. This shorter wait counts from a dropped reply
// that came after the last progress; the longer one below applies with or without a drop.
constexpr double kStuckAfterDrop = 20;
constexpr double kStuckAnyway = 90;
// Compared before each touchable, not within its gestures. With 79 spent, a listener can still add
// 12 taps and 32 strokes, which with the loop's own step makes 124.
constexpr int kProbeTaps = 80;
// Taps and drags share this one touch id, so the explorer has a single finger and isDown can tell
// whether its drag is still held.
constexpr int kTapId = 7;
constexpr size_t kGrowthRun = 8;  // visits in a row that each hold more

// The explorer that runs, for the crash reports.
Explorer* g_running = nullptr;

// Prints nothing when no run is active. It serves both the signal handler and the sanitizer's
// death callback, so it takes no arguments and finds the explorer through g_running.
void printRunning() {
    if (g_running != nullptr) {
        const std::string text = g_running->report();
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }
}

void onFatalSignal(int signal) {
    std::fprintf(stderr, "\nexplorer: signal %d\n", signal);
    printRunning();
    // The default action has to be back before the raise, or the signal would come to this handler
    // again. Raising it anew lets the process end with the signal it first got.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The result depends on order, so the same values mixed in another order give another hash. A zero
// counts too: mixing 0 into 0 gives the constant, not 0. Overflow wraps, as the type is unsigned.
uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

uint64_t hashText(const std::string& s) {
    uint64_t h = 1469598103934665603ULL;
    // Read as unsigned char, since a signed one would turn bytes above 127 into negative numbers
    // and change the hash between platforms. An empty text gives the start value.
    for (unsigned char c : s)
        h = (h ^ c) * 1099511628211ULL;
    return h;
}

// Looks through the whole tree, root and hidden nodes included, with a stack of its own instead of
// recursion. A class name has to match in full.
bool hasClass(const engine::Node* root, const std::vector<std::string>& names) {
    if (root == nullptr)
        return false;
    std::vector<const engine::Node*> todo{root};
    while (!todo.empty()) {
        const engine::Node* n = todo.back();
        todo.pop_back();
        const std::string cls = className(n);
        if (std::find(names.begin(), names.end(), cls) != names.end())
            return true;
        for (const engine::Node* c : n->getChildren())
            todo.push_back(c);
    }
    return false;
}

// Returns the first match with parents before children and siblings in order. The cast also
// accepts classes derived from T, where hasClass compares names.
template <class T>
T* findNode(engine::Node* root) {
    if (root == nullptr)
        return nullptr;
    if (auto* t = dynamic_cast<T*>(root))
        return t;
    for (engine::Node* c : root->getChildren()) {
        if (T* t = findNode<T>(c))
            return t;
    }
    return nullptr;
}

// Only the text is lowered, so the words must be given in lower case. They match anywhere inside
// it: "ok" is found in "Bookmark" too.
bool lowerHas(const std::string& text, const std::vector<const char*>& words) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    for (const char* w : words) {
        if (lower.find(w) != std::string::npos)
            return true;
    }
    return false;
}

// The centres of the visible descendants of a node inside the window: where a gesture may start.
std::vector<engine::Vec2> gestureStarts(const engine::Node* root) {
    std::vector<engine::Vec2> out;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    std::vector<const engine::Node*> todo{root};
    // The search ends at 64 points. The stack gives back the last child first, so in a crowded
    // tree the later children are the ones that get in.
    while (!todo.empty() && out.size() < 64) {
        const engine::Node* n = todo.back();
        todo.pop_back();
        // The children of a hidden node are not looked at either, because they are not shown while
        // their parent is hidden.
        if (!n->isVisible())
            continue;
        const engine::Size size = n->getContentSize();
        const engine::Vec2 c = n->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        if (n != root && size.width > 0 && c.x > 0 && c.y > 0 && c.x < win.width && c.y < win.height)
            out.push_back(c);
        for (const engine::Node* child : n->getChildren())
            todo.push_back(child);
    }
    return out;
}

Purse currentPurse() {
    PlayerInfo* p = PlayerInfo::getInstance();
    PetBox* box = PetBox::getInstance();
    Purse purse;
    purse.gems = p->getNumOfGems();
    purse.beans = p->getNumOfBeans();
    purse.lives = p->getNumOfLives();
    purse.hearts = p->getNumOfHearts();
    int64_t team = 0;
    for (const PetMember& pet : box->getTeamArr())
        team += pet.isValid();
    // Empty team slots add nothing: 10 pets in the box and 4 valid members in a team of six give
    // 14.
    purse.pets = static_cast<int64_t>(box->petArrSize()) + team;
    return purse;
}

}  // namespace

// The network has its own generator, so a further request does not shift the numbers the player's
// choices are drawn from. Both follow from the one seed, which makes a run repeatable.
Explorer::Explorer(Options options)
    : options_(std::move(options)), rng_(options_.seed), httpRng_(options_.seed ^ 0x5bd1e995u) {}

Explorer::~Explorer() {
    if (g_running == this)
        g_running = nullptr;
    // The scenes go before the Java side and the folder they may still use.
    if (engine::Director* d = engine::Director::getInstanceIfExists())
        d->reset();
    side_.reset();
    app_.reset();
    engine::testing::resetEngine();
    // The sink captured this explorer, so it must be gone before log_ is destroyed.
    engine::setLogSink(nullptr);
    folder_.reset();
}

// ---------------------------------------------------------------- launch and frames

void Explorer::launch() {
    // The order counts: clock, writable folder, HTTP client and Java side are put in place before
    // the app launches, so that whatever it does at start already meets them and not the real
    // ones.
    engine::testing::resetEngine();
    // The last 30 lines are kept for the report. Tracing hands each line on as it comes, whether
    // or not it is dropped from here later.
    engine::setLogSink([this](std::string_view line) {
        log_.emplace_back(line);
        while (log_.size() > 30)
            log_.pop_front();
        if (options_.trace && options_.traceLog)
            options_.trace("    log: " + std::string(line));
    });
    auto clock = std::make_unique<engine::VirtualClock>();
    clock->setNow(kStartTime);
    engine::Clock::install(std::move(clock));
    folder_ = std::make_unique<engine::testing::TempDir>("gf-explore");
    writable_ = folder_->path();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(options_.assets);
    files->setWritablePath(writable_);

    auto http = std::make_unique<engine::testing::FakeHttpClient>();
    // The client's ownership passes to the engine at the install below. This plain pointer is kept
    // for answering requests and is good only while that client stays installed.
    http_ = http.get();
    http_->setTimeoutsEnabled(true);
    engine::HttpClient::install(std::move(http));
    QMNetworkTime::Instance()->setServers(kTimeServer, kTimeFallback);

    javaside::Chaos::Options chaos;
    // The disturbances get a seed of their own, derived from the run's. Seed 0 gives 1.
    chaos.seed = options_.seed * 2654435761u + 1;
    chaos.share = options_.chaosShare;
    chaos.maxDelaySeconds = options_.maxReplyDelay;
    chaos_ = std::make_shared<javaside::Chaos>(chaos);
    // A dropped reply only notes its time, which checkStuck later compares with the last progress.
    // A reply of another kind is counted, and the ledger hears of purchases and restored data,
    // since both can change the purse without a touch.
    chaos_->setObserver([this](const javaside::Chaos::Event& e) {
        const double now = engine::Director::getInstance()->getVirtualTime();
        if (e.kind == javaside::Chaos::Kind::Drop) {
            lastDrop_ = now;
            trail("  reply dropped: " + e.name);
            return;
        }
        ++figures_.replies;
        if (e.name == "afterProductPurchased")
            ledger_.purchaseAnswer(e.value);
        if (e.name == "afterOnlineDataLoaded")
            ledger_.restored(now);
    });
    SimulatedJavaSide::Options sideOptions;
    // The Java side writes below the game's writable folder, so it goes with the same temporary
    // folder. checkSaves leaves this subfolder out by its name.
    sideOptions.folder = writable_ + "javaside/";
    sideOptions.chaos = chaos_;
    side_ = std::make_unique<SimulatedJavaSide>(sideOptions, nullptr, nullptr);

    // Seeded before the launch and the profile, so that random draws made in either repeat with
    // the seed.
    gftest::seedGame(options_.seed);
    app_ = std::make_unique<AppDelegate>();
    if (!engine::testing::HeadlessApp::launch(*app_, engine::Size(640, 960)))
        finding("the launch failed");
    stepper_ = std::make_unique<engine::testing::Stepper>();
    touches_ = std::make_unique<engine::testing::TouchInjector>(stepper_.get());
    if (!profiles::install(options_.profile, *side_))
        finding("no sample player " + options_.profile);
}

void Explorer::answerHttp() {
    const double now = engine::Director::getInstance()->getVirtualTime();
    for (engine::HttpRequest* request : http_->pending()) {
        auto it = httpDue_.find(request);
        // A request's fate is drawn once, when it is first seen, and kept in the map. Drawn anew
        // in each frame, a late or lost answer would soon turn into an immediate one.
        if (it == httpDue_.end()) {
            // Most answers come within a frame; some late, some never (the client's time-out ends them).
            const double roll = std::uniform_real_distribution<double>(0, 1)(httpRng_);
            const double delay = std::uniform_real_distribution<double>(0, 12)(httpRng_);
            // With a chaos share of 0.2, a roll below 0.8 is due now, one from 0.8 to 0.9 is due
            // up to 12 seconds later, and the rest get -1, which stands for no answer.
            const double due = roll < 1 - options_.chaosShare       ? now
                               : roll < 1 - options_.chaosShare / 2 ? now + delay
                                                                    : -1;
            it = httpDue_.emplace(request, due).first;
        }
        if (it->second >= 0 && now >= it->second) {
            // The date comes from the virtual clock, so the network time the game learns agrees
            // with the time it runs on.
            const std::string date =
                LoopbackDateServer::httpDate(static_cast<int64_t>(engine::Clock::get().nowUnixSeconds()));
            http_->respond(request, 200, "", "HTTP/1.1 200 OK\r\nDate: " + date + "\r\n\r\n");
            httpDue_.erase(it);
        }
    }
    http_->expireDue();
    // Forget what the client no longer holds.
    const std::vector<engine::HttpRequest*> open = http_->pending();
    // The map is keyed by address. If an entry outlived its request, a new request placed at that
    // address would take over the old due time.
    for (auto it = httpDue_.begin(); it != httpDue_.end();) {
        if (std::find(open.begin(), open.end(), it->first) == open.end())
            it = httpDue_.erase(it);
        else
            ++it;
    }
}

void Explorer::frame() {
    // Answers go in before the step, so that the step can already act on them.
    answerHttp();
    stepper_->step();
    // What the stand-ins recorded is nobody's concern here; a long run must not keep it.
    engine::Recorder::get().clear();
    ++figures_.frames;
    // The ledger sees every change in the frame it happens, so that what caused it is near.
    if (!(currentPurse() == ledger_.expected()) || ledger_.hasPending())
        checkLedger();
}

void Explorer::runFor(double seconds) {
    // Rounded to the nearest frame, with at least one, so even runFor(0) moves the game on. If a
    // frame were 1/60 s, 0.25 s would give 15.5, cut to 15.
    const int frames = std::max(1, static_cast<int>(seconds / engine::testing::Stepper::kFrame + 0.5));
    for (int i = 0; i < frames; ++i)
        frame();
}

// ---------------------------------------------------------------- the run

Explorer::Figures Explorer::run() {
    g_running = this;
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer can end the process after its own report without passing through the handlers
    // below, so it gets the printing function directly.
    __sanitizer_set_death_callback(printRunning);
#endif
    std::signal(SIGSEGV, onFatalSignal);
    std::signal(SIGABRT, onFatalSignal);
    std::signal(SIGFPE, onFatalSignal);
    try {
        launch();
        // The first screen gets half a second before the count of time without progress begins.
        runFor(0.5);
        lastProgress_ = engine::Director::getInstance()->getVirtualTime();
        // The time is looked at only between steps, so the last action and its checks may run past
        // the limit.
        while (!stopped_ && engine::Director::getInstance()->getVirtualTime() < options_.virtualSeconds) {
            act();
            checkStep();
            ++figures_.steps;
            if (options_.progress && figures_.steps % 2000 == 0)
                options_.progress(summary(figures_));
        }
    } catch (const std::exception& e) {
        // An exception ends the loop but not the run: it becomes a finding, and the figures below
        // are still filled in.
        finding(std::string("an exception: ") + e.what());
    } catch (...) {
        finding("an exception of unknown type");
    }
    figures_.virtualSeconds = engine::Director::getInstance()->getVirtualTime();
    // chaos_ is still null when the launch threw before making it; the counts are then empty,
    // which summary allows for.
    figures_.disturbed = chaos_ ? chaos_->counts() : std::vector<uint64_t>{};
    figures_.purchasesCredited = ledger_.purchasesCredited();
    std::signal(SIGSEGV, SIG_DFL);
    std::signal(SIGABRT, SIG_DFL);
    std::signal(SIGFPE, SIG_DFL);
    g_running = nullptr;
    return figures_;
}

// A scene without a name goes by the class of its first child, or by its own class when it has
// none. Visits are counted under this text, so screens that share it are measured together.
std::string Explorer::screenName() const {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr)
        return "(none)";
    if (engine::Director::getInstance()->isTransitionRunning())
        return "(transition)";
    if (!scene->getName().empty())
        return scene->getName();
    return scene->getChildren().empty() ? className(scene) : className(scene->getChildren().front());
}

// Stays one unit inside the edges: an area from 10 with width 100 gives 11 to 109. For a width of
// 2 or less both ends are 11, since the distribution needs a lower end no greater than the upper
// one.
engine::Vec2 Explorer::pointIn(const engine::Rect& area) {
    std::uniform_real_distribution<float> x(area.origin.x + 1,
                                            area.origin.x + std::max(1.0f, area.size.width - 1));
    std::uniform_real_distribution<float> y(area.origin.y + 1,
                                            area.origin.y + std::max(1.0f, area.size.height - 1));
    return engine::Vec2(x(rng_), y(rng_));
}

void Explorer::tap(const engine::Vec2& at, const std::string& what) {
    char line[256];
    // A long path is cut to fit the buffer instead of running over it.
    std::snprintf(line, sizeof line, "tap %s (%.0f,%.0f)", what.c_str(), static_cast<double>(at.x),
                  static_cast<double>(at.y));
    trail(line);
    // The ledger hears of the action before the touch goes out, so that a change caused by the
    // touch comes after a known action.
    ledger_.action(engine::Director::getInstance()->getVirtualTime());
    touches_->tap(at, kTapId);
}

void Explorer::drag(const engine::Vec2& from, const engine::Vec2& to, const std::string& what) {
    char line[256];
    std::snprintf(line, sizeof line, "drag %s (%.0f,%.0f)->(%.0f,%.0f)", what.c_str(),
                  static_cast<double>(from.x), static_cast<double>(from.y), static_cast<double>(to.x),
                  static_cast<double>(to.y));
    trail(line);
    ledger_.action(engine::Director::getInstance()->getVirtualTime());
    // Between 4 and 11 moves with a frame before each, so that the game sees a stroke and not a
    // jump.
    const int moves = 4 + static_cast<int>(rng_() % 8);
    touches_->began(kTapId, from);
    for (int i = 1; i <= moves; ++i) {
        frame();
        // The frame may have ended the touch, for instance through a change of scene. Moving or
        // ending it after that would act on a touch that is no longer down.
        if (!touches_->isDown(kTapId))
            return;
        // The points lie evenly on the line: with 4 moves the first is a quarter of the way and
        // the last is exactly at the end.
        touches_->moved(kTapId, from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves)));
    }
    frame();
    if (touches_->isDown(kTapId))
        touches_->ended(kTapId, to);
}

// In 12 of 100 cases an exit is preferred and in 8 a menu or settings entry; otherwise, or when
// none matches, each touchable is equally likely. The result points into the caller's vector and
// is good only as long as that lives. It is null for an empty one.
const Touchable* Explorer::choose(const std::vector<Touchable>& all) {
    if (all.empty())
        return nullptr;
    // Now and then the player backs out, or heads for the menu bar and the settings.
    const unsigned intent = rng_() % 100;
    std::vector<const Touchable*> preferred;
    if (intent < 12) {
        for (const Touchable& t : all) {
            if (lowerHas(t.path, {"back", "close", "cancel", "exit", "return", "ok"}))
                preferred.push_back(&t);
        }
    } else if (intent < 20) {
        for (const Touchable& t : all) {
            if (lowerHas(t.path, {"menubar", "setting", "logout", "login", "option"}))
                preferred.push_back(&t);
        }
    }
    if (!preferred.empty())
        return preferred[rng_() % preferred.size()];
    return &all[rng_() % all.size()];
}

// Makes one move if a stage is on screen and ready for it. False means no move was tried, and the
// caller may do something else with its turn; true means the turn is used.
bool Explorer::playBoard() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    auto* screen = findNode<StageScreen>(scene);
    if (screen == nullptr || screen->getStageMap() == nullptr)
        return false;
    if (!screen->isBannerDone())
        return false;
    StageMap* board = screen->getStageMap();
    gftest::BoardBot::Options options;
    options.policy = gftest::BoardBot::Policy::Win;
    // The bot passes its time through frame, so HTTP answers and the ledger check go on while it
    // plays.
    gftest::BoardBot bot([this] { frame(); }, engine::testing::Stepper::kFrame, options);
    gftest::BotMove move;
    // A tutorial step that shows where to swap holds the board until a touch lands there: the
    // player does what it shows.
    Tutorial* tutorial = screen->getRunningTutorial();
    TutorialSequence* step = tutorial != nullptr ? tutorial->getCurrentTutorialSequence() : nullptr;
    if (step != nullptr && board->isGameStarted() && !board->isProcessingGems()) {
        for (const gftest::BotMove& swap : gftest::BoardBot::listSwaps(*board)) {
            // Only the swap's first cell is asked about, and the first swap that fits is taken.
            if (step->isValidTouch(gftest::BoardBot::cellCentre(*board, swap.cells.front()))) {
                move = swap;
                break;
            }
        }
        // The tutorial step accepts none of the swaps, so the turn goes back to act, which can
        // touch something else.
        if (!move.isValid())
            return false;
    } else {
        if (!board->isAwaitingPlayer() || board->isGamePaused())
            return false;
        // One turn in five tries a pet walk, asking for a number from 1 to 3. If there is none,
        // the bot chooses as usual.
        if (rng_() % 5 == 0)
            move = gftest::BoardBot::findPetWalk(*board, 1 + static_cast<int>(rng_() % 3));
        if (!move.isValid())
            move = bot.choose(*board);
    }
    if (!move.isValid())
        return false;
    trail("board " + move.describe());
    ++figures_.actions[move.kind == gftest::BotMove::Kind::Walk ? "pet walk" : "bot move"];
    ledger_.action(engine::Director::getInstance()->getVirtualTime());
    // The move may end the stage and replace the scene. Both references keep the objects alive
    // until the bot has finished with them.
    engine::RefPtr<engine::Scene> keep(scene);
    engine::RefPtr<StageMap> keepBoard(board);
    const uint64_t switches = engine::Director::getInstance()->getSceneSwitchCount();
    if (bot.play(*board, move))
        lastProgress_ = engine::Director::getInstance()->getVirtualTime();
    // Ends early when the scene changes, since a move that ends the stage leaves no further turn
    // on this board to wait for.
    bot.waitForPlayer(*board, 20, [switches] {
        return engine::Director::getInstance()->getSceneSwitchCount() != switches;
    });
    // Also true when play returned false: frames may have passed, and only lastProgress_ tells the
    // two cases apart.
    return true;
}

void Explorer::act() {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    if (scene == nullptr || director->isTransitionRunning()) {
        // Nothing is touched while there is no scene or a transition runs; the time just moves on,
        // so the loop in run cannot stand still.
        runFor(0.25);
        return;
    }
    const unsigned roll = rng_() % 100;
    // Six turns in ten go to the board if there is one to play. When playBoard declines, the same
    // turn goes on with an ordinary touch.
    if (roll < 60 && playBoard())
        return;
    const std::vector<Touchable> all = findTouchables(scene);
    const Signature before = signature();
    // Of 100 turns, 8 tap a random point, 10 drag, 6 wait and 76 tap something that takes touches.
    const unsigned kind = rng_() % 100;
    std::string what;
    if (kind < 8) {
        const engine::Size win = director->getWinSize();
        tap(pointIn(engine::Rect(0, 0, win.width, win.height)), "a random point");
        what = "random tap";
    } else if (kind < 18) {
        const engine::Size win = director->getWinSize();
        const Touchable* t = choose(all);
        const engine::Vec2 from =
            t != nullptr ? t->point : pointIn(engine::Rect(0, 0, win.width, win.height));
        // The offset is from -120 to 120 across and from -200 to 200 up or down. The remainder is
        // made an int before the subtraction, since an unsigned one would wrap instead of going
        // below zero.
        engine::Vec2 to = from + engine::Vec2(static_cast<float>(static_cast<int>(rng_() % 241) - 120),
                                              static_cast<float>(static_cast<int>(rng_() % 401) - 200));
        drag(from, to, t != nullptr ? t->path : "a random point");
        what = "drag";
    } else if (kind < 24) {
        // From 0.5 to 10.4 seconds in tenths. A wait returns without comparing signatures, so a
        // change during it is not counted as progress.
        const double seconds = 0.5 + static_cast<double>(rng_() % 100) / 10.0;
        trail("wait " + std::to_string(static_cast<int>(seconds * 1000)) + " ms");
        runFor(seconds);
        ++figures_.actions["wait"];
        return;
    } else {
        const Touchable* t = choose(all);
        if (t == nullptr) {
            runFor(0.5);
            ++figures_.actions["nothing to touch"];
            return;
        }
        // Anywhere inside what a finger can reach of it: mostly its middle; on a layer of its own,
        // often on something it shows (a highlighted box, a pet).
        engine::Vec2 at = rng_() % 4 == 0 ? pointIn(t->area) : t->point;
        if (t->kind == Touchable::Kind::Listener && rng_() % 2 == 0) {
            const std::vector<engine::Vec2> starts = gestureStarts(t->node.get());
            if (!starts.empty())
                at = starts[rng_() % starts.size()];
        }
        tap(at, t->path);
        what = "tap";
    }
    ++figures_.actions[what];
    // A restless player: a short look before the next touch.
    runFor(0.1 + static_cast<double>(rng_() % 120) / 100.0);
    // Progress is a changed signature, whatever changed it; the touch itself need not be the
    // cause.
    if (!(signature() == before))
        lastProgress_ = director->getVirtualTime();
}

// ---------------------------------------------------------------- checks

void Explorer::checkStep() {
    // Arrival comes first because it lets a new screen settle for a second; the saves and the
    // stuck check then see the state after that.
    noteArrival();
    checkSaves();
    checkStuck();
    const Purse p = currentPurse();
    uint64_t h = figures_.digest;
    // The digest takes in the latest trail line, part of the purse and the frame count at each
    // step. Two runs that part ways can thus be told apart without comparing their trails.
    h = mix(h, hashText(trail_.empty() ? "" : trail_.back()));
    h = mix(h, static_cast<uint64_t>(p.gems) * 31 + static_cast<uint64_t>(p.beans) * 7 +
                   static_cast<uint64_t>(p.lives) * 3 + static_cast<uint64_t>(p.pets));
    h = mix(h, engine::Director::getInstance()->getTotalFrames());
    figures_.digest = h;
}

// The HTTP manager and the Java side may be absent and then count as zero.
Explorer::Resources Explorer::measure() const {
    engine::Director* d = engine::Director::getInstance();
    Resources r;
    r.nodes = countTree(d->getRunningScene()).nodes;
    r.touchListeners = d->getEventDispatcher()->getTouchListeners().size();
    r.customListeners = d->getEventDispatcher()->customListenerCount();
    r.timers = d->getScheduler()->timerCount();
    r.bridgeHandlers = engine::JavaBridge::getInstance()->handlerCount();
    const std::shared_ptr<QMHttpManager> http = QMHttpManager::SharedInstance();
    r.httpRequests = http ? http->getOpenRequestCount() : 0;
    r.pendingReplies = side_ ? side_->pendingReplies() : 0;
    return r;
}

// A cheap picture of the screen for telling whether anything happened: scene switches, node counts
// and the paths of what takes touches, in order. A node that merely moves leaves it the same
// unless that changes the touchables.
Explorer::Signature Explorer::signature() const {
    engine::Director* d = engine::Director::getInstance();
    Signature s;
    s.switches = d->getSceneSwitchCount();
    const TreeCount count = countTree(d->getRunningScene());
    s.nodes = count.nodes;
    s.visible = count.visible;
    const std::vector<Touchable> all = findTouchables(d->getRunningScene());
    s.touchables = all.size();
    for (const Touchable& t : all)
        s.names = mix(s.names, hashText(t.path));
    return s;
}

void Explorer::noteArrival() {
    engine::Director* d = engine::Director::getInstance();
    // A scene counts as reached only after its transition. lastSwitches_ stays as it was until
    // then, so the arrival is picked up by a later step.
    if (d->getSceneSwitchCount() == lastSwitches_ || d->isTransitionRunning())
        return;
    lastSwitches_ = d->getSceneSwitchCount();
    const std::string name = screenName();
    // Settled first, so that every visit is measured at the same moment of its screen.
    runFor(1.0);
    // The screen was left again while settling. It is not counted, and the next call handles the
    // one that replaced it.
    if (d->getSceneSwitchCount() != lastSwitches_)
        return;
    ++figures_.visits[name];
    trail("  screen: " + name);
    if (name == "StartScreen scene")
        ledger_.cleared(engine::Director::getInstance()->getVirtualTime());
    lastScreen_ = name;
    const Resources r = measure();
    // Each peak is held on its own, so the values printed together may come from different
    // screens.
    Resources& peak = figures_.peak;
    peak.nodes = std::max(peak.nodes, r.nodes);
    peak.touchListeners = std::max(peak.touchListeners, r.touchListeners);
    peak.customListeners = std::max(peak.customListeners, r.customListeners);
    peak.timers = std::max(peak.timers, r.timers);
    peak.bridgeHandlers = std::max(peak.bridgeHandlers, r.bridgeHandlers);
    peak.httpRequests = std::max(peak.httpRequests, r.httpRequests);
    peak.pendingReplies = std::max(peak.pendingReplies, r.pendingReplies);
    std::vector<Resources>& seen = visitResources_[name];
    seen.push_back(r);
    // Nine measurements make eight steps from visit to visit, so the window holds one more than
    // kGrowthRun and lets the oldest go.
    if (seen.size() > kGrowthRun + 1)
        seen.erase(seen.begin());
    if (seen.size() < kGrowthRun + 1)
        return;
    // Pending replies are left out here; they are kept only as a peak.
    const struct {
        const char* what;
        size_t Resources::*field;
    } fields[] = {
        {"nodes in the running scene", &Resources::nodes}, {"touch listeners", &Resources::touchListeners},
        {"custom listeners", &Resources::customListeners}, {"scheduled timers", &Resources::timers},
        {"bridge handlers", &Resources::bridgeHandlers},   {"open HTTP requests", &Resources::httpRequests}};
    for (const auto& f : fields) {
        bool growing = true;
        // Each visit must hold more than the one before. Node counts of 100, 101 and so on to 108
        // are reported as 100 -> 108, while one equal or smaller count in between clears the
        // suspicion.
        for (size_t i = 1; i < seen.size() && growing; ++i)
            growing = seen[i].*f.field > seen[i - 1].*f.field;
        if (growing) {
            char line[200];
            std::snprintf(line, sizeof line, "resources: %s grew on each of %zu visits of %s (%zu -> %zu)",
                          f.what, kGrowthRun, name.c_str(), seen.front().*f.field, seen.back().*f.field);
            finding(line);
            // Starting over means the same growth is not reported again on the next visit; another
            // nine measurements are needed first.
            seen.clear();
            return;
        }
    }
}

void Explorer::checkSaves() {
    std::error_code ec;
    // The error code keeps a file or folder that vanishes during the walk from throwing; an error
    // in moving on ends the walk until the next step.
    for (auto it = fs::recursive_directory_iterator(writable_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path& path = it->path();
        const std::string relative = path.lexically_relative(writable_).generic_string();
        if (it->is_directory()) {
            if (relative == "javaside")
                it.disable_recursion_pending();
            continue;
        }
        if (relative.find(".corrupt") != std::string::npos) {
            // The name is remembered, so a file kept aside is reported once and not after every
            // step.
            if (asideSeen_.insert(relative).second)
                finding("saves: " + relative + " was unreadable and kept aside (the player lost it)");
            continue;
        }
        if (path.extension() != ".json")
            continue;
        const uintmax_t size = it->file_size(ec);
        const int64_t mtime = static_cast<int64_t>(it->last_write_time(ec).time_since_epoch().count());
        auto& stamp = saveStamps_[relative];
        // Decrypting every save after each step would be slow, so a file with the same size and
        // time as before is passed over. A new path starts with zeros and is therefore read.
        if (stamp.first == size && stamp.second == mtime)
            continue;
        stamp = {size, mtime};
        ++figures_.savesChecked;
        const engine::Data data = engine::FileUtils::getInstance()->getDataFromFile(path.string());
        int length = 0;
        bool clean = false;
        const GFCrypto::Buffer plain = GFCrypto::decrypt(data, length, &clean);
        std::string text =
            plain ? std::string(reinterpret_cast<const char*>(plain.get()), static_cast<size_t>(length)) : "";
        const size_t close = text.rfind('}');
        // Whatever follows the last closing brace is dropped before parsing: for {"a":1} the brace
        // is at 6 and the text is cut from 7. Without a brace nothing remains, and the parse
        // fails.
        text.erase(close == std::string::npos ? 0 : close + 1);
        const rapidjson::Document doc = parseJson(text);
        // Valid JSON is not enough: the decryption must report success, and the top level must be
        // an object.
        if (!clean || doc.HasParseError() || !doc.IsObject())
            finding("saves: " + relative + " does not decrypt and parse (" + std::to_string(size) +
                    " bytes)");
    }
}

void Explorer::checkLedger() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    // During a fade both of its scenes count.
    std::vector<engine::Scene*> scenes{running};
    if (auto* fade = dynamic_cast<engine::FadeTransition*>(running))
        scenes = {fade->getOutScene(), fade->getInScene()};
    // Tells the ledger what the current place may explain. The flags add up over the scenes, so
    // during a fade either of the two can set them.
    Ledger::Screen screen;
    for (engine::Scene* scene : scenes) {
        if (scene == nullptr)
            continue;
        const std::string name = scene->getName();
        screen.rewards = screen.rewards || name == "LevelUpScreen scene" ||
                         hasClass(scene, {"VictoryScreen", "LevelUpScreen", "MonthlyStampDialogUI",
                                          "MonthlyStampDialogGetPetUI", "DailyStampUI", "DailyStampBuyUI"});
        screen.story = screen.story || name == "WorldMap scene" || name == "StageScreen scene";
        // A won stage pays when its result scene is made, before that scene runs.
        if (auto* stage = findNode<StageScreen>(scene))
            screen.rewards = screen.rewards || stage->isObjectiveReached() ||
                             (stage->getStageMap() != nullptr && stage->getStageMap()->isGameOverSet());
    }
    // The check may return several lines, and each becomes a finding of its own.
    for (const std::string& f :
         ledger_.check(currentPurse(), engine::Director::getInstance()->getVirtualTime(), screen))
        finding(f);
}

void Explorer::checkStuck() {
    engine::Director* d = engine::Director::getInstance();
    const double now = d->getVirtualTime();
    // With progress at 100 s and a drop at 110 s the probe starts at 130 s; without the drop it
    // would start at 190 s. A drop from before the last progress does not count.
    const bool afterDrop = lastDrop_ > lastProgress_ && now - lastDrop_ >= kStuckAfterDrop;
    if (!afterDrop && now - lastProgress_ < kStuckAnyway)
        return;
    // A probe: what takes a touch, exits first, until something changes.
    ++figures_.probes;
    trail(afterDrop ? "probe: 20 s after a dropped reply nothing changed"
                    : "probe: nothing changed for 90 s");
    std::vector<Touchable> all = findTouchables(d->getRunningScene());
    // Exits move to the front because they are the likeliest to change the screen. The stable sort
    // leaves the others in the order they were found.
    std::stable_sort(all.begin(), all.end(), [](const Touchable& a, const Touchable& b) {
        return lowerHas(a.path, {"back", "close", "cancel", "exit"}) &&
               !lowerHas(b.path, {"back", "close", "cancel", "exit"});
    });
    int taps = 0;
    // The probe's own touches stay out of the trail, which keeps what led here.
    quiet_ = true;
    // Puts the trail back on whichever way the function is left, including the returns inside the
    // loops and an exception.
    struct Loud {
        bool& quiet;
        ~Loud() { quiet = false; }
    } loud{quiet_};
    for (size_t i = 0; i < all.size() && taps < kProbeTaps; ++i, ++taps) {
        const Signature before = signature();
        // The list was made before the first tap, and a node in it may have left the scene since.
        // Such a node is skipped, though it still uses up one of the taps.
        if (!all[i].node->isRunning())
            continue;
        tap(all[i].point, all[i].path);
        runFor(1.0);
        if (!(signature() == before)) {
            lastProgress_ = d->getVirtualTime();
            return;
        }
        if (all[i].kind != Touchable::Kind::Listener)
            continue;
        // Taps on what it shows, then gestures from there: a stroke down, up, left and right.
        const std::vector<engine::Vec2> starts = gestureStarts(all[i].node.get());
        for (size_t k = 0; k < starts.size() && k < 12; ++k, ++taps) {
            tap(starts[k], all[i].path);
            runFor(0.6);
            if (!(signature() == before)) {
                lastProgress_ = d->getVirtualTime();
                return;
            }
        }
        // Each start gets four strokes, and 32 strokes cover 8 starts. For k = 5 that is the
        // second start, k / 4 = 1, and the upward stroke, k % 4 = 1.
        for (size_t k = 0; k < starts.size() * 4 && k < 32; ++k, ++taps) {
            static const engine::Vec2 kStrokes[] = {{0, -150}, {0, 150}, {-120, 0}, {120, 0}};
            const engine::Vec2 from = starts[k / 4];
            drag(from, from + kStrokes[k % 4], all[i].path);
            runFor(1.0);
            if (!(signature() == before)) {
                lastProgress_ = d->getVirtualTime();
                return;
            }
        }
    }
    // Needed here although the guard does it too: the lines below belong in the trail, and the
    // guard acts only when the function returns.
    quiet_ = false;
    trail("probe: " + std::to_string(taps) + " touches changed nothing");
    // A board waiting for a move is no stuck screen.
    if (playBoard()) {
        lastProgress_ = d->getVirtualTime();
        return;
    }
    finding(std::string("stuck: ") + screenName() + " takes " + std::to_string(all.size()) +
            " touches and none changes it" + (afterDrop ? ", 20 s after a dropped reply" : ""));
    // The run ends here whatever stopAtFirstFinding says, since further steps would only meet the
    // same screen.
    stopped_ = true;
}

// ---------------------------------------------------------------- reports

void Explorer::finding(const std::string& text) {
    char head[64];
    std::snprintf(head, sizeof head, "t=%.2f ", engine::Director::getInstance()->getVirtualTime());
    // The figures get the finding in any case, while its trail line is dropped when it comes up
    // during a probe, because trail is quiet then.
    figures_.findings.push_back(head + text);
    trail("FINDING " + text);
    if (options_.stopAtFirstFinding)
        stopped_ = true;
}

void Explorer::trail(const std::string& line) {
    if (quiet_)
        return;
    char head[64];
    std::snprintf(head, sizeof head, "#%llu t=%.2f [%s] ", static_cast<unsigned long long>(figures_.steps),
                  engine::Director::getInstance()->getVirtualTime(), lastScreen_.c_str());
    trail_.push_back(head + line);
    // The trace gets each line before the trimming, so it sees the whole run while the trail keeps
    // just its end.
    if (options_.trace)
        options_.trace(trail_.back());
    while (trail_.size() > options_.trail)
        trail_.pop_front();
}

std::string Explorer::report() const {
    std::ostringstream out;
    out << "explorer: seed " << options_.seed << ", profile " << options_.profile << ", chaos share "
        << options_.chaosShare << ", " << options_.virtualSeconds << " s of virtual time\n";
    for (const std::string& f : figures_.findings)
        out << "finding: " << f << "\n";
    out << "last steps:\n";
    for (const std::string& line : trail_)
        out << "  " << line << "\n";
    out << "the game's last log lines:\n";
    for (const std::string& line : log_)
        out << "  " << line << "\n";
    // Asks only for a director that already exists, so that a report made during a crash does not
    // create one.
    if (engine::Director* d = engine::Director::getInstanceIfExists())
        out << "running scene:\n" << dumpTree(d->getRunningScene(), 6);
    return out.str();
}

std::string Explorer::summary(const Figures& f) {
    std::ostringstream out;
    uint64_t disturbed = 0;
    // The index is the Chaos kind, and kind 0 is not counted as a disturbance: counts of 90, 4 and
    // 3 give 7.
    for (size_t k = 1; k < f.disturbed.size(); ++k)
        disturbed += f.disturbed[k];
    out << "steps " << f.steps << ", frames " << f.frames << ", virtual "
        << static_cast<int>(f.virtualSeconds) << " s, replies " << f.replies << ", disturbed " << disturbed;
    if (!f.disturbed.empty()) {
        out << " (";
        for (size_t k = 1; k < f.disturbed.size(); ++k)
            out << (k > 1 ? ", " : "") << javaside::Chaos::kindName(static_cast<javaside::Chaos::Kind>(k))
                << " " << f.disturbed[k];
        out << ")";
    }
    out << ", purchases credited " << f.purchasesCredited << ", saves checked " << f.savesChecked
        << ", probes " << f.probes << ", findings " << f.findings.size() << "\n  screens:";
    for (const auto& [name, n] : f.visits)
        out << " " << name << " " << n << ";";
    out << "\n  actions:";
    for (const auto& [name, n] : f.actions)
        out << " " << name << " " << n << ";";
    out << "\n  peak at arrival: nodes " << f.peak.nodes << ", touch listeners " << f.peak.touchListeners
        << ", custom listeners " << f.peak.customListeners << ", timers " << f.peak.timers
        << ", bridge handlers " << f.peak.bridgeHandlers << ", open HTTP " << f.peak.httpRequests
        << ", pending replies " << f.peak.pendingReplies;
    return out.str();
}

}  // namespace explorer
