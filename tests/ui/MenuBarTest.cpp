// The bottom menu bar: its buttons and their gate, the scene changes they make, the pet-box-full
// guard on the mail button, the settings popup and menu, and the new-mail badge.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Cheat.h"
#include "DialogFixture.h"
#include "MenuState.h"
#include "PlayerInfo.h"
#include "data/LevelZoneContainer.h"
#include "data/PetBox.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/director/FadeTransition.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItem.h"
#include "social/MessageBox.h"
#include "ui/MenuBar.h"
#include "ui/MenuBarDelegate.h"
#include "ui/PetBoxFullPopup.h"
#include "ui/SettingMenu.h"
#include "ui/SettingPopup.h"

using Calls = std::vector<std::string>;

namespace {

// Keeps the bar's calls in the order they arrive, so a test can compare the whole sequence and not
// only whether a call came.
struct DelegateLog : MenuBarDelegate {
    void onMenuBarDisableInteraction() override { calls.push_back("disable"); }
    void onMenuBarEnableInteraction() override { calls.push_back("enable"); }
    Calls calls;
};

class MenuBarTest : public DialogFixture {
protected:
    // The recorder is cleared last, so played() holds only what happens after the bar is up. The
    // delegate log is not cleared here; a test that wants to see later calls alone clears it
    // itself.
    MenuBar* addBar() {
        MenuBar* bar = MenuBar::create();
        // The ASSERT macros return void and cannot be used in a function that returns a pointer,
        // hence the EXPECT followed by a null check.
        EXPECT_NE(bar, nullptr);
        if (bar == nullptr)
            return nullptr;
        bar->setDelegate(&log);
        scene->addChild(bar);
        engine::Recorder::get().clear();
        return bar;
    }
    // The stage that opens the pet-box and shop buttons.
    static void finishGateStage() {
        // Works on a copy of the selected stage's progress and hands it back through
        // updateProgress, since changing the copy alone would not reach the zone. The stage
        // selected with 4 is the one that getStageAtLevel finds under 5. A failed ASSERT leaves
        // only this helper, not the test that called it.
        std::shared_ptr<LevelZone> zone = LevelZoneContainer::Instance()->getLevelZone("prologue2");
        ASSERT_TRUE(zone);
        zone->selectStage(4);
        LevelZone::StageProgress progress = zone->getSelectedStage();
        progress.lmaxscore = 1200;
        zone->updateProgress(progress);
        ASSERT_TRUE(zone->getStageAtLevel(5).isFinished());
    }
    // Asks isFull after each add instead of counting to a capacity, so no box size is written down
    // here. The same pet is added over and over.
    static void fillPetBox() {
        PetMember pet;
        pet.master.ID = 836;
        while (!PetBox::getInstance()->isFull())
            PetBox::getInstance()->addToPetBox(pet);
    }
    // Sends a touch instead of calling the button's handler, so visibility and the enabled state
    // count, which the tests of hidden and disabled buttons rely on.
    void tapButton(MenuBar* bar, const std::string& name) {
        engine::MenuItem* item = bar->getButton(name);
        ASSERT_NE(item, nullptr) << name;
        tapNode(item);
    }

    DelegateLog log;
};

// The five buttons stand 64 apart, a fifth of the bar's width of 320, starting at x 35: 35, 99,
// 163, 227 and 291. The gate stage is finished first because the pet-box and shop buttons would
// otherwise be hidden.
TEST_F(MenuBarTest, FiveButtonsAlongTheBottomEdge) {
    finishGateStage();
    MenuBar* bar = addBar();
    EXPECT_EQ(bar->getName(), "menuBar");
    EXPECT_EQ(bar->getPosition(), engine::Vec2(160, 16));
    EXPECT_EQ(bar->getContentSize(), engine::Size(320, 32));
    // The bar is half transparent, but with cascading off its buttons do not inherit that and stay
    // fully opaque.
    EXPECT_EQ(bar->getOpacity(), 128);
    EXPECT_FALSE(bar->isCascadeOpacityEnabled());

    const std::vector<std::pair<const char*, float>> buttons{
        {"mapBtn", 35}, {"petBtn", 99}, {"shopBtn", 163}, {"friendsBtn", 227}, {"gearIcon", 291}};
    for (const auto& [name, x] : buttons) {
        const engine::MenuItem* item = bar->getButton(name);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_TRUE(item->isVisible()) << name;
        EXPECT_FLOAT_EQ(item->getPositionX(), x) << name;
        // Half its own height above the bar's lower edge, so buttons of different heights all
        // stand on that edge.
        EXPECT_FLOAT_EQ(item->getPositionY(), item->getContentSize().height * 0.5f) << name;
    }
    ASSERT_NE(bar->getSettingPopup(), nullptr);
    EXPECT_EQ(bar->getSettingPopup()->getParent(), bar);
    // A negative order draws the popup behind the bar, and its x is that of the gear button it
    // belongs to.
    EXPECT_EQ(bar->getSettingPopup()->getLocalZOrder(), -1);
    EXPECT_FLOAT_EQ(bar->getSettingPopup()->getPositionX(), 291);
    EXPECT_FALSE(bar->getSettingPopup()->isOpened());
}

TEST_F(MenuBarTest, PetBoxAndShopWaitForTheGateStage) {
    MenuBar* bar = addBar();
    for (const char* hidden : {"petBtn", "shopBtn"})
        EXPECT_FALSE(bar->getButton(hidden)->isVisible()) << hidden;
    for (const char* shown : {"mapBtn", "friendsBtn", "gearIcon"})
        EXPECT_TRUE(bar->getButton(shown)->isVisible()) << shown;
    menuState = MenuState::kPetBox;  // a hidden button has no action
    tapButton(bar, "petBtn");
    // A working button would have the fade running after a single step, so two frames are enough
    // to show that nothing was started.
    runFrames(2);
    EXPECT_EQ(runningName(), "test scene");
}

#ifdef GF_DEBUG_TOOLS
// Each expectation makes a new bar after the switches are set. The switches belong to a shared
// instance, so they are reset at the end; otherwise later tests would find the buttons shown
// before the gate.
TEST_F(MenuBarTest, TheDebugMenuSwitchShowsThemBeforeTheGate) {
    Cheat::Switches& cheat = Cheat::Instance()->editSwitches();
    cheat.menuBar = true;
    EXPECT_FALSE(addBar()->getButton("petBtn")->isVisible()) << "only with the master switch";
    cheat.master = true;
    EXPECT_TRUE(addBar()->getButton("petBtn")->isVisible());
    Cheat::Instance()->reset();
}
#endif

struct StateCase {
    MenuState state;
    // The one button that must be disabled in this state, or "" when all five stay enabled.
    const char* disabled;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StateCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const StateCase& c, std::ostream* os) {
    *os << "menuState " << static_cast<int>(c.state);
}

class MenuBarStateTest : public MenuBarTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(MenuBarStateTest, TheRunningScreensButtonIsDisabled) {
    finishGateStage();
    // Set before the bar is made, because the bar chooses the button to disable from this value.
    menuState = GetParam().state;
    MenuBar* bar = addBar();
    // Checks the other buttons too: with kShop, "shopBtn" must be disabled and the remaining four
    // enabled. The empty name of the kPetDex row matches no button, so all five must be enabled.
    for (const char* name : {"mapBtn", "petBtn", "shopBtn", "friendsBtn", "gearIcon"})
        EXPECT_EQ(bar->getButton(name)->isEnabled(), std::string(name) != GetParam().disabled) << name;
}

INSTANTIATE_TEST_SUITE_P(States, MenuBarStateTest,
                         ::testing::Values(StateCase{MenuState::kWorldMap, "mapBtn"},
                                           StateCase{MenuState::kPetBox, "petBtn"},
                                           StateCase{MenuState::kShop, "shopBtn"},
                                           StateCase{MenuState::kMail, "friendsBtn"},
                                           StateCase{MenuState::kPetDex, ""}),
                         [](const ::testing::TestParamInfo<StateCase>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ within the suite, so the number of the state is appended.
                             return "MenuState" + std::to_string(static_cast<int>(info.param.state));
                         });

struct SwitchCase {
    const char* button;
    // Must differ from the target state, since the button of the running screen is disabled. That
    // is why the map row starts from kPetBox while the others start from kWorldMap.
    MenuState from;
    MenuState to;
    const char* scene;
    // The exact calls expected from the press: the map and mail buttons report "enable", the
    // pet-box and shop buttons report nothing.
    Calls delegate;
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.button;
}

class MenuBarSwitchTest : public MenuBarTest, public ::testing::WithParamInterface<SwitchCase> {};

// The press itself changes menuState, disables the menu and puts the blocking layout on top, all
// before the next step. The fade becomes the running scene one step later, and the target scene
// takes its place after 0.6 s.
TEST_P(MenuBarSwitchTest, FadesToTheScreenBehindABlockingLayout) {
    const SwitchCase& c = GetParam();
    // Needed for the pet-box and shop rows, whose buttons are hidden before the gate stage.
    finishGateStage();
    menuState = c.from;
    MenuBar* bar = addBar();
    tapButton(bar, c.button);

    EXPECT_EQ(menuState, c.to);
    EXPECT_FALSE(bar->getMenu()->isEnabled());
    EXPECT_TRUE(blockedOnTop(scene));
    EXPECT_EQ(played(), Calls{"buttonpress.mp3"});
    EXPECT_EQ(log.calls, c.delegate);
    step();
    auto* fade = dynamic_cast<engine::FadeTransition*>(director()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.6f);
    EXPECT_EQ(fade->getInScene()->getName(), c.scene);
    runFor(0.6f);
    EXPECT_EQ(runningName(), c.scene);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, MenuBarSwitchTest,
    ::testing::Values(
        SwitchCase{"mapBtn", MenuState::kPetBox, MenuState::kWorldMap, "WorldMap scene", {"enable"}},
        SwitchCase{"petBtn", MenuState::kWorldMap, MenuState::kPetBox, "PetBoxScreen scene", {}},
        SwitchCase{"shopBtn", MenuState::kWorldMap, MenuState::kShop, "ShopScreen scene", {}},
        SwitchCase{"friendsBtn", MenuState::kWorldMap, MenuState::kMail, "MessageBoxUI scene", {"enable"}}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.button); });

// With a full box the press opens the popup and menuState stays at kWorldMap, so no scene change
// begins. The "enable" is the one that a normal mail press sends too; the "disable" after it comes
// with the popup.
TEST_F(MenuBarTest, AFullPetBoxGuardsTheMail) {
    fillPetBox();
    MenuBar* bar = addBar();
    tapButton(bar, "friendsBtn");

    PetBoxFullPopup* popup = bar->getPetBoxFullPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getParent(), bar);
    EXPECT_EQ(menuState, MenuState::kWorldMap);
    EXPECT_EQ(log.calls, (Calls{"enable", "disable"}));
    EXPECT_FALSE(bar->getMenu()->isEnabled());
    runFor(0.5f);
    EXPECT_TRUE(popup->isPopuped());
    EXPECT_EQ(runningName(), "test scene");

    // A second press while it shows does nothing more.
    bar->loadFriends();
    // loadFriends is called directly because the menu is disabled while the popup shows and a tap
    // would not get through. The log stays at the two calls from the first press.
    EXPECT_EQ(log.calls.size(), 2u);

    // Emptied so that the "enable" sent on closing can be compared on its own.
    log.calls.clear();
    // This point near the top left corner is far from the bar's buttons, so the touch can only
    // close the popup. The bar is asked for its popup afterwards, as the old pointer may no longer
    // be valid.
    touches.tap(engine::Vec2(10, 470));
    runFor(0.5f);
    EXPECT_EQ(bar->getPetBoxFullPopup(), nullptr);
    EXPECT_EQ(log.calls, Calls{"enable"});
    EXPECT_TRUE(bar->getMenu()->isEnabled());
    EXPECT_EQ(runningName(), "test scene");
}

TEST_F(MenuBarTest, TheGearOpensTheSettingsAndEtcTheSettingsMenu) {
    MenuBar* bar = addBar();
    SettingPopup* settings = bar->getSettingPopup();
    ASSERT_NE(settings, nullptr);
    tapButton(bar, "gearIcon");
    EXPECT_TRUE(settings->isOpened());
    EXPECT_EQ(played(), Calls{"buttonpress.mp3"});
    // expandSettings is a toggle: the tap on the gear opened the popup, so this call closes it.
    bar->expandSettings();
    EXPECT_FALSE(settings->isOpened());
    // Opens the popup once more, so that the check after onEtcBtnPressed shows that opening the
    // settings menu closes it.
    bar->expandSettings();

    bar->onEtcBtnPressed();
    EXPECT_FALSE(settings->isOpened());
    SettingMenu* menu = bar->getSettingMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getParent(), bar);
    EXPECT_EQ(log.calls, Calls{"disable"});
    bar->onEtcBtnPressed();  // one settings menu at a time
    EXPECT_EQ(bar->getSettingMenu(), menu);
    EXPECT_EQ(log.calls, Calls{"disable"});

    runFor(0.5f);
    menu->onBackBtnPressed();
    // The bar lets go of the menu and sends "enable" once the menu has left, so both are checked
    // only after this wait.
    runFor(0.5f);
    EXPECT_EQ(bar->getSettingMenu(), nullptr);
    EXPECT_EQ(log.calls, (Calls{"disable", "enable"}));
}

// The settings popup has an enabled state of its own beside the menu's, so each is checked after
// both calls. The tap in between shows that a disabled gear does not open the popup.
TEST_F(MenuBarTest, DisableAndEnableCoverTheMenuAndTheSettingsPopup) {
    MenuBar* bar = addBar();
    bar->setDisable();
    EXPECT_FALSE(bar->getMenu()->isEnabled());
    EXPECT_FALSE(bar->getSettingPopup()->isEnabled());
    tapButton(bar, "gearIcon");
    EXPECT_FALSE(bar->getSettingPopup()->isOpened());
    bar->setEnable();
    EXPECT_TRUE(bar->getMenu()->isEnabled());
    EXPECT_TRUE(bar->getSettingPopup()->isEnabled());
}

TEST_F(MenuBarTest, TheMailBadgeFollowsTheNewMailCount) {
    MenuBar* bar = addBar();
    engine::Sprite* badge = bar->getMailBadge();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->getParent(), bar->getButton("friendsBtn"));
    // The badge is placed by its top right corner, so a change in its size moves its left and
    // lower edges only.
    EXPECT_EQ(badge->getAnchorPoint(), engine::Vec2(1, 1));
    EXPECT_FALSE(badge->isVisible());

    // The bar already exists here, so the badge has to follow the count by itself. At 0 it is
    // hidden rather than showing a "0".
    MessageBox::Instance()->setNewMessageCount(3);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(bar->getMailCounter()->getString(), "3");
    MessageBox::Instance()->setNewMessageCount(0);
    EXPECT_FALSE(badge->isVisible());

    // A bar made while mail waits shows it at once.
    MessageBox::Instance()->setNewMessageCount(12);
    MenuBar* later = addBar();
    EXPECT_TRUE(later->getMailBadge()->isVisible());
    EXPECT_EQ(later->getMailCounter()->getString(), "12");
}

// fadeOut turns cascading on so that the buttons vanish together with the bar. fadeIn must turn it
// off again at the end, or the buttons would stay at the bar's 128 instead of returning to 255.
TEST_F(MenuBarTest, FadesOutAndBackToHalfOpacity) {
    MenuBar* bar = addBar();
    int done = 0;
    bar->fadeOut(engine::CallFunc::create([&done] { ++done; }));
    EXPECT_TRUE(bar->isCascadeOpacityEnabled());
    runFor(0.25f);
    EXPECT_EQ(bar->getOpacity(), 0);
    // The displayed opacity includes what the parent passes down; the button's own value would not
    // show the effect of cascading.
    EXPECT_EQ(bar->getButton("mapBtn")->getDisplayedOpacity(), 0);
    EXPECT_EQ(done, 1);

    bar->fadeIn(engine::CallFunc::create([&done] { ++done; }));
    runFor(0.25f);
    EXPECT_EQ(bar->getOpacity(), 128);
    EXPECT_FALSE(bar->isCascadeOpacityEnabled());
    EXPECT_EQ(bar->getButton("mapBtn")->getDisplayedOpacity(), 255);
    // One call per fade: a callback that ran twice, or not at all, would give another total.
    EXPECT_EQ(done, 2);
}

}  // namespace
