/*
 * Checks Settings, seven on/off flags kept in settings.json and mirrored to a value vector for
 * restoring. Flags are compared in three forms, as getters, as the written file and as the vector,
 * with kKeys fixing the one order shared by all the lists. Settings also drives two Facebook
 * callbacks, one to load the identity and one to clear it, which the fixture replaces with
 * counters. Loading, logging out and restoring treat the login flag differently, and the tests pin
 * down each case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Settings.h"
#include "ShellFixture.h"
#include "testing/LogCapture.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// In the file's written order.
const char* const kKeys[] = {
    "Music", "Sound", "FBConnect", "Notifications", "StarterPicked", "FirstTimeTutorial", "DuskfangFree"};

// Pairs values with kKeys by position, so the list may be shorter than the seven keys but not
// longer.
std::string settingsJson(const std::vector<int>& values) {
    std::string json = "{\"entry\":[{";
    for (size_t i = 0; i < values.size(); ++i)
        json += std::string(i ? "," : "") + "\"" + kKeys[i] + "\":" + std::to_string(values[i]);
    return json + "}]}";
}

std::vector<bool> getters(const Settings& s) {
    // Same order as kKeys, so the result can be compared with a pattern directly. Notifications is
    // taken from the value vector.
    return {s.isMusicEnabled(),  s.isSoundEnabled(),
            s.isFBConnected(),   s.getValueVector()[0].asValueMap().at("Notifications").asInt() == 1,
            s.isStarterPicked(), s.isFirstTimeTutorial(),
            s.isDuskfangFree()};
}

class SettingsTest : public ShellFixture {
protected:
    SettingsTest() {
        useSampleAsset("settings.json");
        Settings::setFacebookIdentity({[this] { ++fbLoads_; }, [this] { ++fbClears_; }});
    }
    // The callbacks capture this fixture, and Settings would otherwise keep them after it is
    // destroyed.
    ~SettingsTest() override { Settings::setFacebookIdentity({}); }

    // The written record as 1/0 values in the written order; also checks that order.
    std::vector<int> written() const {
        const rapidjson::Document doc = readSave("settings.json");
        std::vector<int> out;
        // RapidJSON asserts when a value of the wrong type is indexed, so the shape is tested
        // first. A bad file then fails the test with an empty list instead of aborting the run.
        const bool shaped = doc.IsObject() && doc.HasMember("entry") && doc["entry"].IsArray() &&
                            !doc["entry"].Empty() && doc["entry"][0].IsObject();
        EXPECT_TRUE(shaped) << "settings.json is not a saved record";
        if (!shaped)
            return out;
        size_t i = 0;
        for (const auto& m : doc["entry"][0].GetObject()) {
            EXPECT_STREQ(m.name.GetString(), kKeys[i++]);
            out.push_back(m.value.GetInt());
        }
        return out;
    }

    int fbLoads_ = 0;
    int fbClears_ = 0;
};

}  // namespace

// The last pattern shows how values are read: 2 and -1 both count as false, and the next save
// writes them as 0.
TEST_F(SettingsTest, SevenFlagsRoundTrip) {
    const std::vector<std::vector<int>> patterns = {
        {1, 1, 0, 1, 0, 1, 0},  // the sample default
        {0, 0, 1, 0, 1, 0, 1},
        {1, 0, 1, 1, 0, 0, 1},
        {2, 1, 1, 1, 1, 1, -1},  // only exactly 1 is true
    };
    Settings* settings = Settings::getInstance();
    // Nothing has been saved explicitly yet, so asking for the instance is enough to put the
    // default in the writable folder.
    EXPECT_EQ(written(), patterns[0]);
    for (const auto& pattern : patterns) {
        SCOPED_TRACE(settingsJson(pattern));
        std::vector<int> expect;
        for (int v : pattern)
            expect.push_back(v == 1 ? 1 : 0);
        writeSave("settings.json", settingsJson(pattern));
        // Cleared right before the load, because creating the instance may already have used the
        // callbacks.
        fbLoads_ = fbClears_ = 0;

        settings->loadJson();
        EXPECT_EQ(getters(*settings), std::vector<bool>(expect.begin(), expect.end()));
        // A load calls exactly one of the two: the identity is loaded if FBConnect is 1 and
        // cleared if it isn't.
        EXPECT_EQ(fbLoads_, expect[2]);
        EXPECT_EQ(fbClears_, 1 - expect[2]);

        settings->saveJson();
        EXPECT_EQ(written(), expect);

        ValueMap cloud = settings->getValueVector()[0].asValueMap();
        for (size_t i = 0; i < expect.size(); ++i)
            EXPECT_EQ(cloud.at(kKeys[i]), Value(expect[i])) << kKeys[i];
    }
}

// No setter needs a saveJson() after it; the file is read straight after the change.
TEST_F(SettingsTest, SettersSaveAtOnceAndLogoutKeepsTheSoundSwitches) {
    Settings* settings = Settings::getInstance();
    settings->setMusicEnabled(false);
    EXPECT_EQ(written(), (std::vector<int>{0, 1, 0, 1, 0, 1, 0}));
    settings->setSoundEnabled(false);
    settings->setStarterPickerd();
    settings->setDuskfangFree(true);
    settings->disableFirstTimeTutorial();
    EXPECT_EQ(written(), (std::vector<int>{0, 0, 0, 1, 1, 0, 1}));

    writeSave("settings.json", settingsJson({1, 0, 1, 1, 1, 1, 1}));
    settings->loadJson();
    fbClears_ = 0;
    settings->disconnectFB();
    // Logging out keeps Music and Sound as they were and leaves Notifications at 1, while the
    // login, starter, tutorial and Duskfang flags go to 0.
    EXPECT_EQ(written(), (std::vector<int>{1, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(fbClears_, 1);
}

// FBConnect ends up 1 although the map says 0: a successful restore marks the player as connected
// and ignores that key. Of the others, 1.0 counts as true and -1 as false, as both are numbers.
TEST_F(SettingsTest, RestoreSetsAllButTheLoginFromTheMapAndRefusesBadValues) {
    Settings* settings = Settings::getInstance();  // the default: {1, 1, 0, 1, 0, 1, 0}
    engine::testing::LogCapture log;

    EXPECT_FALSE(settings->restoreFromValueVector({}));
    EXPECT_FALSE(settings->restoreFromValueVector({Value("x")}));
    EXPECT_FALSE(settings->isFBConnected());

    const ValueMap map{{"Music", Value(0)},           {"Sound", Value("0")},
                       {"FBConnect", Value(0)},       {"Notifications", Value(0)},
                       {"StarterPicked", Value(1.0)}, {"DuskfangFree", Value(-1)}};
    EXPECT_TRUE(settings->restoreFromValueVector({Value(map)}));
    // "Sound" is no number and "FirstTimeTutorial" is missing: both keep their value.
    EXPECT_EQ(written(), (std::vector<int>{0, 1, 1, 0, 1, 1, 0}));
    // Two lines for the refused inputs, one for the text in "Sound" and one for the missing key.
    EXPECT_EQ(log.count("WARN") + log.count("Error"), 4u) << log.text();
    // Setting the login flag through a restore doesn't load the identity, unlike reading it from
    // the file.
    EXPECT_EQ(fbLoads_, 0);
}
