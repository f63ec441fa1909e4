#include "Host.h"

#include <cxxabi.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <thread>
#include <typeinfo>

#include "AppDelegate.h"
#include "GameLog.h"
#include "HostOptions.h"
#include "LoopbackDateServer.h"
#include "SampleProfiles.h"
#include "SceneTerminal.h"
#include "SimulatedJavaSide.h"
#include "StageTerminal.h"
#include "StartScreen.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Recorder.h"
#include "engine/base/RefPtr.h"
#include "engine/base/TaskQueue.h"
#include "engine/director/Director.h"
#include "engine/director/FadeTransition.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TempDir.h"
#include "engine/testing/TouchInjector.h"
#include "game/StagePlay.h"
#include "utils/QMHttpManager.h"
#include "utils/QMNetworkTime.h"

namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kDefaultFastSeconds = 5.0;
// The offer of more moves after a lost stage: its give-up button.
constexpr const char* kGiveUpButton = "leaveBtn";
constexpr int kGiveUpTouchId = 101;

std::atomic<bool> g_interrupted{false};

void onSignal(int) {
    g_interrupted = true;
}

std::string demangle(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string executableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

bool isAssetFolder(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "databases" / "master.json", ec);
}

std::string findAssets(const HostOptions& options, std::string& error) {
    if (!options.assets.empty()) {
        if (!isAssetFolder(options.assets)) {
            error = "no asset folder at " + options.assets + " (it must hold databases/master.json)";
            return "";
        }
        return fs::absolute(options.assets).lexically_normal().string();
    }
    const std::string dir = executableDir();
    for (const fs::path& candidate : {fs::path(dir) / "assets", fs::path(dir) / ".." / "assets"}) {
        if (!dir.empty() && isAssetFolder(candidate))
            return fs::absolute(candidate).lexically_normal().string();
    }
    error = "no asset folder beside the executable; give --assets DIR";
    return "";
}

std::string userDataFolder(std::string& error) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/')
        return (fs::path(xdg) / "glimmerfin").string();
    const char* home = std::getenv("HOME");
    if (home && *home == '/')
        return (fs::path(home) / ".local" / "share" / "glimmerfin").string();
    error = "neither XDG_DATA_HOME nor HOME is set; give --writable DIR or --fresh";
    return "";
}

// Prints each change of the running scene. It holds the last scene it saw, so a new scene can never
// take the old one's address unnoticed.
class SceneWatcher {
public:
    explicit SceneWatcher(std::ostream& out) : out_(out) {}
    void check() {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        if (running == last_.get())
            return;
        last_ = running;
        if (running)
            out_ << "scene: " << describeScene(running) << std::endl;
    }
    void forget() { last_.reset(); }

private:
    std::ostream& out_;
    engine::RefPtr<engine::Scene> last_;
};

// Hands the scripted touches and the title taps to the game between frames, and prints each one.
class TouchDriver {
public:
    TouchDriver(const HostOptions& options, std::ostream& out)
        : tapTitle_(options.tapTitle), tapLogin_(options.tapLogin), script_(options.touches), out_(out) {}

    // Everything due at the director's virtual time, before the next frame.
    void deliver() {
        engine::Director* director = engine::Director::getInstance();
        const double now = director->getVirtualTime();
        for (; next_ < script_.size() && script_[next_].time <= now + 1e-9; ++next_)
            play(script_[next_], now);
        engine::Scene* running = director->getRunningScene();
        if ((!tapTitle_ && !tapLogin_) || titleTapped_ || running == nullptr ||
            director->isTransitionRunning() || running->getName() != kTitleScene)
            return;
        titleTapped_ = true;
        const engine::Size win = director->getWinSize();
        engine::Vec2 at(win.width / 2, win.height / 2);
        if (tapLogin_) {
            const engine::Node* login = loginButton(running);
            if (login != nullptr)
                at = login->convertToWorldSpaceAR(engine::Vec2::ZERO);
            else
                out_ << "touch: the title shows no login button; a tap on its middle instead" << std::endl;
        }
        play(ScriptedTouch{now, ScriptedTouch::Kind::Tap, 0, at.x, at.y}, now);
    }

private:
    static constexpr const char* kTitleScene = "StartScreen scene";
    // Taps use an id outside the script's 0..99, so they never cut a scripted touch short.
    static constexpr int kTapId = 100;

    static const engine::Node* loginButton(const engine::Scene* title) {
        for (engine::Node* child : title->getChildren()) {
            const auto* screen = dynamic_cast<const StartScreen*>(child);
            if (screen != nullptr && screen->getMenu() != nullptr)
                return screen->getMenu()->getChildByName(StartScreen::kLoginButtonName);
        }
        return nullptr;
    }

    void play(const ScriptedTouch& touch, double now) {
        static const char* const kNames[] = {"tap", "down", "move", "up"};
        const engine::Vec2 at(touch.x, touch.y);
        char line[128];
        const int kind = static_cast<int>(touch.kind);
        if (touch.kind == ScriptedTouch::Kind::Tap)
            std::snprintf(line, sizeof line, "touch: t=%.2f %s %g,%g", now, kNames[kind],
                          static_cast<double>(touch.x), static_cast<double>(touch.y));
        else
            std::snprintf(line, sizeof line, "touch: t=%.2f %s %d %g,%g", now, kNames[kind], touch.id,
                          static_cast<double>(touch.x), static_cast<double>(touch.y));
        out_ << line << std::endl;
        switch (touch.kind) {
            case ScriptedTouch::Kind::Tap:
                injector_.tap(at, kTapId);
                break;
            case ScriptedTouch::Kind::Down:
                injector_.began(touch.id, at);
                break;
            case ScriptedTouch::Kind::Move:
                injector_.moved(touch.id, at);
                break;
            case ScriptedTouch::Kind::Up:
                injector_.ended(touch.id, at);
                break;
        }
    }

    bool tapTitle_;
    bool tapLogin_;
    bool titleTapped_ = false;
    const std::vector<ScriptedTouch>& script_;
    size_t next_ = 0;
    engine::testing::TouchInjector injector_;
    std::ostream& out_;
};

// In virtual time the loopback date answers in real milliseconds while frames fly by: before a
// frame, it waits (a bounded real time per batch of requests) until an open HTTP request's answer
// is in the task queue, so the game's time-outs count virtual time only.
class HttpSettle {
public:
    void beforeFrame() {
        const std::shared_ptr<QMHttpManager> http = QMHttpManager::SharedInstance();
        if (!http || http->getOpenRequestCount() == 0) {
            budget_ = kBudget;
            return;
        }
        while (budget_.count() > 0 && http->getOpenRequestCount() > 0 && engine::TaskQueue::size() == 0) {
            std::this_thread::sleep_for(kPoll);
            budget_ -= kPoll;
        }
    }

private:
    static constexpr std::chrono::milliseconds kBudget{3000};
    static constexpr std::chrono::milliseconds kPoll{1};
    std::chrono::milliseconds budget_ = kBudget;
};

// What a phone shows outside the game (opened links, scheduled notifications) goes to the simulated
// side's activity log; the recorder is emptied each frame, so a long run does not grow.
void handOverRecords(SimulatedJavaSide& javaSide) {
    engine::Recorder& recorder = engine::Recorder::get();
    for (const engine::RecordedCall& call : recorder.calls()) {
        if (call.facility == "url" && !call.args.empty())
            javaSide.recordActivity("url", call.args[0].asString());
        else if (call.facility == "notification" && call.op == "show" && call.args.size() >= 4)
            javaSide.recordActivity("notification", "#" + std::to_string(call.args[3].asInt()) + " at " +
                                                        std::to_string(call.args[2].asInt()) + ": " +
                                                        call.args[0].asString());
        else if (call.facility == "notification" && call.op == "cancel" && !call.args.empty())
            javaSide.recordActivity("notification",
                                    "#" + std::to_string(call.args[0].asInt()) + " cancelled");
    }
    recorder.clear();
}

// The duties of the host around each frame.
struct FrameDuties {
    SimulatedJavaSide& javaSide;
    LoopbackDateServer* dateServer;
    SceneWatcher& watcher;
    GameLog& gameLog;
    uint64_t frames = 0;
    HttpSettle settle{};

    // One frame in virtual time.
    void step() {
        settle.beforeFrame();
        engine::Director::getInstance()->step(static_cast<float>(kFrame));
        afterFrame();
    }

    // "<s> s of game time in <n> frames".
    std::string summary() const {
        char text[96];
        std::snprintf(text, sizeof text, "%.2f s of game time in %llu frames",
                      engine::Director::getInstance()->getVirtualTime(),
                      static_cast<unsigned long long>(frames));
        return text;
    }

    void afterFrame() {
        ++frames;
        if (dateServer != nullptr)
            dateServer->setNow(engine::Clock::get().nowUnixSeconds());
        handOverRecords(javaSide);
        watcher.check();
        gameLog.flush();
    }
};

// --crash-after-writes: the kill a phone's system deals a game, at the moment that tells the most: after
// the Nth completed file replacement, before the next one. Counts every replacement through the file
// layer (saves, the key-value store, files kept aside).
class WriteCrasher {
public:
    WriteCrasher(int64_t limit, const std::string& writable, std::ostream& out)
        : limit_(limit), writable_(writable), out_(out) {
        if (limit_ < 0)
            return;
        engine::FileUtils::getInstance()->setIoObserver(
            [this](engine::FileUtils::IoEvent event, const std::string& path) { onEvent(event, path); });
    }
    // Last, after the application's own writes at exit: a run that wrote fewer files than the limit
    // says how many it wrote.
    ~WriteCrasher() {
        if (limit_ < 0)
            return;
        engine::FileUtils::getInstance()->setIoObserver(nullptr);
        out_ << "glimmerfin: " << done_ << " file writes; no crash" << std::endl;
    }
    WriteCrasher(const WriteCrasher&) = delete;
    WriteCrasher& operator=(const WriteCrasher&) = delete;

private:
    void onEvent(engine::FileUtils::IoEvent event, const std::string& path) {
        if (event != engine::FileUtils::IoEvent::Rename)
            return;
        if (done_ < limit_) {
            ++done_;
            return;
        }
        const std::string name = path.rfind(writable_, 0) == 0 ? path.substr(writable_.size()) : path;
        out_ << "glimmerfin: killed after " << done_ << " file writes, before " << name
             << " replaces its copy" << std::endl;
        std::raise(SIGKILL);
    }

    int64_t limit_;
    int64_t done_ = 0;
    std::string writable_;
    std::ostream& out_;
};

// The first node of that name in the tree that is shown (its ancestors too).
const engine::Node* findShown(const engine::Node* node, const std::string& name) {
    if (node == nullptr || !node->isVisible())
        return nullptr;
    if (node->getName() == name)
        return node;
    for (const engine::Node* child : node->getChildren()) {
        if (const engine::Node* found = findShown(child, name))
            return found;
    }
    return nullptr;
}

// --after-stage: the game runs on after the stage's end as a player who takes the result. The offer of
// more moves (or seconds) after a loss is declined with its give-up button, so the defeat is paid.
void playOnAfterStage(double seconds, const std::function<void()>& frame, std::ostream& out) {
    engine::Director* director = engine::Director::getInstance();
    engine::testing::TouchInjector touches;
    const double until = director->getVirtualTime() + seconds;
    double nextTap = 0;  // a tap during the offer's entrance may go unheard: then again a second later
    while (director->getVirtualTime() < until && !g_interrupted) {
        engine::Scene* running = director->getRunningScene();
        const double now = director->getVirtualTime();
        const engine::Node* giveUp =
            now < nextTap || director->isTransitionRunning() ? nullptr : findShown(running, kGiveUpButton);
        if (giveUp != nullptr) {
            nextTap = now + 1.0;
            const engine::Vec2 at = giveUp->convertToWorldSpaceAR(engine::Vec2::ZERO);
            char line[96];
            std::snprintf(line, sizeof line, "touch: t=%.2f tap %g,%g (give up)", director->getVirtualTime(),
                          static_cast<double>(at.x), static_cast<double>(at.y));
            out << line << std::endl;
            touches.tap(at, kGiveUpTouchId);
        }
        frame();
    }
}

constexpr double kDefaultStageSeconds = 1800.0;

// --play-stage: the stage instead of the splash, played in virtual time by a person or the bot.
int playCampaignStage(const HostOptions& options, std::istream& in, std::ostream& out, FrameDuties& duties) {
    std::string zone;
    int index = -1;
    std::string error;
    gftest::CampaignStage stage;
    if (!gftest::parseStageName(options.playStage, zone, index) || !stage.open(zone, index, error)) {
        out << "glimmerfin: " << (error.empty() ? "no stage " + options.playStage : error) << std::endl;
        return 2;
    }
    auto frame = [&duties] { duties.step(); };
    const double seconds = options.seconds >= 0 ? options.seconds : kDefaultStageSeconds;
    const int code =
        playStageInTerminal(stage, options.bot, static_cast<float>(seconds), in, out, frame, options.colour);
    if (code == 0 && options.afterStage >= 0)
        playOnAfterStage(options.afterStage, frame, out);
    out << "glimmerfin: " << duties.summary() << "; exit " << code << std::endl;
    return code;
}

// The interactive mode: a person's commands on every screen, in virtual time. Ctrl-C ends a
// command in play and the prompt's read (no restart), so the run ends as after "quit".
int playInteractive(const HostOptions& options, std::istream& in, std::ostream& out, FrameDuties& duties,
                    SimulatedJavaSide& javaSide) {
    SceneTerminalOptions terminal;
    terminal.colour = options.colour;
    terminal.echo = &in != &std::cin || isatty(STDIN_FILENO) != 1;
    terminal.busy = [&javaSide] {
        const std::shared_ptr<QMHttpManager> http = QMHttpManager::SharedInstance();
        return javaSide.pendingReplies() != 0 || (http && http->getOpenRequestCount() != 0);
    };
    terminal.interrupted = [] { return g_interrupted.load(); };
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    struct sigaction oldInt {};
    struct sigaction oldTerm {};
    sigaction(SIGINT, &action, &oldInt);
    sigaction(SIGTERM, &action, &oldTerm);
    const int code = runSceneTerminal(
        in, out, [&duties] { duties.step(); }, terminal);
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    out << "glimmerfin: " << duties.summary() << (g_interrupted ? " (interrupted)" : "") << "; exit " << code
        << std::endl;
    return code;
}

// The trusted-time servers: the ones given, else the host's loopback server (the build's fallback
// stays its fallback). One log line when the build names none.
void chooseTimeServers(const HostOptions& options, const LoopbackDateServer* dateServer) {
    QMNetworkTime* time = QMNetworkTime::Instance();
    if (!options.timeServers.empty()) {
        const std::string fallback =
            options.timeServers.size() > 1 ? options.timeServers[1] : time->getFallbackServer();
        time->setServers(options.timeServers[0], fallback);
    } else if (dateServer != nullptr && dateServer->isRunning()) {
        time->setServers(dateServer->url(), time->getFallbackServer());
    } else {
        engine::logLine(
            "glimmerfin: the loopback date server could not start; the build's time servers stay");
    }
}

}  // namespace

std::string describeScene(const engine::Scene* scene) {
    if (!scene)
        return "(none)";
    if (const auto* fade = dynamic_cast<const engine::FadeTransition*>(scene)) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(fade->getDuration()));
        return std::string("fade ") + seconds + " s to " + describeScene(fade->getInScene());
    }
    if (!scene->getName().empty())
        return scene->getName();
    const auto& children = scene->getChildren();
    if (typeid(*scene) == typeid(engine::Scene) && !children.empty() && children.front()) {
        const engine::Node& first = *children.front();
        return demangle(typeid(first));
    }
    return demangle(typeid(*scene));
}

int runHost(const HostOptions& options, std::ostream& out) {
    return runHost(options, out, std::cin);
}

int runHost(const HostOptions& options, std::ostream& out, std::istream& in) {
    std::string error;
    for (const std::string& server : options.timeServers) {
        if (!QMNetworkTime::isAllowedServerAddress(server)) {
            out << "glimmerfin: a time server must be https, or http on a loopback host" << std::endl;
            return 2;
        }
    }
    const std::string assets = findAssets(options, error);
    if (assets.empty()) {
        out << "glimmerfin: " << error << std::endl;
        return 2;
    }

    std::optional<engine::testing::TempDir> fresh;
    std::string writable = options.writable;
    if (options.fresh) {
        fresh.emplace("glimmerfin");
        writable = fresh->path();
    } else if (writable.empty()) {
        writable = userDataFolder(error);
        if (writable.empty()) {
            out << "glimmerfin: " << error << std::endl;
            return 2;
        }
    }
    std::error_code ec;
    fs::create_directories(writable, ec);
    if (ec || !fs::is_directory(writable)) {
        out << "glimmerfin: cannot use the writable folder " << writable << std::endl;
        return 2;
    }
    writable = fs::absolute(writable).lexically_normal().string();
    if (writable.back() != '/')
        writable += '/';
    const std::string profile = options.profile.empty() ? "new" : options.profile;
    if (profile != "new" && !profiles::hasNoPlayer(writable)) {
        out << "glimmerfin: the writable folder holds a player already; --profile " << profile
            << " starts in a fresh or empty one (--fresh, or a new --writable folder)" << std::endl;
        return 2;
    }
    std::string cloud;
    if (!options.cloud.empty()) {
        fs::create_directories(options.cloud, ec);
        if (ec || !fs::is_directory(options.cloud)) {
            out << "glimmerfin: cannot use the cloud folder " << options.cloud << std::endl;
            return 2;
        }
        cloud = fs::absolute(options.cloud).lexically_normal().string();
    }

    // From here on the game's log goes to its file.
    GameLog gameLog(writable, options.verbose);
    // What the library's load hook does on the device before the application object exists.
    engine::logLine("glimmerfin: native library loaded");

    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(assets);
    files->setWritablePath(writable);
    // Before the profile and the launch, which write too; it outlives the application's exit writes.
    WriteCrasher crasher(options.crashAfterWrites, writable, out);

    const bool virtualTime = options.fast || !options.playStage.empty() || options.interactive;
    std::unique_ptr<engine::VirtualClock> clock;
    if (virtualTime) {
        clock = std::make_unique<engine::VirtualClock>();
        clock->setNow(engine::SystemClock().nowUnixSeconds());
    }
    const double startTime = clock ? clock->nowUnixSeconds() : engine::SystemClock().nowUnixSeconds();
    std::optional<LoopbackDateServer> dateServer;
    if (options.timeServers.empty())
        dateServer.emplace(startTime);
    chooseTimeServers(options, dateServer ? &*dateServer : nullptr);

    const double seconds = options.seconds >= 0 ? options.seconds : (options.fast ? kDefaultFastSeconds : -1);
    out << "glimmerfin: assets " << assets << std::endl;
    out << "glimmerfin: writable " << writable << (options.fresh ? " (fresh, removed at exit)" : "")
        << std::endl;
    out << "glimmerfin: frame " << options.frameWidth << "x" << options.frameHeight << ", "
        << (options.fast                                        ? "fast"
            : options.playStage.empty() && !options.interactive ? "real time"
                                                                : "virtual time");
    if (seconds >= 0 && options.playStage.empty())
        out << ", " << seconds << " s";
    out << std::endl;
    out << "glimmerfin: " << (options.offline ? "offline" : "online") << ", profile " << profile
        << (cloud.empty() ? "" : ", cloud " + cloud) << (options.storeDeclines ? ", the store declines" : "")
        << std::endl;

    const bool playStage = !options.playStage.empty();
    if (playStage || options.seeded) {
        // Seeded before launch, which draws too, so that a run repeats from its seed.
        const uint32_t seed = options.seeded ? options.seed : std::random_device()();
        gftest::seedGame(seed);
        out << "glimmerfin: seed " << seed << std::endl;
    }

    engine::Director* director = engine::Director::getInstance();
    SimulatedJavaSide::Options sideOptions;
    sideOptions.folder = writable + "javaside/";
    sideOptions.cloudFolder = cloud;
    sideOptions.offline = options.offline;
    sideOptions.storeDeclines = options.storeDeclines;
    SimulatedJavaSide javaSide(
        sideOptions,
        [&out, &options](const std::string& line) {
            if (options.verbose)
                out << line << std::endl;
        },
        [&out](const std::string& line) { out << "phone: " << line << std::endl; });
    // As the platform glue does it: the application object first, then the view, then the launch.
    AppDelegate app;
    engine::GLView* view = engine::GLView::createWithFrameSize(
        AppDelegate::kViewName,
        engine::Size(static_cast<float>(options.frameWidth), static_cast<float>(options.frameHeight)));
    if (!view) {
        out << "glimmerfin: cannot create the view" << std::endl;
        return 1;
    }
    director->setOpenGLView(view);
    if (clock)
        engine::Clock::install(std::move(clock));

    SceneWatcher watcher(out);
    TouchDriver touches(options, out);
    if (!app.applicationDidFinishLaunching()) {
        out << "glimmerfin: the launch failed" << std::endl;
        return 1;
    }
    if (!profiles::install(profile, javaSide)) {
        out << "glimmerfin: no sample player " << profile << std::endl;
        return 2;
    }

    FrameDuties duties{javaSide, dateServer ? &*dateServer : nullptr, watcher, gameLog};
    if (playStage) {
        const int code = playCampaignStage(options, in, out, duties);
        watcher.forget();
        director->reset();
        return code;
    }

    if (options.interactive) {
        const int code = playInteractive(options, in, out, duties, javaSide);
        watcher.forget();
        director->reset();
        return code;
    }

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    if (options.fast) {
        const auto steps = static_cast<uint64_t>(std::ceil(seconds / kFrame - 1e-6));
        for (uint64_t i = 0; i < steps && !g_interrupted; ++i) {
            touches.deliver();
            duties.step();
        }
    } else {
        using steady = std::chrono::steady_clock;
        const auto start = steady::now();
        auto next = start;
        while (!g_interrupted) {
            const double elapsed = std::chrono::duration<double>(steady::now() - start).count();
            if (seconds >= 0 && elapsed >= seconds)
                break;
            touches.deliver();
            director->mainLoop();
            duties.afterFrame();
            next += std::chrono::microseconds(static_cast<int64_t>(director->getAnimationInterval() * 1e6));
            std::this_thread::sleep_until(next);
        }
    }
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);

    out << "glimmerfin: " << duties.summary() << (g_interrupted ? " (interrupted)" : "") << "; exit 0"
        << std::endl;

    // The scenes go before the folders and the Java side they may still use.
    watcher.forget();
    director->reset();
    return 0;
}
