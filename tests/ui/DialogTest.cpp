// The shared dialogs: their layouts, their buttons reaching the delegates, and the answers of the
// least world map and shop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogFixture.h"
#include "PlayerInfo.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "game/WorldMapView.h"
#include "shop/ShopScreen.h"
#include "social/MultiFriendSelectorUI.h"
#include "testing/LogCapture.h"
#include "ui/LivesEmptyPopup.h"
#include "ui/LivesEmptyPopupDelegate.h"
#include "ui/NoBeansPopup.h"
#include "ui/NoBeansPopupDelegate.h"
#include "ui/NoGemsPopup.h"
#include "ui/NoGemsPopupDelegate.h"
#include "ui/NodeUtils.h"
#include "ui/PetBoxFullPopup.h"
#include "ui/PetBoxFullPopupDelegate.h"
#include "utils/GFFileUtils.h"
#include "worldmap/WorldMap.h"

using engine::RefPtr;
using engine::Vec2;
using Calls = std::vector<std::string>;

namespace {

// Near the top left corner of the 320 x 480 view, where the tests tap to close a popup without
// touching its buttons.
const Vec2 kOutside(10, 470);
constexpr float kOpened = 0.5f;  // the slide in and its wait
constexpr float kSlidOut = 0.3f;

// One object takes the callbacks of all four popup kinds, so show() can hand the same log to
// whichever popup it opens. The names land in one list in call order, which lets a test compare
// the whole sequence and notice an extra or repeated call as well as a lacking one.
struct DelegateLog : LivesEmptyPopupDelegate,
                     NoGemsPopupDelegate,
                     NoBeansPopupDelegate,
                     PetBoxFullPopupDelegate {
    void onLivesEmptyPopupAddBtnClicked() override { calls.push_back("add"); }
    void onLivesEmptyPopupBackBtnClicked() override { calls.push_back("back"); }
    void onLivesEmptyAskFriendBtnClicked() override { calls.push_back("askFriend"); }
    void onNoGemsPopupClosed() override { calls.push_back("noGemsClosed"); }
    void onNoBeansPopupClosed() override { calls.push_back("noBeansClosed"); }
    void onPetBoxFullPopupClosed() override { calls.push_back("petBoxFullClosed"); }
    Calls calls;
};

class DialogTest : public DialogFixture {
protected:
    // Opens a popup the way an owner would: delegate first, then onto the scene, then the slide
    // in. The recorder is cleared after the wait, so played() later holds just what the test's own
    // taps caused. The returned RefPtr keeps the popup alive after it has removed itself, which is
    // what allows the getParent() checks after a close.
    template <class P>
    RefPtr<P> show(P* popup) {
        EXPECT_NE(popup, nullptr);
        popup->setDelegate(&log);
        addChildTop(scene, popup);
        popup->popup(true, nullptr);
        runFor(kOpened);
        engine::Recorder::get().clear();
        return RefPtr<P>(popup);
    }

    DelegateLog log;
};

// ---------------------------------------------------------------- lives

TEST_F(DialogTest, LivesPopupShowsOneEmptyHeartPerSlotAroundTheCentre) {
    RefPtr<LivesEmptyPopup> popup = show(LivesEmptyPopup::create());
    EXPECT_EQ(popup->getName(), "livesMsgBox");
    const engine::Size size = popup->getContentSize();
    std::vector<float> offsets;
    for (engine::Node* child : popup->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite != nullptr && sprite->getSpriteFrame() != nullptr &&
            sprite->getSpriteFrame()->getName() == "heartempty.png") {
            // Offsets are taken from the popup's middle and kept in child order. Five hearts 20
            // points apart give (i - 2) * 20, that is -40 for the first, 0 for the third and 40
            // for the fifth, so the comparison below covers count, order and spacing together.
            offsets.push_back(sprite->getPositionX() - size.width * 0.5f);
            EXPECT_FLOAT_EQ(sprite->getPositionY(), size.height / 1.5f);
        }
    }
    EXPECT_EQ(offsets, (std::vector<float>{-40, -20, 0, 20, 40}));
    const engine::Node* buy = popup->getMenu()->getChildByName("addBtn");
    ASSERT_NE(buy, nullptr);
    EXPECT_FLOAT_EQ(popup->getMenu()->getChildByName("askFriendBtn")->getPositionY(),
                    buy->getContentSize().height);
}

TEST_F(DialogTest, LivesPopupBackButtonTellsTheDelegateAndCloses) {
    RefPtr<LivesEmptyPopup> popup = show(LivesEmptyPopup::create());
    tapItem(popup->getMenu(), "backBtn");
    EXPECT_EQ(log.calls, Calls{"back"});
    EXPECT_EQ(played(), Calls{"buttonback.mp3"});
    // The menu goes off with the tap, before the slide out has run, so a second tap during the
    // animation can't reach the delegate again.
    EXPECT_FALSE(popup->getMenu()->isEnabled());
    runFor(kSlidOut);
    EXPECT_EQ(popup->getParent(), nullptr);
}

TEST_F(DialogTest, LivesPopupAskFriendsKeepsEveryButtonOffUntilThePickerCloses) {
    RefPtr<LivesEmptyPopup> popup = show(LivesEmptyPopup::create());
    tapItem(popup->getMenu(), "askFriendBtn");
    EXPECT_EQ(log.calls, Calls{"askFriend"});
    EXPECT_EQ(played(), Calls{"buttonpress.mp3"});
    // All three buttons are tapped while the menu should be off. The log must still hold the
    // single askFriend afterwards, and the popup must not have closed itself.
    for (const char* button : {"addBtn", "backBtn", "askFriendBtn"})
        tapItem(popup->getMenu(), button);
    runFor(kOpened);
    EXPECT_EQ(log.calls, Calls{"askFriend"});
    EXPECT_NE(popup->getParent(), nullptr);

    // The delegate here is a plain log and opens no picker, so the test sends the picker's closing
    // event itself. That event is what gives the buttons back.
    director()->getEventDispatcher()->dispatchCustomEvent(MultiFriendSelectorUI::kEventClosed);
    // Drops the buttonpress sound of the earlier tap, otherwise the empty played() check would be
    // about the wrong button.
    engine::Recorder::get().clear();
    tapItem(popup->getMenu(), "addBtn");
    EXPECT_EQ(log.calls, (Calls{"askFriend", "add"}));
    EXPECT_TRUE(played().empty());           // the buy button makes no sound of its own
    EXPECT_NE(popup->getParent(), nullptr);  // the owner closes it
}

// ---------------------------------------------------------------- the world map's answers

class WorldMapDialogTest : public DialogFixture {
protected:
    // Brings up the real world map and drains the player to zero lives, the state in which the
    // lives popup has something to sell. The player is read after the map is running. As in the
    // credits fixture, a failed cast leaves map null, so the tests assert on it before use.
    WorldMapDialogTest() {
        director()->replaceScene(WorldMap::createScene());
        step();
        runFrames(3);  // the Java side's Facebook answer gives the map its input
        map = dynamic_cast<WorldMap*>(director()->getRunningScene()->getChildByName("WorldMap layer"));
        player = PlayerInfo::getInstance();
        while (player->getNumOfLives() > 0)
            player->deductLive();
    }

    // Opens the popup through the map with the map as its delegate, so button taps get the map's
    // real answers and not a log. The map is disabled first: later checks that it is enabled again
    // mean something because it starts out off.
    RefPtr<LivesEmptyPopup> openLives() {
        map->setEnabled(false);
        LivesEmptyPopup* popup = LivesEmptyPopup::create();
        EXPECT_NE(popup, nullptr);
        popup->setDelegate(map);
        map->openPopup(popup, true);
        runFor(kOpened);
        engine::Recorder::get().clear();
        return RefPtr<LivesEmptyPopup>(popup);
    }

    // Reads the gem count from the save file and not from the player object, so a purchase that
    // changed memory but was never written would be caught.
    static int savedGems() {
        const rapidjson::Document doc = GFFileUtils::getInstance()->loadSaveFile("player.json");
        return doc["entry"][0]["Gems"].GetInt();
    }

    WorldMap* map = nullptr;
    PlayerInfo* player = nullptr;
};

TEST_F(WorldMapDialogTest, AGemBuysFiveLives) {
    ASSERT_NE(map, nullptr);
    const unsigned gems = player->getNumOfGems();
    ASSERT_GE(gems, 1u);
    RefPtr<LivesEmptyPopup> popup = openLives();
    EXPECT_EQ(popup->getParent(), map);
    EXPECT_EQ(popup->getLocalZOrder(), WorldMap::kPopupZ);

    // The purchase takes one gem and turns 0 lives into 5, in memory and in the save file. The map
    // forgets the popup and takes input again right away, while the popup itself is still sliding
    // out and loses its parent after kSlidOut.
    tapItem(popup->getMenu(), "addBtn");
    EXPECT_EQ(played(), Calls{"confirm.mp3"});
    EXPECT_EQ(player->getNumOfGems(), gems - 1);
    EXPECT_EQ(player->getNumOfLives(), 5u);
    EXPECT_EQ(savedGems(), static_cast<int>(gems - 1));
    EXPECT_TRUE(map->isEnabled());
    EXPECT_EQ(map->getOpenPopup(), nullptr);
    runFor(kSlidOut);
    EXPECT_EQ(popup->getParent(), nullptr);
}

TEST_F(WorldMapDialogTest, WithoutGemsTheNotEnoughGemsDialogTakesThePopupsPlace) {
    ASSERT_NE(map, nullptr);
    // Spending the whole balance forces the refusal branch, whatever number of gems the record
    // started with.
    ASSERT_TRUE(player->deductGems(player->getNumOfGems()));
    RefPtr<LivesEmptyPopup> lives = openLives();

    tapItem(lives->getMenu(), "addBtn");
    EXPECT_EQ(played(), Calls{"buttonpress.mp3"});
    // No time has run since the tap, so the popup must have gone without its slide out. The
    // purchase that succeeds differs: there the popup slides away.
    EXPECT_EQ(lives->getParent(), nullptr);  // closed at once
    EXPECT_EQ(player->getNumOfLives(), 0u);
    auto* noGems = dynamic_cast<NoGemsPopup*>(map->getOpenPopup());
    ASSERT_NE(noGems, nullptr);
    EXPECT_EQ(noGems->getParent(), map);
    // The new dialog takes over the covered state, so the map must stay off during the swap and
    // come back when the last dialog has closed.
    EXPECT_FALSE(map->isEnabled());

    runFor(kOpened);
    engine::Recorder::get().clear();
    tapItem(noGems->getMenu(), "backBtn");
    EXPECT_EQ(played(), Calls{"buttonback.mp3"});
    EXPECT_FALSE(map->isEnabled());  // told only once the dialog has slid out
    runFor(kSlidOut);
    EXPECT_TRUE(map->isEnabled());
}

TEST_F(WorldMapDialogTest, AskingFriendsPushesThePickerAndItsCloseGivesTheButtonsBack) {
    ASSERT_NE(map, nullptr);
    RefPtr<LivesEmptyPopup> lives = openLives();
    tapItem(lives->getMenu(), "askFriendBtn");
    // The picker arrives in a scene pushed over the map, hence the wait and the scene count of 2.
    // The lives popup stays open underneath.
    ASSERT_TRUE(runUntil([] { return gftest::worldmap::friendPicker() != nullptr; }, 1));
    MultiFriendSelectorUI* picker = gftest::worldmap::friendPicker();
    EXPECT_EQ(picker->getMode(), MultiFriendSelectorUI::kModeLives);
    EXPECT_EQ(picker->getDelegate(), map);
    EXPECT_EQ(director()->getSceneCount(), 2u);

    // Holds the picker across its own closing, so its parent can still be read after
    // onBackBtnPressed() has taken it off.
    RefPtr<MultiFriendSelectorUI> keep(picker);
    picker->onBackBtnPressed();
    EXPECT_EQ(picker->getParent(), nullptr);
    // The buttons are back before the next step. That step is what lets the director return to the
    // map's scene.
    EXPECT_TRUE(lives->getMenu()->isEnabled());
    step();
    EXPECT_EQ(runningName(), "WorldMap scene");
    EXPECT_NE(lives->getParent(), nullptr);
}

TEST_F(WorldMapDialogTest, ClosingAPopupThatClosedItselfIsHarmless) {
    ASSERT_NE(map, nullptr);
    RefPtr<LivesEmptyPopup> lives = openLives();
    // This tap makes the popup close by itself, without the map having asked for it.
    touches.tap(kOutside);
    runFor(kSlidOut);
    ASSERT_EQ(lives->getParent(), nullptr);
    // Asking the map to close the same popup now must clear its record without starting a slide on
    // a node that has already left the tree, which the action count of 0 confirms.
    map->closePopup(true);
    EXPECT_EQ(map->getOpenPopup(), nullptr);
    EXPECT_EQ(lives->getNumberOfRunningActions(), 0u);
}

// ---------------------------------------------------------------- not enough gems or beans

class NoGemsCloseTest : public DialogTest, public ::testing::WithParamInterface<bool> {};

// Runs once with true, using the back button, and once with false, tapping outside. Both ways must
// sound at once but hold the delegate's call back until the slide out has ended, so an owner isn't
// told while the dialog is still visible.
TEST_P(NoGemsCloseTest, EveryCloseSoundsAndTellsTheDelegateAfterTheSlideOut) {
    RefPtr<NoGemsPopup> popup = show(NoGemsPopup::create());
    if (GetParam())
        tapItem(popup->getMenu(), "backBtn");
    else
        touches.tap(kOutside);
    EXPECT_EQ(played(), Calls{"buttonback.mp3"});
    EXPECT_TRUE(log.calls.empty());
    runFor(kSlidOut);
    EXPECT_EQ(log.calls, Calls{"noGemsClosed"});
    EXPECT_EQ(popup->getParent(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(BackButtonOrOutside, NoGemsCloseTest, ::testing::Bool());

TEST_F(DialogTest, NoBeansPopupIsNamedAndTellsItsDelegate) {
    RefPtr<NoBeansPopup> popup = show(NoBeansPopup::create());
    EXPECT_EQ(popup->getName(), "NoBeansPopup");
    tapItem(popup->getMenu(), "backBtn");
    EXPECT_EQ(played(), Calls{"buttonback.mp3"});
    runFor(kSlidOut);
    EXPECT_EQ(log.calls, Calls{"noBeansClosed"});
}

TEST_F(DialogTest, NotEnoughDialogsShowTheirPicture) {
    RefPtr<NoGemsPopup> gems = show(NoGemsPopup::create());
    RefPtr<NoBeansPopup> beans = show(NoBeansPopup::create());
    // Finds which of the two pictures a popup carries by looking through its direct children.
    // Nodes that aren't sprites, sprites without a frame and other frames are passed over. Both
    // popups are open together, which does no harm because nothing is tapped.
    auto pictureOf = [](const Popup* popup) {
        for (engine::Node* child : popup->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            const std::string name = sprite != nullptr && sprite->getSpriteFrame() != nullptr
                                         ? sprite->getSpriteFrame()->getName()
                                         : "";
            if (name == "gemonly.png" || name == "gembeanonly.png")
                return name;
        }
        return std::string();
    };
    EXPECT_EQ(pictureOf(gems.get()), "gemonly.png");
    EXPECT_EQ(pictureOf(beans.get()), "gembeanonly.png");
}

// ---------------------------------------------------------------- pet box full

TEST_F(DialogTest, PetBoxFullInsideThePetBoxOnlyCloses) {
    // The popup's button acts on the current menu state, so the state is set before the popup is
    // made. The fixture's default of kWorldMap would lead to the other branch, where the button
    // changes scene.
    menuState = MenuState::kPetBox;
    RefPtr<PetBoxFullPopup> popup = show(PetBoxFullPopup::create());
    EXPECT_EQ(popup->getName(), "petBoxMsgBox");
    tapItem(popup->getMenu(), "backBtn");
    EXPECT_EQ(played(), Calls{"buttonback.mp3"});
    runFor(kSlidOut);
    EXPECT_EQ(log.calls, Calls{"petBoxFullClosed"});
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(runningName(), "test scene");
}

TEST_F(DialogTest, PetBoxFullElsewhereLeavesForThePetBox) {
    RefPtr<PetBoxFullPopup> popup = show(PetBoxFullPopup::create());
    tapItem(popup->getMenu(), "backBtn");
    EXPECT_EQ(played(), Calls{"buttonpress.mp3"});
    EXPECT_EQ(menuState, MenuState::kPetBox);
    // A touch-blocking layout must already cover the old scene while the change is under way, so
    // further taps can't start a second one.
    EXPECT_TRUE(blockedOnTop(scene));
    ASSERT_TRUE(runUntil([] { return runningName() == "PetBoxScreen scene"; }, 1));
    // The wait is twice the slide out, long enough for a late callback to show up. Leaving for the
    // pet box must not report a close to the old screen's delegate.
    runFor(0.6f);
    EXPECT_TRUE(log.calls.empty());
}

// ---------------------------------------------------------------- the shop's popup list

TEST_F(DialogFixture, ShopEnablesItselfWhenItsLastPopupHasClosed) {
    RefPtr<ShopScreen> shop = ShopScreen::create();
    ASSERT_TRUE(shop);
    RefPtr<engine::ui::Widget> first = engine::ui::Widget::create();
    RefPtr<engine::ui::Widget> second = engine::ui::Widget::create();
    // Sets up the state of a covered shop by hand: shop off, two plain widgets in the list and the
    // second one off. Plain widgets are enough because the test is about the list and not about
    // what the popups show.
    shop->setEnabled(false);
    shop->pushPopup(first.get());
    shop->pushPopup(second.get());
    second->setEnabled(false);

    engine::testing::LogCapture logs;
    shop->onNoGemsPopupClosed();
    EXPECT_EQ(shop->getPopupCount(), 1u);
    EXPECT_TRUE(second->isEnabled());  // the popup it covered takes input again
    EXPECT_FALSE(shop->isEnabled());

    // A different callback from the first one, yet it shortens the same list: 2, then 1, then 0.
    // The shop turns itself on when the count reaches 0, not at the first close.
    shop->onPetBoxFullPopupClosed();
    EXPECT_EQ(shop->getPopupCount(), 0u);
    EXPECT_TRUE(shop->isEnabled());
    EXPECT_TRUE(logs.contains("ShopScreen::checkPopupList - all popup closed, enable screen"));

    // With the list already empty, another close must leave the count at 0 instead of taking an
    // entry off an empty list.
    shop->onNoBeansPopupClosed();  // a close the list never heard of
    EXPECT_EQ(shop->getPopupCount(), 0u);
}

}  // namespace
