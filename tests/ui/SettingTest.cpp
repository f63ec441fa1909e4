// The opened gear and the settings menu: music and sound switches, the way to the pet collection,
// the account line, and clearing the game data on logout.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "DialogFixture.h"
#include "PlayerInfo.h"
#include "Settings.h"
#include "data/LevelZoneContainer.h"
#include "data/PetBox.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Label.h"
#include "engine/ui/CheckBox.h"
#include "social/FBInfo.h"
#include "social/Message.h"
#include "social/MessageBox.h"
#include "social/MessageSendBox.h"
#include "social/MessageTrash.h"
#include "ui/ButtonQM.h"
#include "ui/NodeUtils.h"
#include "ui/SettingMenu.h"
#include "ui/SettingMenuDelegate.h"
#include "ui/SettingPopup.h"
#include "ui/SettingPopupDelegate.h"
#include "utils/GFAudio.h"
#include "utils/GFFileUtils.h"
#include "worldmap/WorldMap.h"

using engine::Recorder;
using engine::RefPtr;
using engine::Vec2;
using Calls = std::vector<std::string>;

namespace {

// One log serves both popups, as each takes its own delegate type. They are given its address, so
// it must outlive them, which is why it is a member of the fixture.
struct SettingLog : SettingPopupDelegate, SettingMenuDelegate {
    void onEtcBtnPressed() override { calls.push_back("etc"); }
    void onSettingMenuClosed() override { calls.push_back("menuClosed"); }
    Calls calls;
};

void writeSave(const std::string& name, const char* json) {
    rapidjson::Document doc;
    // Parsed before it is written, so a typing mistake in a test's JSON shows up here and not as a
    // puzzling failure later. A failed ASSERT leaves only this helper; the calling test goes on.
    doc.Parse(json);
    ASSERT_FALSE(doc.HasParseError()) << name;
    ASSERT_TRUE(GFFileUtils::getInstance()->writeJsonToFile(name, doc, true)) << name;
}

// Loads the file anew on each call, so it shows what was really saved and not what a singleton
// holds in memory. The first record must have the key as an integer, because nothing is checked
// here.
int savedInt(const std::string& file, const char* key) {
    const rapidjson::Document doc = GFFileUtils::getInstance()->loadSaveFile(file);
    return doc["entry"][0][key].GetInt();
}

class SettingTest : public DialogFixture {
protected:
    // Opens the gear at the window's centre without animation, so its buttons can be tapped at
    // once. The position has to be set by hand, since opening does not move this popup.
    RefPtr<SettingPopup> gear() {
        SettingPopup* popup = SettingPopup::create();
        EXPECT_NE(popup, nullptr);
        popup->setDelegate(&log);
        popup->setPosition(Vec2(160, 240));
        scene->addChild(popup);
        popup->popup(false, nullptr);
        return RefPtr<SettingPopup>(popup);
    }
    // The returned reference keeps the menu readable after it has closed and left the scene.
    RefPtr<SettingMenu> menu() {
        SettingMenu* popup = SettingMenu::create();
        EXPECT_NE(popup, nullptr);
        popup->setDelegate(&log);
        addChildTop(scene, popup);
        popup->popup(true, nullptr);
        // Longer than the 0.4 s a popup needs to open. The calls recorded on the way are then
        // dropped, so a test counts only what its own taps cause.
        runFor(0.5f);
        Recorder::get().clear();
        return RefPtr<SettingMenu>(popup);
    }
    static std::string accountLine(SettingMenu* menu) {
        auto* label = dynamic_cast<engine::Label*>(menu->getChildByName("accountLabel"));
        // A marker text, so that a missing label can't be mistaken for an empty one.
        return label != nullptr ? label->getString() : "<none>";
    }

    SettingLog log;
};

// ---------------------------------------------------------------- the opened gear

TEST_F(SettingTest, GearStartsHiddenAndOpensAndClosesWithoutASlide) {
    SettingPopup* popup = SettingPopup::create();
    ASSERT_NE(popup, nullptr);
    scene->addChild(popup);
    EXPECT_FALSE(popup->isOpened());
    // Already in the scene but closed: with its layout hidden and its container disabled, the gear
    // doesn't get in the way of the screen.
    EXPECT_FALSE(popup->getBlockingLayout()->isVisible());
    EXPECT_FALSE(popup->getContainer()->isEnabled());
    popup->setPosition(Vec2(160, 240));

    popup->popup(true, nullptr);
    EXPECT_TRUE(popup->isOpened());
    EXPECT_TRUE(popup->getContainer()->isEnabled());
    // Time enough for a slide to show; the position must still be the one set above.
    runFor(0.5f);
    EXPECT_EQ(popup->getPosition(), Vec2(160, 240));
    EXPECT_FALSE(popup->isPopuped());  // the flags stay as they were

    touches.tap(Vec2(5, 5));  // outside the gear
    EXPECT_FALSE(popup->isOpened());
    EXPECT_FALSE(popup->getContainer()->isEnabled());
    EXPECT_NE(popup->getParent(), nullptr);  // kept for the next use
}

TEST_F(SettingTest, MusicSwitchStopsAndRestartsTheMusic) {
    Settings* settings = Settings::getInstance();
    ASSERT_TRUE(settings->isMusicEnabled());
    // Something has to be playing, or switching the music off would stop nothing and switching it
    // on would have no track to bring back.
    GFAudio::playBackgroundMuisc("BG01.mp3", true);
    RefPtr<SettingPopup> popup = gear();
    engine::ui::CheckBox* music = popup->getMusicCheckBox();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isSelected());
    // Drops the start of the music above, so the single `playBackgroundMusic` counted at the end
    // is the restart.
    Recorder::get().clear();

    tapNode(music);
    EXPECT_EQ(played(), Calls{"buttonpress.mp3"});
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_FALSE(settings->isMusicEnabled());
    // The flag goes to the file with the tap itself; nothing has to close the gear or save first.
    EXPECT_EQ(savedInt("settings.json", "Music"), 0);
    EXPECT_FALSE(music->isSelected());

    tapNode(music);
    EXPECT_TRUE(settings->isMusicEnabled());
    EXPECT_EQ(savedInt("settings.json", "Music"), 1);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    // The restart must find the former track by itself, because the tap names none.
    EXPECT_EQ(audio().currentMusic(), "BG01.mp3");
    EXPECT_EQ(Recorder::get().count("audio", "playBackgroundMusic"), 1u);
    EXPECT_TRUE(music->isSelected());
}

TEST_F(SettingTest, SoundSwitchStopsTheEffects) {
    Settings* settings = Settings::getInstance();
    RefPtr<SettingPopup> popup = gear();
    engine::ui::CheckBox* sound = popup->getSoundCheckBox();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->isSelected());

    tapNode(sound);
    EXPECT_FALSE(settings->isSoundEnabled());
    EXPECT_FALSE(sound->isSelected());
    // Switching off also cuts effects that are still sounding. The count stays 1 because switching
    // on does not stop anything.
    EXPECT_EQ(Recorder::get().count("audio", "stopAllEffects"), 1u);
    tapNode(sound);
    EXPECT_TRUE(settings->isSoundEnabled());
    EXPECT_TRUE(sound->isSelected());
    // The press sound of the second tap came while sound was still off.
    EXPECT_EQ(played(), Calls{"buttonpress.mp3"});
}

TEST_F(SettingTest, SwitchesShowTheStoredFlags) {
    // Set before the gear is built, since the boxes take their first state from the stored flags.
    // One off and one on shows that the two are not mixed up.
    Settings::getInstance()->setMusicEnabled(false);
    RefPtr<SettingPopup> popup = gear();
    EXPECT_FALSE(popup->getMusicCheckBox()->isSelected());
    EXPECT_TRUE(popup->getSoundCheckBox()->isSelected());
}

TEST_F(SettingTest, PetCollectionButtonLeavesForThePetCollection) {
    RefPtr<SettingPopup> popup = gear();
    tapNode(popup->getPetDexButton());
    EXPECT_EQ(played(), Calls{"buttonpress.mp3"});
    // The state changes with the tap, while the scene follows a little later. Until then the old
    // screen is covered, so no second tap can start another change.
    EXPECT_EQ(menuState, MenuState::kPetDex);
    EXPECT_TRUE(blockedOnTop(scene));
    EXPECT_TRUE(runUntil([] { return runningName() == "PetDexUI scene"; }, 1));
}

TEST_F(SettingTest, InsideThePetCollectionItsButtonIsOff) {
    // Has to be set before the gear is built, so that the button comes up disabled.
    menuState = MenuState::kPetDex;
    RefPtr<SettingPopup> popup = gear();
    EXPECT_FALSE(popup->getPetDexButton()->isEnabled());
    tapNode(popup->getPetDexButton());
    // Gives a scene change time to show, in case the tap had started one after all.
    runFor(0.7f);
    EXPECT_EQ(runningName(), "test scene");
}

TEST_F(SettingTest, EtcTellsTheDelegate) {
    RefPtr<SettingPopup> popup = gear();
    tapNode(popup->getEtcButton());
    // The gear opens nothing itself here: what follows the press is left to the delegate.
    EXPECT_EQ(log.calls, Calls{"etc"});
    EXPECT_EQ(played(), Calls{"buttonpress.mp3"});
}

// ---------------------------------------------------------------- the settings menu

TEST_F(SettingTest, LoggedOutTheMenuOffersTheLogin) {
    RefPtr<SettingMenu> settings = menu();
    EXPECT_EQ(accountLine(settings.get()), "Not Connected");
    // The menu holds one of the two buttons, never both, so each case checks for the one and for
    // the absence of the other.
    EXPECT_NE(settings->getMenu()->getChildByName("loginBtn"), nullptr);
    EXPECT_EQ(settings->getMenu()->getChildByName("logoutBtn"), nullptr);
    auto* version = dynamic_cast<engine::Label*>(settings->getChildByName("versionLabel"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->getString(), "v.1.0.0");
}

TEST_F(SettingTest, LoggedInTheMenuShowsTheAccountAndOffersTheLogout) {
    // Both files are needed before the menu is built: this one says that the account is connected,
    // the next one who it is. The account line then shows the mail address and not the name.
    writeSave("settings.json",
              R"({"entry":[{"Music":1,"Sound":1,"FBConnect":1,"Notifications":1,"StarterPicked":1,)"
              R"("FirstTimeTutorial":0,"DuskfangFree":0}]})");
    writeSave("id.json", R"({"entry":[{"fbId":"1001","fbName":"Pip Tester","fbFirstName":"Pip",)"
                         R"("fbEmail":"pip@example.invalid","fbGender":"male"}]})");
    RefPtr<SettingMenu> settings = menu();
    EXPECT_EQ(accountLine(settings.get()), "pip@example.invalid");
    EXPECT_NE(settings->getMenu()->getChildByName("logoutBtn"), nullptr);
    EXPECT_EQ(settings->getMenu()->getChildByName("loginBtn"), nullptr);
}

TEST_F(SettingTest, BackClosesTheMenuAndTellsTheDelegate) {
    RefPtr<SettingMenu> settings = menu();
    tapItem(settings->getMenu(), "backBtn");
    EXPECT_EQ(played(), Calls{"buttonback.mp3"});
    // The sound comes with the press, but the delegate hears of it only after the slide out. That
    // takes 0.2 s, so 0.3 s are enough.
    EXPECT_TRUE(log.calls.empty());
    runFor(0.3f);
    EXPECT_EQ(log.calls, Calls{"menuClosed"});
    EXPECT_EQ(settings->getParent(), nullptr);
}

TEST_F(SettingTest, CreditsAndSupport) {
    RefPtr<SettingMenu> settings = menu();
    tapItem(settings->getMenu(), "supportBtn");
    const auto urls = Recorder::get().calls("url", "openURL");
    // The address is opened exactly once, and the menu stays usable for the next tap.
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].args.at(0).asString(), BuildSettings::kSupportUrl);

    tapItem(settings->getMenu(), "creditBtn");
    // Covers both taps: unlike the other buttons tested here, neither support nor credits makes a
    // sound.
    EXPECT_TRUE(played().empty());
    EXPECT_TRUE(blockedOnTop(scene));
    EXPECT_TRUE(runUntil([] { return runningName() == "CreditScreen scene"; }, 1));
    EXPECT_EQ(menuState, MenuState::kWorldMap);
}

TEST_F(SettingTest, LoginReturnsToTheTitleScreenInSilence) {
    // A value other than the expected one, so the later check proves that the login really sets
    // the state back to the world map.
    menuState = MenuState::kPetBox;
    GFAudio::playBackgroundMuisc("BG01.mp3", true);
    RefPtr<SettingMenu> settings = menu();
    tapItem(settings->getMenu(), "loginBtn");
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(Recorder::get().count("audio", "stopAllEffects"), 1u);
    // The title greets the player when it is built, before the button's own sound.
    EXPECT_EQ(played(), (Calls{"hiquillmoth.mp3", "buttonpress.mp3"}));
    EXPECT_EQ(menuState, MenuState::kWorldMap);
    EXPECT_TRUE(blockedOnTop(scene));
    EXPECT_TRUE(runUntil([] { return runningName() == "StartScreen scene"; }, 1));
}

TEST_F(SettingTest, LogoutClearsTheGameDataInPlaceAndReturnsToTheTitle) {
    writeSave("settings.json",
              R"({"entry":[{"Music":1,"Sound":1,"FBConnect":1,"Notifications":1,"StarterPicked":1,)"
              R"("FirstTimeTutorial":0,"DuskfangFree":0}]})");
    PlayerInfo* player = PlayerInfo::getInstance();
    // Read before anything is changed. The test compares with these values and so doesn't depend
    // on what the defaults are.
    const unsigned defaultGems = player->getNumOfGems();
    player->addGem(25);
    player->addPetBoxRow();
    // Memory and file must both differ from the defaults, or a logout that resets only one of them
    // would pass unnoticed.
    player->savePlayerInfo();
    PetBox* box = PetBox::getInstance();
    const size_t defaultPets = box->petArrSize();
    box->addPetToPetBoxById(900);
    ASSERT_TRUE(box->save());
    LevelZoneContainer::Instance()->getContainer();
    writeSave("Levels/zoneProgress.json", R"({"entry":[]})");
    // Makes sure the file was there, so that its absence later is the work of the logout.
    ASSERT_TRUE(std::filesystem::exists(writablePath() + "Levels/zoneProgress.json"));

    RefPtr<SettingMenu> settings = menu();
    tapItem(settings->getMenu(), "logoutBtn");

    // The other way round than at login: here the button sounds first and the title is built after
    // it.
    EXPECT_EQ(played(), (Calls{"buttonpress.mp3", "hiquillmoth.mp3"}));
    EXPECT_TRUE(engine::KeyValueStore::getInstance()->getBoolForKey("JustLogoutFB"));
    EXPECT_FALSE(Settings::getInstance()->isFBConnected());
    EXPECT_EQ(savedInt("settings.json", "FBConnect"), 0);
    // The same record holds the defaults, and so does its file.
    EXPECT_EQ(player, PlayerInfo::getInstance());
    EXPECT_EQ(player->getNumOfGems(), defaultGems);
    EXPECT_EQ(savedInt("player.json", "Gems"), static_cast<int>(defaultGems));
    EXPECT_EQ(box->petArrSize(), defaultPets);
    EXPECT_FALSE(std::filesystem::exists(writablePath() + "Levels/zoneProgress.json"));

    ASSERT_EQ(javaSide.count("logoutFacebook"), 1u);
    EXPECT_TRUE(javaSide.lastParams("logoutFacebook").isNull());
    // Other events may be logged on the way, so one match among all of them is enough.
    bool logged = false;
    for (const auto& message : javaSide.sent("logFlurryEvent"))
        logged |= message.params.asValueMap().at("eventName").asString() == "Social Action Facebook Logout";
    EXPECT_TRUE(logged);
    EXPECT_EQ(menuState, MenuState::kWorldMap);
    EXPECT_TRUE(runUntil([] { return runningName() == "StartScreen scene"; }, 1));

    // A screen that held the record keeps a working one.
    const PlayerInfo* heard = nullptr;
    auto listener = director()->getEventDispatcher()->addCustomEventListener(
        PlayerInfo::kEventGems,
        [&heard](engine::CustomEvent* e) { heard = static_cast<PlayerInfo*>(e->getUserData()); });
    player->addGem(2);
    EXPECT_EQ(heard, player);
    EXPECT_EQ(player->getNumOfGems(), defaultGems + 2);
    player->savePlayerInfo();
    EXPECT_EQ(savedInt("player.json", "Gems"), static_cast<int>(defaultGems + 2));
    // The listener writes to a local variable, so it must be gone before the test returns.
    director()->getEventDispatcher()->removeEventListener(listener.get());
}

// The next account must not inherit the old one's mail: its download would ask the cloud to delete it.
TEST_F(SettingTest, LogoutForgetsTheAccountsMailAndItsLastPlace) {
    writeSave("settings.json",
              R"({"entry":[{"Music":1,"Sound":1,"FBConnect":1,"Notifications":1,"StarterPicked":1,)"
              R"("FirstTimeTutorial":0,"DuskfangFree":0}]})");
    // Builds letters that differ only in their object ID, enough to fill the three boxes and to
    // make the late answer.
    auto letter = [](const char* id) {
        return Message::Create(engine::ValueMap{
            {"fromUserID", engine::Value("u2")},
            {"messageObject", engine::Value(engine::ValueMap{{"type", engine::Value("life")}})},
            {"messageType", engine::Value("request")},
            {"toUserID", engine::Value("me1")},
            {"objectId", engine::Value(id)}});
    };
    MessageBox* inbox = MessageBox::Instance();
    MessageTrash* trash = MessageTrash::Instance();
    inbox->saveMessage(letter("m1"), true);
    // Not zero, so the check after the logout can tell a reset from a count that was never
    // touched.
    inbox->setNewMessageCount(1);
    trash->saveMessage(letter("t1"), true);
    // An answer to a friend still queued; the cloud has not taken it.
    MessageSendBox* outbox = MessageSendBox::Instance();
    outbox->saveMessage(letter(""), true);
    engine::KeyValueStore::getInstance()->setStringForKey(WorldMap::kLastVisitedKey, "n_frozen");
    // A world map of this account was left scrolled (this menu is on another screen).
    WorldMap::_IsFirstCreate = false;
    WorldMap::_ScrollPositionPosX = 300;
    // A download is under way; its answer comes after the logout.
    javaSide.on("messageTrashDeleteMsg").drop();
    inbox->fetchMessageEntryParse();
    ASSERT_TRUE(inbox->isDownloadingMessage());

    RefPtr<SettingMenu> settings = menu();
    tapItem(settings->getMenu(), "logoutBtn");
    EXPECT_FALSE(inbox->isDownloadingMessage());
    // The answer reports success and brings a letter. It must be ignored, or the old account's
    // mail would land in the inbox just emptied.
    javaSide.inject(
        "fetchedMessageFromParse",
        engine::ValueMap{
            {"success", engine::Value(true)},
            {"MessageList", engine::Value(engine::ValueVector{engine::Value(letter("m2")->getValueMap())})}});
    step();
    EXPECT_TRUE(inbox->getContainer()->empty());
    EXPECT_TRUE(trash->getContainer()->empty());
    EXPECT_EQ(inbox->getNewMessageCount(), 0);
    EXPECT_TRUE(outbox->getContainer()->empty());
    // Loading again replaces nothing if the files were cleared too. Had only the lists in memory
    // been emptied, the old letters would come back here.
    inbox->loadJson();
    trash->loadJson();
    outbox->loadJson();
    EXPECT_TRUE(inbox->getContainer()->empty()) << "the files are empty too";
    EXPECT_TRUE(trash->getContainer()->empty());
    EXPECT_TRUE(outbox->getContainer()->empty());
    // Counted first and compared afterwards, so requests sent earlier in the test don't matter;
    // only a new one would be a failure.
    const size_t sends = javaSide.count("sendMessages");
    outbox->sendMessages();  // as the next account's world map does
    EXPECT_EQ(javaSide.count("sendMessages"), sends);
    EXPECT_EQ(engine::KeyValueStore::getInstance()->getStringForKey(WorldMap::kLastVisitedKey), "");
    // The next account's first map starts at its own place.
    EXPECT_TRUE(WorldMap::_IsFirstCreate);
    EXPECT_EQ(WorldMap::_ScrollPositionPosX, 0);
}

}  // namespace
