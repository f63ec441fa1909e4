// Bridge replies into a running screen: the first line of the input names the screen (worldmap,
// stage, shop, calendar, mail, arena); every further line is "<reply name> <JSON value>", or
// "@<screen>" to change to another screen, or "@step <frames>" to let time pass. The game launches
// for a logged-in player with a Java side that answers nothing by itself, the screen comes in, and
// each reply is delivered as the Java side delivers one, a frame apart, so replies also arrive late,
// twice and after their screen has gone. A name no handler has goes to one of the handlers
// registered at that moment, picked by the name's hash, so every reply reaches a handler.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "data/LevelZone.h"
#include "data/LevelZoneContainer.h"
#include "engine/base/Json.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Scene.h"
#include "harness/FuzzTargets.h"
#include "harness/FuzzWorld.h"
#include "shop/MonthlyStampDialogUI.h"
#include "shop/ShopScreen.h"
#include "social/ArenaMainUI.h"
#include "social/MessageBoxUI.h"
#include "stage/StageScreen.h"
#include "testing/FakeHttpClient.h"
#include "testing/HeadlessApp.h"
#include "testing/ScriptedJavaSide.h"
#include "utils/QMNetworkTime.h"
#include "worldmap/WorldMap.h"

namespace gffuzz {

namespace {

constexpr size_t kMaxLines = 64;
constexpr int kMaxStepFrames = 1200;  // 20 s: the download time-outs run out
constexpr int kMaxWaits = 3;
constexpr const char* kTimeServer = "http://127.0.0.1/time";

const char* const kScreens[] = {"worldmap", "stage", "shop", "calendar", "mail", "arena"};

// A logged-in player with gems and beans to spend.
void writeConnectedPlayer() {
    const std::string dir = scratchWritable();
    writeFile(dir + "settings.json",
              encryptedSave("{\"entry\":[{\"Music\":1,\"Sound\":1,\"FBConnect\":1,\"Notifications\":1,"
                            "\"StarterPicked\":1,\"FirstTimeTutorial\":0,\"DuskfangFree\":1}]}"));
    writeFile(dir + "id.json", encryptedSave("{\"entry\":[{\"fbId\":\"u1\",\"fbName\":\"Ann Lee\","
                                             "\"fbFirstName\":\"Ann\",\"fbEmail\":\"ann@example.org\","
                                             "\"fbGender\":\"female\"}]}"));
    writeFile(dir + "player.json", encryptedSave("{\"entry\":[{\"Lives\":5,\"Hearts\":5,\"Gems\":50,"
                                                 "\"Beans\":5000,\"Petboxrows\":4,\"Avatar\":2}]}"));
}

size_t hashOf(const std::string& text) {
    size_t h = 1469598103u;
    for (const char c : text)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

engine::Scene* runningScene() {
    return engine::Director::getInstance()->getRunningScene();
}

void replaceWith(engine::Scene* scene) {
    if (scene != nullptr)
        engine::Director::getInstance()->replaceScene(scene);
    // The 0.6 s fade.
    stepFrames(40);
}

// Answers the time request the calendar makes with a date in the sample month.
void answerTime() {
    engine::testing::FakeHttpClient& http = fakeHttp();
    if (engine::HttpRequest* pending = http.findPending(kTimeServer))
        http.respond(pending, 200, "", "HTTP/1.1 200 OK\r\nDate: Tue, 15 Jan 2030 10:00:00 GMT\r\n");
}

// The popups live as long as the input runs.
struct Popups {
    std::shared_ptr<MonthlyStampDialogUI> calendar;
    std::shared_ptr<ArenaMainUI> arena;
};

void openScreen(const std::string& name, Popups& popups) {
    if (name == "stage") {
        std::shared_ptr<LevelZone> zone = LevelZoneContainer::Instance()->getLevelZone("prologue1");
        if (zone) {
            zone->selectStage(0);
            engine::KeyValueStore::getInstance()->setBoolForKey(StageScreen::kSkipTutorialKey, true);
            replaceWith(StageScreen::createScene(zone.get()));
        }
        return;
    }
    if (name == "shop") {
        replaceWith(ShopScreen::createScene());
        return;
    }
    if (name == "mail") {
        replaceWith(MessageBoxUI::createScene());
        return;
    }
    replaceWith(WorldMap::createScene());
    engine::Scene* map = runningScene();
    if (map == nullptr)
        return;
    if (name == "calendar") {
        QMNetworkTime::Instance()->setServers(kTimeServer, "");
        popups.calendar = MonthlyStampDialogUI::Create();
        if (popups.calendar)
            map->addChild(popups.calendar.get(), 99);
        stepFrames(2);
        answerTime();
        stepFrames(30);
    } else if (name == "arena") {
        popups.arena = ArenaMainUI::Create(nullptr);
        if (popups.arena)
            map->addChild(popups.arena.get(), 99);
        stepFrames(30);
    }
}

struct Line {
    std::string name;
    std::string json;
};

std::vector<Line> splitLines(std::string_view input, std::string& screen) {
    std::vector<Line> lines;
    size_t start = 0;
    bool first = true;
    while (start <= input.size() && lines.size() < kMaxLines) {
        size_t end = input.find('\n', start);
        if (end == std::string_view::npos)
            end = input.size();
        const std::string_view line = input.substr(start, end - start);
        start = end + 1;
        if (first) {
            screen = std::string(line);
            first = false;
            continue;
        }
        const size_t space = line.find(' ');
        Line parsed;
        parsed.name = std::string(line.substr(0, space));
        parsed.json = space == std::string_view::npos ? "null" : std::string(line.substr(space + 1));
        lines.push_back(std::move(parsed));
        if (end == input.size())
            break;
    }
    return lines;
}

}  // namespace

int runReplies(const uint8_t* data, size_t size) {
    std::string screen;
    const std::vector<Line> lines = splitLines(asText(data, size), screen);
    bool known = false;
    for (const char* name : kScreens)
        known = known || screen == name;
    if (!known)
        screen = kScreens[hashOf(screen) % (sizeof kScreens / sizeof kScreens[0])];

    freshEngine();
    emptyFolder(scratchWritable());
    writeConnectedPlayer();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(builtAssets());
    files->purgeCachedEntries();
    {
        engine::testing::ScriptedJavaSide javaSide([](const std::string&, const engine::ValueMap&) {
            return std::vector<engine::testing::Reply>{};
        });
        AppDelegate app;
        engine::testing::HeadlessApp::launch(app, engine::Size(640, 960));
        engine::Assets::setMissingAssetPolicy(engine::Assets::Placeholder);
        stepFrames(2);
        Popups popups;
        openScreen(screen, popups);

        engine::JavaBridge* bridge = engine::JavaBridge::getInstance();
        int waits = 0;
        int screens = 0;
        for (const Line& line : lines) {
            if (line.name == "@step") {
                if (waits++ < kMaxWaits)
                    stepFrames(std::clamp(std::atoi(line.json.c_str()), 1, kMaxStepFrames));
                continue;
            }
            if (!line.name.empty() && line.name[0] == '@') {
                if (screens++ == kMaxWaits)
                    continue;
                popups = Popups();
                openScreen(line.name.substr(1), popups);
                continue;
            }
            std::string name = line.name;
            if (!bridge->hasHandler(name)) {
                const std::vector<std::string> names = bridge->handlerNames();
                if (names.empty())
                    break;
                name = names[hashOf(name) % names.size()];
            }
            javaSide.inject(name, engine::json::toValue(line.json), 1);
            stepFrames(2);
        }
        stepFrames(30);
        popups = Popups();
        freshEngine();
    }
    return 0;
}

}  // namespace gffuzz
