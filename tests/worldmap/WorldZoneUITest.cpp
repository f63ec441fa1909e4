// The zone list of a landmark and its locked-zone dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PlayerInfo.h"
#include "WorldMapFixture.h"
#include "data/PetDex.h"
#include "data/WorldObjectContainer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "social/MultiFriendSelectorUI.h"
#include "ui/ButtonQM.h"
#include "ui/NoGemsPopup.h"
#include "ui/ScrollViewQM.h"
#include "worldmap/LevelLockedUI.h"
#include "worldmap/WorldZoneItemUI.h"
#include "worldmap/WorldZoneUI.h"
#include "worldmap/WorldZoneUIDelegate.h"

namespace {

// Tests the zone list without a world map: RecordingDelegate takes the map's place and turns each
// report into a short text, so choices and their order compare as strings. openVolcano() builds
// the list from the progress and locks of that moment, so a test sets wins, keys and locks before
// it. openDialog() then taps a locked row and returns the dialog after its slide-in. The last two
// tests build LevelLockedUI directly from a hand-made info, to check its buttons and texts apart
// from the list.
constexpr double kSaturday = engine::VirtualClock::kDefaultEpoch + 2 * 86400;  // 2026-01-03

// Records the list's reports; asking friends opens the key picker as the world map does.
struct RecordingDelegate : WorldZoneUIDelegate {
    void onZoneLevelBtnClicked(const WorldObjectZoneDisplayInfo& info) override {
        calls.push_back("zone " + key(info));
    }
    void onZoneLevelAskFriendBtnClicked(const WorldObjectZoneDisplayInfo& info) override {
        calls.push_back("ask " + key(info));
        // The picker is kept in the delegate, since a local pointer would release it on return and
        // the test could not look at it.
        picker = MultiFriendSelectorForKeyUI::Create(info.zone);
    }
    void onZoneLevelUnlockByGemBtnClicked(const WorldObjectZoneDisplayInfo& info) override {
        // The price goes into the text, so a test checks both the zone and what it would cost, as
        // in "gem red4 5".
        calls.push_back("gem " + key(info) + " " + std::to_string(info.gemPrice));
    }
    void onZoneLevelUnlockByKeyBtnClicked(const WorldObjectZoneDisplayInfo& info) override {
        calls.push_back("key " + key(info));
    }
    void onWorldObjectBackBtnClicked() override { calls.push_back("back"); }
    static std::string key(const WorldObjectZoneDisplayInfo& info) {
        // An info without a zone gives "?", so a wrong report fails a comparison instead of
        // crashing the test.
        return info.zone ? info.zone->getZoneShortName() : "?";
    }

    std::vector<std::string> calls;
    std::shared_ptr<MultiFriendSelectorUI> picker;
};

class WorldZoneUITest : public WorldMapFixture {
protected:
    // The Volcano opened by the prologue: its weekday zone, "red1", and "red4" once red1's boss fell.
    void openVolcano() {
        // Both prologue bosses must have fallen before the Volcano is opened. Nothing here touches
        // red1's boss, so red4 is listed only if the test has won that stage itself.
        beatBoss("prologue1");
        beatBoss("prologue2");
        // Each call builds a new list and replaces the old one in the member. A test that calls it
        // twice takes the first list out of the scene before that.
        list = WorldZoneUI::Create(WorldObjectContainer::Instance()->getWorldObject("n_volcano"));
        ASSERT_TRUE(list);
        list->setDelegate(&delegate);
        scene->addChild(list.get());
        step();
    }
    // Finds a row by its zone's short name, skipping empty entries. Returns null for a zone that
    // is not listed; the pointer is good only as long as the list keeps the row.
    WorldZoneItemUI* row(const std::string& key) const {
        for (const auto& item : list->getItems()) {
            if (item && item->getInfo().zone->getZoneShortName() == key)
                return item.get();
        }
        return nullptr;
    }
    std::vector<std::string> shownKeys() const {
        std::vector<std::string> keys;
        for (const auto& info : list->getDisplayList())
            keys.push_back(info.zone->getZoneShortName());
        return keys;
    }
    // Taps a locked row and lets its dialog slide in.
    LevelLockedUI* openDialog(const std::string& key) {
        WorldZoneItemUI* item = row(key);
        if (item == nullptr)
            return nullptr;
        // A choice leaves the list switched off, and a tap would then not reach the row. Switching
        // it on here lets a test open one dialog after another.
        list->setEnabled(true);
        tapNode(item->getButton());
        runFor(0.5f);
        return list->getLevelLockedUI();
    }

    RecordingDelegate delegate;
    // Shared ownership keeps the list readable after it has left the scene, which the test without
    // a delegate needs to check its parent.
    std::shared_ptr<WorldZoneUI> list;
};

}  // namespace

TEST_F(WorldZoneUITest, ListsTheZonesOfTodayTheLastAtTheTop) {
    // The keys are in display order, which runs from the bottom row to the top one. The rows of
    // this table build on each other: the win on red1 is not taken back, so the case without it
    // comes first.
    const struct {
        const char* name;
        double now;
        bool red1BossScored;
        std::vector<std::string> keys;
    } cases[] = {
        {"weekday", engine::VirtualClock::kDefaultEpoch, false, {"red1"}},
        {"weekday after red1", engine::VirtualClock::kDefaultEpoch, true, {"red1", "red4"}},
        {"saturday after red1", kSaturday, true, {"bonus1", "red1", "red4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The default clock stands on a Thursday, and two days of 86400 seconds lead to Saturday,
        // when bonus1 joins the list.
        clock().setNow(c.now);
        if (c.red1BossScored)
            win("red1", 4, 2500, 2);
        openVolcano();
        EXPECT_EQ(shownKeys(), c.keys);
        // Rows stack downwards from the top of the content, the last zone first.
        const float rowHeight = 320.0f / 4 + 30;
        const float top = list->getScrollView()->getInnerContainerSize().height;
        for (size_t i = 0; i < c.keys.size(); ++i) {
            const float fromTop = static_cast<float>(c.keys.size() - 1 - i) + 0.5f;
            EXPECT_FLOAT_EQ(row(c.keys[i])->getPositionY(), std::floor(top - fromTop * rowHeight))
                << c.keys[i];
            EXPECT_FLOAT_EQ(row(c.keys[i])->getPositionX(), 160);
        }
        // The content is at least as tall as the view even for a single row, so short lists hang
        // from the top edge.
        EXPECT_GE(top, list->getScrollView()->getContentSize().height);
        // Takes this list away before the next case adds its own to the same scene.
        list->removeFromParent();
    }
}

TEST_F(WorldZoneUITest, RowsShowProgressStarsLocksAndPrices) {
    // red1 open with 7 of 15 stars over three finished stages; red4 locked for 20 stars.
    win("red1", 0, 2100, 3);
    win("red1", 1, 2100, 2);
    // The stars add up as 3 + 2 + 2 = 7, and five stages of 3 make the 15. Stage index 4 is the
    // boss stage, and winning it is what brings red4 into the list.
    win("red1", 4, 2100, 2);
    lock("red1")->locked = 0;
    PetDex::Instance()->SetPetDex({900});
    openVolcano();

    WorldZoneItemUI* red1 = row("red1");
    WorldZoneItemUI* red4 = row("red4");
    ASSERT_NE(red1, nullptr);
    ASSERT_NE(red4, nullptr);
    EXPECT_TRUE(red1->isOpen());
    EXPECT_EQ(text(red1, "starLabel"), "7/15");
    EXPECT_EQ(text(red1, "stageCount"), "3/5");
    EXPECT_EQ(seekNodeByName(red1, "maplock"), nullptr);
    // The player has pet 900 in the collection log, not 836.
    EXPECT_EQ(seekNodeByName(red1, "pet900")->getOpacity(), 255);
    // A pet not yet collected is drawn at half opacity and tinted grey, while pet 900 stays at
    // full opacity.
    EXPECT_EQ(seekNodeByName(red1, "pet836")->getOpacity(), 128);
    EXPECT_EQ(seekNodeByName(red1, "pet836")->getColor(), engine::Color3B(180, 180, 180));

    EXPECT_FALSE(red4->isOpen());
    EXPECT_EQ(red4->getInfo().gemPrice, 5);
    EXPECT_EQ(red4->getInfo().starsRequired, 20);
    EXPECT_EQ(text(red4, "starsRequired"), "20");
    EXPECT_EQ(seekNodeByName(red4, "starBubble"), nullptr);
    // The lock's grey covers the whole row, including pet 900, which the player does own. On a
    // locked zone it does not matter which pets are collected.
    for (const char* node : {"zoneIcon", "maplock", "starsRequired", "pet900", "pet935"})
        EXPECT_EQ(seekNodeByName(red4, node)->getColor(), engine::Color3B(128, 128, 128)) << node;

    // Every star of a zone whose boss fell: "MAX" and the clear mark.
    for (unsigned i = 0; i < 5; ++i)
        win("red1", i, 2100, 3);
    // The boss kill is added on top of the 15 stars, since the finished look below stands for
    // both: all stars and a fallen boss.
    zone("red1")->addBossKilledNum();
    list->removeFromParent();
    // Builds a new list from the changed progress. In it "MAX" replaces the star count and the
    // clear mark takes the place of the stage count.
    openVolcano();
    EXPECT_EQ(text(row("red1"), "starLabel"), "MAX");
    EXPECT_NE(seekNodeByName(row("red1"), "clearMark"), nullptr);
    EXPECT_EQ(seekNodeByName(row("red1"), "stageCount"), nullptr);
}

TEST_F(WorldZoneUITest, ALockedRowShowsTwoDigitsOfStars) {
    openVolcano();
    // red1 needs no stars: still two digits.
    EXPECT_EQ(text(row("red1"), "starsRequired"), "00");
}

TEST_F(WorldZoneUITest, EveryChoiceIsReportedThroughTheDelegate) {
    win("red1", 4, 2500, 2);
    lock("red1")->locked = 0;
    // Three keys make the dialog show its key button; with fewer it offers to ask friends instead.
    lock("red4")->keys = {"f1", "f2", "f3"};
    openVolcano();
    listen({WorldZoneItemUI::kEventSelected});

    tapNode(row("red1")->getButton());
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"zone red1"});
    // The list switches itself off with the report, so a second tap cannot choose another zone
    // meanwhile. Whoever handles the report has to switch it on again, as the test does below.
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(played().back(), "buttonpress.mp3");

    // A locked row opens its dialog over the list, which stays off until the dialog has closed.
    list->setEnabled(true);
    LevelLockedUI* dialog = openDialog("red4");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLocalZOrder(), WorldZoneUI::kLockedUIZ);
    EXPECT_FALSE(list->isEnabled());
    tapNode(dialog->getCloseButton());
    EXPECT_FALSE(list->isEnabled());
    // The slide-out takes up to half a second. Switching the list on with the tap itself would let
    // touches reach the rows under a dialog still on screen.
    runFor(0.5f);
    EXPECT_TRUE(list->isEnabled());

    dialog = openDialog("red4");
    tapNode(dialog->getUnlockByKeyButton());
    EXPECT_EQ(delegate.calls.back(), "key red4");
    // The key unlock is reported with the tap, and the list stays off afterwards; giving it back
    // is left to the delegate.
    EXPECT_FALSE(list->isEnabled());

    // The gems are set before the dialog opens, because it decides then whether the price of 5 can
    // be paid.
    setGems(10);
    dialog = openDialog("red4");
    tapNode(dialog->getUnlock5Button());
    EXPECT_EQ(delegate.calls.back(), "key red4");  // after the slide-out
    // Unlike the key unlock, the gem unlock is reported only when the dialog has left the screen,
    // so the last report is still the old one right after the tap.
    runFor(0.5f);
    EXPECT_EQ(delegate.calls.back(), "gem red4 5");

    list->setEnabled(true);
    tapNode(list->getBackItem());
    EXPECT_EQ(delegate.calls.back(), "back");
    EXPECT_EQ(played().back(), "buttonback.mp3");
    // With a delegate, Back only reports. The list stays in the scene, and removing it is up to
    // the delegate.
    EXPECT_EQ(list->getParent(), scene);
}

TEST_F(WorldZoneUITest, AskingFriendsForKeysOpensTheKeyPicker) {
    // Two keys are one short of the three needed, so the dialog shows the button for asking
    // friends.
    lock("red1")->keys = {"f1", "f2"};
    openVolcano();
    LevelLockedUI* dialog = openDialog("red1");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->getAskFriendsButton()->isVisible());
    tapNode(dialog->getAskFriendsButton());
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"ask red1"});
    ASSERT_TRUE(delegate.picker);
    EXPECT_EQ(delegate.picker->getMode(), MultiFriendSelectorUI::kModeKey);
    EXPECT_EQ(delegate.picker->getZone(), zone("red1"));
    EXPECT_EQ(played().back(), "confirm.mp3");
}

TEST_F(WorldZoneUITest, TooFewGemsOpenTheNoGemsDialogAndItsCloseGivesTheDialogBack) {
    setGems(0);
    openVolcano();
    LevelLockedUI* dialog = openDialog("red1");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->getUnlock1Button()->isVisible());
    setGems(3);  // bought after the dialog opened: the offer stays as it was
    tapNode(dialog->getUnlock1Button());
    // Nothing is reported, although 3 gems would now cover the price of 1: the tap follows the
    // offer made when the player had none.
    EXPECT_TRUE(delegate.calls.empty());
    NoGemsPopup* noGems = list->getNoGemsPopup();
    ASSERT_NE(noGems, nullptr);
    EXPECT_EQ(noGems->getLocalZOrder(), WorldZoneUI::kNoGemsZ);
    EXPECT_FALSE(dialog->getCloseButton()->isEnabled());
    EXPECT_EQ(dialog->getBase()->getPosition(), engine::Vec2(160, 240));  // no slide-out

    noGems->close(false, nullptr);
    // Closing the gem popup hands control back to the dialog, which stayed where it was with its
    // buttons off.
    EXPECT_TRUE(dialog->getCloseButton()->isEnabled());
    EXPECT_TRUE(list->isEnabled());
}

TEST_F(WorldZoneUITest, WithoutADelegateBackRemovesTheList) {
    openVolcano();
    list->setDelegate(nullptr);
    // With nobody to report to, a tap on a locked row still works and switches the list off. It is
    // switched on by hand so that Back can be tapped.
    tapNode(row("red1")->getButton());
    EXPECT_FALSE(list->isEnabled());
    list->setEnabled(true);
    tapNode(list->getBackItem());
    // Without a delegate there is nobody else to take the list away, so Back removes it itself.
    EXPECT_EQ(list->getParent(), nullptr);
}

TEST_F(WorldZoneUITest, TheDialogOffersWhatTheKeysAndThePriceAllow) {
    // The number of keys picks between the key button and asking friends, and the price picks the
    // gem button: 1, 5 or, at 0, none. The gems held do not change which button shows, only its
    // event: 4 against a price of 5 is not enough, while exactly 5 pays.
    const struct {
        const char* name;
        const char* zoneKey;
        std::vector<std::string> keys;
        unsigned gems;
        int keyPictures;
        bool keyButton;
        const char* gemButton;  // "1", "5" or ""
        const char* gemEvent;
    } cases[] = {
        {"no keys, 1 gem", "red1", {}, 10, 0, false, "1", LevelLockedUI::kEventUnlockByGem},
        {"two keys, 5 gems short", "red4", {"a", "b"}, 4, 2, false, "5", LevelLockedUI::kEventNotEnoughGem},
        {"three keys", "red4", {"a", "b", "c"}, 5, 3, true, "5", LevelLockedUI::kEventUnlockByGem},
        {"no boss zone: no price", "prologue1", {"a"}, 10, 1, false, "", nullptr},
    };
    win("red1", 4, 2500, 2);
    beatBoss("prologue1");
    beatBoss("prologue2");
    listen({LevelLockedUI::kEventUnlockByGem, LevelLockedUI::kEventNotEnoughGem});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        posted.clear();
        lock(c.zoneKey)->keys = c.keys;
        setGems(c.gems);
        WorldObjectZoneDisplayInfo info;
        info.zone = zone(c.zoneKey);
        info.locked = true;
        // Prologue1 gets a price of 0 by hand, the case in which neither gem button may show; the
        // other zones take the price from their lock.
        info.gemPrice =
            static_cast<uint16_t>(std::string(c.zoneKey) == "prologue1" ? 0 : lock(c.zoneKey)->gemsNeed);
        std::shared_ptr<LevelLockedUI> dialog = LevelLockedUI::Create(info);
        ASSERT_TRUE(dialog);
        scene->addChild(dialog.get());
        runFor(0.5f);
        for (int k = 1; k <= 3; ++k) {
            // The filled slots count up from the first: with two keys, slots 1 and 2 are visible
            // and slot 3 is hidden.
            const std::string name = "key" + std::to_string(k) + "GotSlot";
            EXPECT_EQ(seekNodeByName(dialog.get(), name)->isVisible(), k <= c.keyPictures) << name;
        }
        EXPECT_EQ(dialog->getUnlockByKeyButton()->isVisible(), c.keyButton);
        EXPECT_EQ(dialog->getAskFriendsButton()->isVisible(), !c.keyButton);
        EXPECT_EQ(dialog->getUnlock1Button()->isVisible(), std::string(c.gemButton) == "1");
        EXPECT_EQ(dialog->getUnlock5Button()->isVisible(), std::string(c.gemButton) == "5");
        engine::Node* gemButton = std::string(c.gemButton) == "1"   ? dialog->getUnlock1Button()
                                  : std::string(c.gemButton) == "5" ? dialog->getUnlock5Button()
                                                                    : nullptr;
        if (gemButton != nullptr) {
            tapNode(gemButton);
            // Waits long enough for an event that is posted only after the slide-out, as the gem
            // unlock is.
            runFor(0.5f);
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(posted[0].name, c.gemEvent);
            // The event carries the dialog itself, so a listener can tell which dialog, and
            // through it which zone, was meant.
            EXPECT_EQ(posted[0].data, dialog.get());
        }
        dialog->removeFromParent();
    }
}

TEST_F(WorldZoneUITest, TheDialogCountsTheStarsStillMissing) {
    WorldObjectZoneDisplayInfo info;
    info.zone = zone("red4");
    info.totalStars = 12;
    info.starsRequired = 20;
    std::shared_ptr<LevelLockedUI> dialog = LevelLockedUI::Create(info);
    ASSERT_TRUE(dialog);
    scene->addChild(dialog.get());
    EXPECT_EQ(text(dialog.get(), "starCount"), "12/20");
    // The text gives the difference and not the total: 20 required less 12 collected leaves 8.
    EXPECT_EQ(text(dialog.get(), "starDesc"), "Collect 8 more stars!");
    // It slides in from below with its buttons off, and on at the centre.
    EXPECT_FALSE(dialog->getCloseButton()->isEnabled());
    runFor(0.5f);
    EXPECT_EQ(dialog->getBase()->getPosition(), engine::Vec2(160, 240));
    EXPECT_TRUE(dialog->getCloseButton()->isEnabled());
}
