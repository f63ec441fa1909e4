// The tutorial runner: steps armed on their events, shown, ended, chained, deferred and dropped.
#include <gtest/gtest.h>

#include "TutorialFixture.h"
#include "data/PetBox.h"
#include "engine/base/RefPtr.h"
#include "tutorial/TutorialSequence.h"

namespace {

// A step ending on kText waits for a touch on its finished page, and one starting on kChained is
// opened by the end of the step before it, unless the host defers.
const std::string kText = TutorialConfig::kTextEndEvent;
const std::string kChained = TutorialConfig::kChainedStartEvent;

// Each test gets a fresh fixture object, so the calls and flags recorded by testHost start anew
// and can be compared as whole lists.
class TutorialTest : public TutorialFixture {
protected:
    // Created, set up as every host does and added to the running scene.
    Tutorial* host(TutorialConfig config) {
        // Creation gives null when the required pets are not in the team, which is why callers
        // assert on the result before posting events.
        Tutorial* tutorial = Tutorial::create(std::move(config));
        if (tutorial == nullptr)
            return nullptr;
        tutorial->setPosition(0, 0);
        tutorial->setPlainDialogueBox();
        // The host is attached before the tutorial enters the scene, so it is in place for
        // whatever entering triggers.
        tutorial->setDelegate(&testHost);
        scene->addChild(tutorial, 11);
        return tutorial;
    }
    // The typewriter of a short page is done well within this.
    void finishPage() { runFor(0.5f); }
    // Counts direct children, so a view that is still closing is included. The count can be 1
    // while getCurrentTutorialSequence() is already null.
    static size_t views(const Tutorial* tutorial) {
        size_t n = 0;
        for (const engine::Node* child : tutorial->getChildren())
            n += dynamic_cast<const TutorialSequence*>(child) != nullptr ? 1 : 0;
        return n;
    }
    static engine::EventDispatcher* dispatcher() {
        return engine::Director::getInstance()->getEventDispatcher();
    }

    TestHost testHost;
};

// Only the first step needs a posted event. The two chained steps open as their predecessors end,
// so three touches finish the whole run.
TEST_F(TutorialTest, AChainOfThreeStepsRunsOnItsFirstEventAndThreeTouches) {
    int ended = 0;
    countPosts(kTutorialEnded, &ended);
    Tutorial* tutorial = host(
        makeConfig({makeStep("EVENT_T_FIRST", kText), makeStep(kChained, kText), makeStep(kChained, kText)}));
    ASSERT_NE(tutorial, nullptr);
    step();
    // A touch with no step on screen must neither open the first step nor use it up.
    tap();
    EXPECT_EQ(tutorial->getCurrentTutorialSequence(), nullptr) << "nothing shows before the start event";

    post("EVENT_T_FIRST");
    // The tap closing pass i ends step i, and the chained start puts step i + 1 up before the next
    // pass looks, so no further post is needed.
    for (uint16_t i = 0; i < 3; ++i) {
        ASSERT_NE(tutorial->getCurrentTutorialSequence(), nullptr) << i;
        EXPECT_EQ(tutorial->getSeqIdx(), i);
        EXPECT_FALSE(testHost.inputEnabled) << "the host's input is off while step " << i << " shows";
        finishPage();
        tap();
    }
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(testHost.inputEnabled);
    EXPECT_FALSE(tutorial->hasNext());
    EXPECT_FALSE(tutorial->isEnded()) << "only inside the last onTutorialEnd()";
    // One entry for each ended view: isEnded() reads true inside the third callback only, and is
    // false again once control returns to the test.
    EXPECT_EQ(testHost.endedInsideEnd, (std::vector<bool>{false, false, true}));
    // The order is part of the contract. A touch is reported as "valid" before its "end", and
    // "shouldDefer" is asked only while a step remains. A chained step's "start" comes before the
    // "endAndSetupNext" of the step it follows, because the next step opens inside that handover.
    // The third end has no successor, so it goes straight to "endAndSetupNext".
    EXPECT_EQ(testHost.calls,
              (std::vector<std::string>{"loaded", "start", "valid", "end", "shouldDefer", "start",
                                        "endAndSetupNext", "valid", "end", "shouldDefer", "start",
                                        "endAndSetupNext", "valid", "end", "endAndSetupNext"}));

    runFor(0.3f);
    EXPECT_EQ(views(tutorial), 0u) << "the last view has closed";
    // With the run over, neither a touch nor the first start event may revive it: one end post and
    // three starts remain the totals.
    tap();
    post("EVENT_T_FIRST");
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(testHost.count("start"), 3u);
}

TEST_F(TutorialTest, StepEventsTakeTheirNameOverAtPriorityOne) {
    int before = 0;
    int endBefore = 0;
    // Both counters must be registered before host(), because arming the step is what removes
    // them. Registered later, they would hear the events and prove nothing.
    countPosts("EVENT_GAME_STAGE_STARTED", &before);
    countPosts("EVENT_GAME_STAGE_AFTER_SWAP_CELL", &endBefore);
    Tutorial* tutorial =
        host(makeConfig({makeStep("EVENT_GAME_STAGE_STARTED", "EVENT_GAME_STAGE_AFTER_SWAP_CELL")}));
    ASSERT_NE(tutorial, nullptr);
    // Priorities ascend: 0 hears the event before the runner, 2 after it.
    bool shownAtZero = true;
    // Both flags begin at the opposite of the expected value, so a listener that never runs fails
    // the test as well.
    bool shownAtTwo = false;
    // These two are added after host(), so the removal done while arming does not touch them and
    // they can observe the runner from either side.
    dispatcher()->addCustomEventListener(
        "EVENT_GAME_STAGE_STARTED",
        [&](engine::CustomEvent*) { shownAtZero = tutorial->getCurrentTutorialSequence() != nullptr; }, 0);
    dispatcher()->addCustomEventListener(
        "EVENT_GAME_STAGE_STARTED",
        [&](engine::CustomEvent*) { shownAtTwo = tutorial->getCurrentTutorialSequence() != nullptr; }, 2);
    int ended = 0;
    countPosts(kTutorialEnded, &ended);

    post("EVENT_GAME_STAGE_STARTED");
    EXPECT_EQ(before, 0) << "arming the step removed the listener registered before";
    EXPECT_FALSE(shownAtZero);
    EXPECT_TRUE(shownAtTwo);
    ASSERT_NE(tutorial->getCurrentTutorialSequence(), nullptr);
    EXPECT_FALSE(testHost.inputEnabled);

    post("EVENT_GAME_STAGE_AFTER_SWAP_CELL");
    EXPECT_EQ(endBefore, 0);
    EXPECT_EQ(tutorial->getCurrentTutorialSequence(), nullptr);
    EXPECT_TRUE(testHost.inputEnabled);
    EXPECT_EQ(ended, 1);
    // The step is over for the host at once, but its view stays a child until the closing time has
    // run.
    EXPECT_EQ(views(tutorial), 1u) << "closing";
    runFor(0.3f);
    EXPECT_EQ(views(tutorial), 0u);
}

TEST_F(TutorialTest, AStepEndedBeforeItsStartIsSkippedUnshown) {
    Tutorial* tutorial =
        host(makeConfig({makeStep("EVENT_T_A", "EVENT_T_B"), makeStep("EVENT_T_C", "EVENT_T_D")}));
    ASSERT_NE(tutorial, nullptr);
    // An unchained step listens for its end from the moment it is armed. EVENT_T_B therefore moves
    // the index from 0 to 1 without a view, and the host hears only "endAndSetupNext".
    post("EVENT_T_B");
    EXPECT_EQ(tutorial->getSeqIdx(), 1);
    EXPECT_EQ(testHost.count("end"), 0u) << "no view was shown, so none ended";
    EXPECT_EQ(testHost.count("endAndSetupNext"), 1u);
    post("EVENT_T_C");
    ASSERT_NE(tutorial->getCurrentTutorialSequence(), nullptr);
    // The name joins the step's start and end events, so it tells which step is on screen, not
    // merely that one is.
    EXPECT_EQ(tutorial->getCurrentTutorialSequence()->getSequence().Name, "EVENT_T_C->EVENT_T_D");
    int ended = 0;
    countPosts(kTutorialEnded, &ended);
    post("EVENT_T_D");
    EXPECT_EQ(ended, 1);

    // A later step skipped unshown leaves nothing of it listening: its start shows no other step.
    Tutorial* later = host(makeConfig({makeStep("EVENT_T_P", "EVENT_T_Q"), makeStep("EVENT_T_R", "EVENT_T_S"),
                                       makeStep("EVENT_T_U", "EVENT_T_V")}));
    ASSERT_NE(later, nullptr);
    // EVENT_T_Q skips step 0 and EVENT_T_S skips step 1, leaving the index at 2 with EVENT_T_U as
    // the only start that may show anything.
    post("EVENT_T_Q");
    post("EVENT_T_S");
    EXPECT_EQ(later->getSeqIdx(), 2);
    post("EVENT_T_R");
    EXPECT_EQ(later->getCurrentTutorialSequence(), nullptr);
    EXPECT_FALSE(dispatcher()->hasEventListener("EVENT_T_R"));
    post("EVENT_T_U");
    ASSERT_NE(later->getCurrentTutorialSequence(), nullptr);
    EXPECT_EQ(later->getCurrentTutorialSequence()->getSequence().Name, "EVENT_T_U->EVENT_T_V");
}

TEST_F(TutorialTest, TheFirstStepsStartHeardAfterItEndedShowsNoOtherStep) {
    // The first pass ends step 0 unshown and the second ends it after showing it. Both ways must
    // drop the start listener, or EVENT_T_A would open step 1 in its place.
    for (bool shown : {false, true}) {
        Tutorial* tutorial =
            host(makeConfig({makeStep("EVENT_T_A", "EVENT_T_B"), makeStep("EVENT_T_C", "EVENT_T_D")}));
        ASSERT_NE(tutorial, nullptr);
        if (shown)
            post("EVENT_T_A");
        post("EVENT_T_B");
        ASSERT_EQ(tutorial->getSeqIdx(), 1) << shown;
        post("EVENT_T_A");
        EXPECT_EQ(tutorial->getCurrentTutorialSequence(), nullptr) << shown;
        EXPECT_FALSE(dispatcher()->hasEventListener("EVENT_T_A")) << shown;
        post("EVENT_T_C");
        ASSERT_NE(tutorial->getCurrentTutorialSequence(), nullptr) << shown;
        post("EVENT_T_D");
        // Both passes use the same event names, so the finished tutorial leaves the scene before
        // the next one is hosted.
        tutorial->removeFromParent();
    }
}

TEST_F(TutorialTest, ADeferringHostStartsTheChainedStepItself) {
    // Has to be set before the tap below, since the host is asked whether to defer as the first
    // step ends.
    testHost.defer = true;
    Tutorial* tutorial = host(makeConfig({makeStep("EVENT_T_A", kText), makeStep(kChained, "EVENT_T_DONE")}));
    ASSERT_NE(tutorial, nullptr);
    post("EVENT_T_A");
    finishPage();
    tap();
    EXPECT_EQ(testHost.waiting, tutorial);
    EXPECT_EQ(tutorial->getCurrentTutorialSequence(), nullptr) << "waits for the host";
    // Unlike an unchained step, a waiting chained step cannot be skipped by its end event: the
    // post is lost and the index stays at 1.
    post("EVENT_T_DONE");
    EXPECT_EQ(tutorial->getSeqIdx(), 1) << "the end listener comes with the start";

    // This call stands in for the host resuming. It shows the step and arms its end, so the same
    // EVENT_T_DONE now finishes the tutorial.
    tutorial->setupAndStartTutorial();
    ASSERT_NE(tutorial->getCurrentTutorialSequence(), nullptr);
    int ended = 0;
    countPosts(kTutorialEnded, &ended);
    post("EVENT_T_DONE");
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(testHost.count("start"), 2u);
}

TEST_F(TutorialTest, RequiredPetsAreMatchedAgainstThePetTeam) {
    PetBox* box = PetBox::getInstance();
    box->addPetToPetBoxById(900);  // red
    box->addPetToTeam(0);
    ASSERT_EQ(box->getTypeInTeam(PetTypeRed).getPetID(), 900);
    struct Case {
        int slot;
        std::vector<std::string> ids;
        bool created;
    };
    // With pet 900 in slot 0, "*" accepts whatever pet is there and a list needs just one match,
    // so {"899", "900"} passes and {"901"} fails. Slot 4, where this test puts no pet, fails even
    // "*".
    for (const Case& c : {Case{0, {"*"}, true}, Case{0, {"899", "900"}, true}, Case{0, {"901"}, false},
                          Case{4, {"*"}, false}}) {
        TutorialConfig config = makeConfig({makeStep("EVENT_T_A", kText)});
        config.hasRequiredPets = true;
        config.requiredPets[static_cast<size_t>(c.slot)] = c.ids;
        // The tutorial joins no scene here, so the RefPtr holds it while the result is checked.
        engine::RefPtr<Tutorial> tutorial(Tutorial::create(config));
        EXPECT_EQ(static_cast<bool>(tutorial), c.created) << "slot " << c.slot << " " << c.ids.front();
    }
    TutorialConfig unchecked = makeConfig({makeStep("EVENT_T_A", kText)});
    unchecked.requiredPets[4] = {"912"};
    EXPECT_NE(Tutorial::create(unchecked), nullptr) << "without the flag the lists are not checked";
}

TEST_F(TutorialTest, ADefinitionWithoutStepsStaysIdle) {
    Tutorial* tutorial = host(makeConfig({}));
    ASSERT_NE(tutorial, nullptr);
    EXPECT_FALSE(tutorial->hasNext());
    EXPECT_FALSE(tutorial->isEnded());
    EXPECT_FALSE(tutorial->isLastSeqStartEventGameStageObjectiveReached());
    // Starting and ending are both called with no step to act on, and must leave the tutorial
    // without a view.
    tutorial->setupAndStartTutorial();
    tutorial->onTutorialTextSequenceEnd();
    EXPECT_EQ(tutorial->getCurrentTutorialSequence(), nullptr);

    // Only the last step's start event decides the answer; the first step here starts on an
    // unrelated one.
    engine::RefPtr<Tutorial> objective(Tutorial::create(
        makeConfig({makeStep("EVENT_T_A", kText), makeStep("EVENT_GAME_STAGE_OBJECTIVE_REACHED", kText)})));
    EXPECT_TRUE(objective->isLastSeqStartEventGameStageObjectiveReached());
}

TEST_F(TutorialTest, LeavingTheSceneDropsEveryListener) {
    // The reference keeps the tutorial alive after its scene is gone, so the listeners must be
    // dropped by leaving the scene and not by destruction.
    engine::RefPtr<Tutorial> tutorial(host(makeConfig({makeStep("EVENT_T_A", "EVENT_T_B")})));
    ASSERT_TRUE(tutorial);
    step();
    EXPECT_EQ(testHost.calls, (std::vector<std::string>{"loaded"}));
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    // The scene switch is carried out by the frame loop, so the events are posted only after it
    // has run.
    runFrames(2);
    post("EVENT_T_A");
    post("EVENT_T_B");
    EXPECT_EQ(testHost.calls, (std::vector<std::string>{"loaded"}));
    EXPECT_FALSE(dispatcher()->hasEventListener("EVENT_T_A"));
    EXPECT_FALSE(dispatcher()->hasEventListener("EVENT_T_B"));
}

TEST_F(TutorialTest, AStartHeardAgainWhileTheStepShowsAddsNoSecondView) {
    Tutorial* tutorial = host(makeConfig({makeStep("EVENT_T_A", kText)}));
    ASSERT_NE(tutorial, nullptr);
    post("EVENT_T_A");
    post("EVENT_T_A");
    EXPECT_EQ(views(tutorial), 1u);
    EXPECT_EQ(testHost.count("start"), 1u);
}

TEST_F(TutorialTest, ATouchOnAClosingViewDoesNotEndTheStepAfterIt) {
    Tutorial* tutorial = host(makeConfig({makeStep("EVENT_T_A", "EVENT_T_B"), makeStep(kChained, kText)}));
    ASSERT_NE(tutorial, nullptr);
    post("EVENT_T_A");
    finishPage();
    post("EVENT_T_B");  // ends the first step before any touch; the second one shows at once
    ASSERT_NE(tutorial->getCurrentTutorialSequence(), nullptr);
    // The second step is already current, yet this touch counts for neither view: "valid" stays at
    // 0, and the single "end" is the one caused by EVENT_T_B.
    tap();  // the first view is still closing
    EXPECT_EQ(tutorial->getSeqIdx(), 1);
    ASSERT_NE(tutorial->getCurrentTutorialSequence(), nullptr);
    EXPECT_EQ(testHost.count("valid"), 0u);
    EXPECT_EQ(testHost.count("end"), 1u);
    // Once the second page is complete, a new touch ends it as usual, which shows that the earlier
    // one left the step intact.
    finishPage();
    tap();
    EXPECT_EQ(testHost.count("end"), 2u);
    EXPECT_FALSE(tutorial->hasNext());
}

}  // namespace
