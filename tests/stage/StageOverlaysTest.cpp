// The stage overlays: the pause overlay's buttons by mode and its music and sound switches, the
// continue offer, the stage-name banner's run and the victory banner's fireworks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Settings.h"
#include "StagePanelsFixture.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ParticleNode.h"
#include "engine/scene/ProgressSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteMenuItem.h"
#include "stage/GameOverScreen.h"
#include "stage/LevelNamePopup.h"
#include "stage/LevelNamePopupDelegate.h"
#include "stage/PauseScreen.h"
#include "stage/PauseScreenDelegate.h"
#include "stage/StageKit.h"
#include "stage/VictoryScreen.h"

namespace {

// Stands in for the stage as delegate of both the pause-type overlays and the name banner. Each
// callback appends one word and does nothing else, so a test can compare the order and number of
// calls, and a pressed overlay stays in the scene until the test removes it.
class OverlayRecorder : public PauseScreenDelegate, public LevelNamePopupDelegate {
public:
    void onPauseContinueBtnClicked() override { calls.push_back("continue"); }
    void onPauseRetryBtnClicked() override { calls.push_back("retry"); }
    void onPauseLeaveBtnClicked() override { calls.push_back("leave"); }
    void playBackgroundMusic() override { calls.push_back("music"); }
    void onLevelNamePopupDone() override { calls.push_back("banner done"); }
    // Grows over the whole test, whichever overlay made the call. A test that opens several
    // overlays and counts per overlay has to clear it in between.
    std::vector<std::string> calls;
};

class StageOverlaysTest : public StagePanelsFixture {
protected:
    // Returns the concrete overlay type, so callers keep access to members such as
    // getMusicToggle(). A fatal gtest assertion needs a void function, hence the soft check and
    // the null return here; the callers repeat the check with ASSERT_NE before using the pointer.
    template <class Overlay>
    Overlay* add(Overlay* overlay) {
        EXPECT_NE(overlay, nullptr);
        if (overlay == nullptr)
            return nullptr;
        // Set before the overlay enters the scene and gets its first frame, so no callback can
        // come before the recorder is in place.
        overlay->setDelegate(&recorder);
        scene->addChild(overlay, 48);
        step();
        return overlay;
    }
    // Looks among the menu's own children. A null result is meaningful: the tests use it to prove
    // that a mode leaves a button out.
    static engine::Node* item(const PauseScreen* overlay, const char* name) {
        return overlay->getMenu()->getChildByName(name);
    }
    static engine::RecordingAudioEngine& audio() {
        return static_cast<engine::RecordingAudioEngine&>(engine::AudioEngine::get());
    }

    OverlayRecorder recorder;
};

TEST_F(StageOverlaysTest, ThePauseModesPlaceTheirButtonsUnderTheMusicSwitch) {
    struct Case {
        PauseScreen::PauseMode mode;
        // Measured in the height of the button being placed, not in that of the switch. The
        // continue button has no column because it sits 1.8 heights below in all three modes.
        float retry;  // button heights below the music switch; 0: no such button
        float leave;
    };
    // Without a retry button, leave moves up into its place at 3.3 heights; with one, leave drops
    // to 4.6. A new mode needs a row here.
    const Case cases[] = {{PauseScreen::ContinueGiveUp, 0, 3.3f},
                          {PauseScreen::ContinueRetryGiveUp, 3.3f, 4.6f},
                          {PauseScreen::ContinueRetry, 3.3f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        PauseScreen* pause = add(PauseScreen::create(c.mode));
        ASSERT_NE(pause, nullptr);
        const engine::Node* music = item(pause, "musicBtn");
        const engine::Node* sound = item(pause, "soundBtn");
        ASSERT_NE(music, nullptr);
        ASSERT_NE(sound, nullptr);
        const engine::Size m = music->getContentSize();
        // (160, 240) is the middle of the 320 × 480 window. A 40 × 40 switch, for example, would
        // stand at (160 - 20 + 4, 240 + 100) = (144, 340), with the sound switch 50 to its right
        // at (194, 340).
        EXPECT_EQ(music->getPosition(), engine::Vec2(160 - m.width / 2 + 4, 240 + m.height * 2.5f));
        EXPECT_EQ(sound->getPosition(),
                  engine::Vec2(music->getPositionX() + m.width * 1.25f, music->getPositionY()));
        // The lambda returns void, so ASSERT_NE is allowed inside it, but a failure leaves just
        // the lambda and the remaining buttons are still checked. With the music switch at y 340,
        // a button 40 high at 1.8 heights is expected at 340 - 72 = 268.
        auto expectBelow = [&](const char* name, float heights) {
            const engine::Node* button = item(pause, name);
            if (heights == 0) {
                EXPECT_EQ(button, nullptr) << name;
                return;
            }
            ASSERT_NE(button, nullptr) << name;
            EXPECT_EQ(button->getPosition(),
                      engine::Vec2(160, music->getPositionY() - button->getContentSize().height * heights))
                << name;
        };
        expectBelow("continueBtn", 1.8f);
        expectBelow("retryBtn", c.retry);
        expectBelow("leaveBtn", c.leave);
        const engine::Node* banner = pause->getChildByName("pauseBanner");
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->getPosition(), engine::Vec2(160, 400));
        EXPECT_EQ(textsIn(banner), std::vector<std::string>{"Settings"});
        // Takes this mode's overlay away so that the next round again starts with a single one.
        pause->removeFromParent();
    }
}

TEST_F(StageOverlaysTest, TheSwitchesFollowTheSettingsAndMusicComesBackThroughTheStage) {
    // Both switches get a known and different starting state, so a picture that followed the wrong
    // setting would show at once.
    Settings::getInstance()->setMusicEnabled(false);
    Settings::getInstance()->setSoundEnabled(true);
    PauseScreen* pause = add(PauseScreen::create(PauseScreen::ContinueRetryGiveUp));
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(stagekit::frameNameOf(pause->getMusicToggle()), "butt_musicoff.png");
    EXPECT_EQ(stagekit::frameNameOf(pause->getSoundToggle()), "butt_soundon.png");

    tapNode(pause->getMusicToggle());
    EXPECT_TRUE(Settings::getInstance()->isMusicEnabled());
    // Switching music on has to reach the stage, which owns the background track; the overlay
    // reports it through playBackgroundMusic() instead of just changing the setting.
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"music"});
    EXPECT_EQ(stagekit::frameNameOf(pause->getMusicToggle()), "butt_musicon.png");
    tapNode(pause->getMusicToggle());
    EXPECT_FALSE(Settings::getInstance()->isMusicEnabled());
    EXPECT_EQ(recorder.calls.size(), 1u) << "switching off needs no stage";
    EXPECT_EQ(stagekit::frameNameOf(pause->getMusicToggle()), "butt_musicoff.png");

    tapNode(pause->getSoundToggle());
    EXPECT_FALSE(Settings::getInstance()->isSoundEnabled());
    EXPECT_EQ(stagekit::frameNameOf(pause->getSoundToggle()), "butt_soundoff.png");
    tapNode(pause->getSoundToggle());
    EXPECT_TRUE(Settings::getInstance()->isSoundEnabled());
    EXPECT_EQ(stagekit::frameNameOf(pause->getSoundToggle()), "butt_soundon.png");
    // The press sounds only while sound is on: the press that switches it back on is silent.
    EXPECT_EQ(played(), (std::vector<std::string>{"buttonpress.mp3", "buttonpress.mp3", "buttonpress.mp3"}));
}

TEST_F(StageOverlaysTest, APressDisablesTheOverlayAndGoesToTheStage) {
    const char* buttons[] = {"continueBtn", "retryBtn", "leaveBtn"};
    const char* calls[] = {"continue", "retry", "leave"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(buttons[i]);
        // One recorder serves all three rounds; without this the exact comparison below would also
        // see the previous button's call.
        recorder.calls.clear();
        PauseScreen* pause = add(PauseScreen::create(PauseScreen::ContinueRetryGiveUp));
        ASSERT_NE(pause, nullptr);
        tapNode(item(pause, buttons[i]));
        EXPECT_EQ(recorder.calls, std::vector<std::string>{calls[i]});
        // The whole menu is disabled, not just the pressed button, so one overlay cannot send the
        // stage two different answers. The recorder leaves the overlay in place, which is what
        // lets the next tap try the same spot again.
        EXPECT_FALSE(pause->getMenu()->isEnabled());
        tapNode(item(pause, buttons[i]));
        EXPECT_EQ(recorder.calls.size(), 1u) << "a second press is not taken";
        pause->removeFromParent();
    }
}

TEST_F(StageOverlaysTest, TheContinueOfferHidesItsButtonsUntilTheStageEnablesItAgain) {
    GameOverScreen* moves = add(GameOverScreen::create(GameOverScreen::AddMoves));
    ASSERT_NE(moves, nullptr);
    EXPECT_EQ(stagekit::frameNameOf(item(moves, "continueBtn")), "butt_addmoves.png");
    // The first offer is needed just for its picture. It must go before the second is tapped, or
    // two sets of buttons would lie over each other.
    moves->removeFromParent();

    GameOverScreen* offer = add(GameOverScreen::create(GameOverScreen::AddTime));
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getMode(), PauseScreen::ContinueRetryGiveUp);
    EXPECT_EQ(textsIn(offer->getChildByName("pauseBanner")), std::vector<std::string>{"Continue?"});
    // The offer reports the same mode as the full pause overlay but carries no switches, so its
    // buttons cannot be placed from the music switch and are measured from the window's middle
    // below.
    EXPECT_EQ(item(offer, "musicBtn"), nullptr);
    EXPECT_EQ(item(offer, "soundBtn"), nullptr);
    engine::Node* more = item(offer, "continueBtn");
    engine::Node* retry = item(offer, "retryBtn");
    engine::Node* leave = item(offer, "leaveBtn");
    ASSERT_NE(more, nullptr);
    ASSERT_NE(retry, nullptr);
    ASSERT_NE(leave, nullptr);
    EXPECT_EQ(stagekit::frameNameOf(more), "butt_addtime.png");
    std::vector<std::string> frames;
    for (const engine::Node* child : more->getChildren())
        frames.push_back(stagekit::frameNameOf(child));
    EXPECT_EQ(frames, (std::vector<std::string>{"butt_addtime.png", "butt_addmovesgem.png"}))
        << "the picture, then the gem-price badge";
    const float h = more->getContentSize().height;
    EXPECT_EQ(more->getPosition(), engine::Vec2(160, 240 + h * 1.5f));
    // Retry sits slightly above the middle, by 0.18 of its own height, and leave hangs 1.3 of its
    // own heights below retry. Moving retry therefore moves leave as well.
    EXPECT_EQ(retry->getPosition(), engine::Vec2(160, 240 + retry->getContentSize().height * 0.18f));
    EXPECT_EQ(leave->getPosition(),
              engine::Vec2(160, retry->getPositionY() - leave->getContentSize().height * 1.3f));

    // No gems: the stage opens its popup over the offer and enables the offer when it closes.
    tapNode(more);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"continue"});
    for (const engine::Node* button : {more, retry, leave})
        EXPECT_FALSE(button->isVisible());
    // Plays the stage's part after its popup closes. The test makes the call itself because the
    // recorder does not react to "continue".
    offer->setEnabled(true);
    for (const engine::Node* button : {more, retry, leave})
        EXPECT_TRUE(button->isVisible());
    // Visible buttons could still be dead, so a real tap shows that the offer takes presses again
    // after its first answer.
    tapNode(leave);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"continue", "leave"}));
}

TEST_F(StageOverlaysTest, TheNameBannerRunsForItsTimeThenTellsTheStageAndLeaves) {
    LevelNamePopup* banner = LevelNamePopup::create("Ember Woods 1");
    ASSERT_NE(banner, nullptr);
    banner->setDelegate(&recorder);
    scene->addChild(banner, 99);
    engine::Label* label = banner->getNameLabel();
    engine::Sprite* strip = banner->getStrip();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(label->getString(), "Ember Woods 1");
    // No frame has run since the banner was added, so these are its resting values before show()
    // starts the movement.
    EXPECT_GT(label->getPositionX(), 320) << "starts outside the window";
    EXPECT_EQ(strip->getOpacity(), 0);
    const float y = 480 / 1.6f;

    banner->show();
    // By now the label has slid to the middle and the strip has faded in to 153 of 255, which is
    // 60% opacity.
    runFor(0.55f);
    EXPECT_EQ(strip->getOpacity(), 153);
    EXPECT_NEAR(label->getPositionX(), 160, 0.5f);
    EXPECT_FLOAT_EQ(label->getPositionY(), y);
    // At 1.65 s in total the banner must still be up and silent; 0.3 s later, at 1.95 s, it must
    // have finished. The two checks bracket its length without fixing the exact frame.
    runFor(1.1f);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(banner->getParent(), scene);
    runFor(0.3f);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"banner done"});
    // Searches the scene by name instead of asking the banner for its parent, since the pointer
    // may be dangling once the banner has left.
    for (const engine::Node* child : scene->getChildren())
        EXPECT_NE(child->getName(), "LevelNamePopup");
    // Runs on well past the end to catch a second callback.
    runFor(0.5f);
    EXPECT_EQ(recorder.calls.size(), 1u);
}

TEST_F(StageOverlaysTest, TheVictoryBannerDrawsItsBowAndLetsOffTwoFireworks) {
    Settings::getInstance()->setSoundEnabled(true);
    VictoryScreen* victory = VictoryScreen::create();
    ASSERT_NE(victory, nullptr);
    scene->addChild(victory, 45);
    // Builds the list anew at each call because the fireworks are added over time. Child order
    // gives the order of launch, so index 0 is the first one let off.
    auto fireworks = [victory] {
        std::vector<const engine::ParticleNode*> found;
        for (const engine::Node* child : victory->getChildren()) {
            if (const auto* p = dynamic_cast<const engine::ParticleNode*>(child))
                found.push_back(p);
        }
        return found;
    };
    step();
    EXPECT_TRUE(fireworks().empty());
    runFor(0.15f);
    ASSERT_EQ(fireworks().size(), 1u);
    // About (114, 400), upper left; the second goes off at about (229, 185), lower right, and at
    // full scale instead of 0.6.
    EXPECT_EQ(fireworks()[0]->getPosition(), engine::Vec2(320 / 2.8f, 480 / 1.2f));
    EXPECT_FLOAT_EQ(fireworks()[0]->getScale(), 0.6f);
    EXPECT_EQ(fireworks()[0]->getLocalZOrder(), 13);
    runFor(0.5f);
    ASSERT_EQ(fireworks().size(), 2u);
    EXPECT_EQ(fireworks()[1]->getPosition(), engine::Vec2(320 / 1.4f, 480 / 2.6f));
    EXPECT_FLOAT_EQ(fireworks()[1]->getScale(), 1.0f);
    EXPECT_EQ(played(), (std::vector<std::string>{"firework.mp3", "firework.mp3"}));

    const auto* bow = dynamic_cast<const engine::ProgressSprite*>(victory->getChildByName("victoryBow"));
    ASSERT_NE(bow, nullptr);
    // The bow is a progress bar that has to be completely drawn by now, roughly 0.65 s after the
    // banner appeared.
    EXPECT_FLOAT_EQ(bow->getPercentage(), 100);
    const engine::Node* title = victory->getChildByName("victoryBanner");
    ASSERT_NE(title, nullptr);
    EXPECT_FLOAT_EQ(title->getScale(), 1);
    EXPECT_EQ(title->getPosition(), engine::Vec2(160, 240 + title->getContentSize().height / 4));
}

}  // namespace
