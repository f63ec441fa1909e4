/*
 * Runs a shake action, a background blur and a colour mask without looking at pixels. The shake is
 * stepped frame by frame and judged by the positions its target passes through. The blur and the
 * mask are judged by the render texture calls in the Recorder: which textures were created, what
 * they were cleared to and which nodes were drawn into them. Those records build up until cleared,
 * so the tests clear them before the call under test and then take the texture ids in order of
 * creation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/base/Random.h"
#include "engine/base/Recorder.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/ProgramState.h"
#include "engine/scene/ShaderProgram.h"
#include "engine/scene/Sprite.h"
#include "testing/LogCapture.h"
#include "ui/BackgroundBlur.h"
#include "ui/Shake.h"
#include "ui/SpriteMask.h"

using engine::Node;
using engine::Recorder;
using engine::RefPtr;
using engine::Size;
using engine::Vec2;

namespace {

class EffectsTest : public UiFixture {
protected:
    // Names of the nodes each render texture drew, by texture id.
    static std::vector<std::string> visited(unsigned textureId) {
        std::vector<std::string> out;
        for (const auto& call : Recorder::get().calls("renderTexture", "visit")) {
            if (call.args[0].asUnsignedInt() == textureId)
                out.push_back(call.args[1].asString());
        }
        return out;
    }
    // Ids in creation order since the last clear, so index 0 is the first texture an effect made
    // and index 1 the second. The other two helpers take these ids.
    static std::vector<unsigned> createdTextures() {
        std::vector<unsigned> out;
        for (const auto& call : Recorder::get().calls("renderTexture", "create"))
            out.push_back(call.args[0].asUnsignedInt());
        return out;
    }
    // Red, green, blue and alpha of the first clear of that texture. A texture that was never
    // cleared gives an empty list, which fails a comparison.
    static std::vector<float> clearColour(unsigned textureId) {
        for (const auto& call : Recorder::get().calls("renderTexture", "beginWithClear")) {
            if (call.args[0].asUnsignedInt() == textureId)
                return {call.args[1].asFloat(), call.args[2].asFloat(), call.args[3].asFloat(),
                        call.args[4].asFloat()};
        }
        return {};
    }
};

struct ShakeRun {
    int moves = 0;  // steps after which the target stood somewhere new, away from its start
    bool onlyX = true;
    bool withinBound = true;
    bool lastOffsetNonZero = false;
    Vec2 end;
};

// Runs a one second shake over sixty steps and sums up the path. The step comes in as a function
// because stepping belongs to the fixture, which this free function can't reach. strengthX and
// dampening must repeat what the shake was created with, as the bound is worked out from them.
ShakeRun runShake(Node* target, Shake* shake, float strengthX, bool dampening,
                  const std::function<void()>& step) {
    const Vec2 start = target->getPosition();
    target->runAction(shake);
    ShakeRun run;
    Vec2 previous = start;
    for (int k = 1; k <= 60; ++k) {
        step();
        const Vec2 p = target->getPosition();
        if (p.y != start.y)
            run.onlyX = false;
        // A frame counts as a move when the target is somewhere new and not at its start. Frames
        // in which the shake holds its place add nothing, and neither does the final return. A
        // shake that moves on each frame therefore scores 59 in 60 steps.
        if (p != previous && p != start) {
            ++run.moves;
            // Bounded by the strength at the moment of the move.
            const float t = std::min(1.0f, k / 60.0f);
            // With dampening the limit shrinks in a straight line: a strength of 14 allows 7 at
            // step 30 and about 0.23 at step 59. Without it the limit stays at 14. The small
            // margin in the comparison absorbs float rounding.
            const float bound = dampening ? strengthX * (1 - t) : strengthX;
            if (std::fabs(p.x - start.x) > bound + 1e-3f)
                run.withinBound = false;
        }
        // Step 59 is the last one before the shake ends and puts the target back, so it shows
        // whether the movement lasted to the end.
        if (k == 59)
            run.lastOffsetNonZero = p.x != start.x;
        previous = p;
    }
    run.end = target->getPosition();
    return run;
}

}  // namespace

TEST_F(EffectsTest, ShakeMovesWithinItsStrengthAndReturnsToItsStart) {
    // The count is the number of moves spread over the duration, and 0 stands for a move on each
    // frame. The last number is what runShake() should count: 21 and 7 as given, 59 for the two
    // cases with 0.
    const struct {
        const char* name;
        bool dampening;
        unsigned short count;
        int moves;
    } cases[] = {
        {"landmark unlock", true, 21, 21},
        {"every frame", true, 0, 59},
        {"every frame, no dampening", false, 0, 59},
        {"seven, no dampening", false, 7, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeding inside the loop gives each case the same random numbers, whatever ran before it.
        engine::Random::seed(1234);
        Node* target = Node::create();
        target->setPosition(100, 200);
        scene->addChild(target);
        const ShakeRun run = runShake(target, Shake::create(1, Vec2(14, 0), c.dampening, c.count), 14,
                                      c.dampening, [this] { step(); });
        EXPECT_EQ(run.moves, c.moves);
        EXPECT_TRUE(run.onlyX);
        EXPECT_TRUE(run.withinBound);
        EXPECT_EQ(run.end, Vec2(100, 200));
        EXPECT_EQ(target->getNumberOfRunningActions(), 0u);
        if (!c.dampening && c.count == 0) {
            EXPECT_TRUE(run.lastOffsetNonZero);
        }
        target->removeFromParent();
    }
}

TEST_F(EffectsTest, ShakeStoppedEarlyRestoresTheStartAndClonesKeepTheCount) {
    Node* target = Node::create();
    target->setPosition(30, 40);
    scene->addChild(target);
    Shake* shake = Shake::create(1, Vec2(5, 5), false, static_cast<unsigned short>(7));
    target->runAction(shake);
    // Ten of about sixty frames, so the shake is still running and the target is off its start
    // when the action is stopped. Stopping must restore the position just as running to the end
    // does.
    runFrames(10);
    EXPECT_NE(target->getPosition(), Vec2(30, 40));
    target->stopAction(shake);
    EXPECT_EQ(target->getPosition(), Vec2(30, 40));

    // The clone moves exactly as often as a fresh shake of seven.
    engine::Random::seed(99);
    // The original is held but never run itself. Its clone does the shaking, so a count of 7 can
    // have come from nowhere but the copy.
    RefPtr<Shake> original(Shake::create(1, Vec2(5, 0), false, static_cast<unsigned short>(7)));
    const ShakeRun cloned = runShake(target, original->clone(), 5, false, [this] { step(); });
    EXPECT_EQ(cloned.moves, 7);
    EXPECT_EQ(original->getDuration(), 1.0f);
}

TEST_F(EffectsTest, BlurCapturesTheSceneAndDrawsOnceIntoAPlainSprite) {
    Node* hero = Node::create();
    hero->setName("hero");
    scene->addChild(hero);
    Recorder::get().clear();

    BackgroundBlur* blur = BackgroundBlur::create(10, 7);
    ASSERT_NE(blur, nullptr);
    ASSERT_EQ(createdTextures().size(), 1u);
    // The id is kept now because getBlurredSprite() creates a second texture further down.
    const unsigned capture = createdTextures()[0];
    const auto created = Recorder::get().calls("renderTexture", "create");
    EXPECT_EQ(created[0].args[1].asInt(), 320);
    EXPECT_EQ(created[0].args[2].asInt(), 480);
    EXPECT_EQ(clearColour(capture), (std::vector<float>{0, 0, 0, 1}));
    const std::vector<std::string> drawn = visited(capture);
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "hero"), drawn.end());

    EXPECT_EQ(blur->getPosition(), Vec2(160, 240));
    EXPECT_TRUE(blur->isFlippedY());
    EXPECT_EQ(blur->getContentSize(), Size(320, 480));
    engine::ProgramState* state = blur->getProgramState();
    ASSERT_NE(state, nullptr);
    EXPECT_NE(state->getProgram()->getFragmentSource().find("uniform float blurRadius;"), std::string::npos);
    // The shader gets the texture's size in pixels, whereas the content size checked above is in
    // points.
    EXPECT_EQ(state->getUniformVec2("resolution"),
              Vec2(static_cast<float>(blur->getTexture()->getPixelsWide()),
                   static_cast<float>(blur->getTexture()->getPixelsHigh())));
    EXPECT_EQ(state->getUniformFloat("blurRadius"), 10.0f);
    EXPECT_EQ(state->getUniformFloat("sampleNum"), 7.0f);

    // Named after the capture was taken, so that the second texture's record can be matched to
    // this sprite and to nothing else.
    blur->setName("blur");
    engine::Sprite* plain = blur->getBlurredSprite();
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(createdTextures().size(), 2u);
    EXPECT_EQ(clearColour(createdTextures()[1]), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(visited(createdTextures()[1]), (std::vector<std::string>{"blur"}));
    EXPECT_EQ(plain->getContentSize(), Size(320, 480));
    EXPECT_TRUE(plain->isFlippedY());
    // The blur is already drawn into the second texture. A sprite without a program just shows the
    // result, so the shader's cost isn't paid again on each frame. It also comes without a parent,
    // leaving the caller to add it.
    EXPECT_EQ(plain->getProgramState(), nullptr);
    EXPECT_EQ(plain->getParent(), nullptr);
}

TEST_F(EffectsTest, BlurRebuildsItsShaderWithTheRendererAndLeavesWithTheSprite) {
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    RefPtr<BackgroundBlur> blur(BackgroundBlur::create(4, 3));
    ASSERT_TRUE(blur);
    // Holding the old state keeps its address in use. Were it freed, the new state could land on
    // the same address and the pointer comparison below would fail for no good reason.
    RefPtr<engine::ProgramState> before(blur->getProgramState());
    ASSERT_TRUE(before);

    dispatcher->dispatchCustomEvent(engine::EventDispatcher::RENDERER_RECREATED);
    engine::ProgramState* after = blur->getProgramState();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before.get());
    EXPECT_EQ(after->getUniformFloat("blurRadius"), 4.0f);
    EXPECT_EQ(after->getUniformFloat("sampleNum"), 3.0f);

    EXPECT_TRUE(dispatcher->hasEventListener(engine::EventDispatcher::RENDERER_RECREATED));
    // Gives up the test's own reference. The sprite goes with the step that follows, and its
    // listener must go too, or the last dispatch would call into a destroyed object.
    blur.reset();
    step();  // the deferred release of create()
    EXPECT_FALSE(dispatcher->hasEventListener(engine::EventDispatcher::RENDERER_RECREATED));
    dispatcher->dispatchCustomEvent(engine::EventDispatcher::RENDERER_RECREATED);

    engine::testing::LogCapture log;
    EXPECT_EQ(BackgroundBlur::createWithTexture(nullptr, 1, 1), nullptr);
}

TEST_F(EffectsTest, SpriteMaskColoursARectangleAndASilhouette) {
    Recorder::get().clear();
    engine::Sprite* band = SpriteMask::spriteWithColor(engine::Color3B(255, 0, 51), 50, 20);
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->getContentSize(), Size(50, 20));
    ASSERT_EQ(createdTextures().size(), 1u);
    // A plain rectangle needs one texture and no drawing: clearing it to the colour is enough. The
    // 51 of the blue channel becomes 51 / 255 = 0.2, and alpha is full.
    const std::vector<float> colour = clearColour(createdTextures()[0]);
    ASSERT_EQ(colour.size(), 4u);
    EXPECT_FLOAT_EQ(colour[2], 0.2f);
    EXPECT_EQ(colour[3], 1.0f);

    Recorder::get().clear();
    engine::Sprite* gem = engine::Sprite::create();
    gem->setTextureRect(engine::Rect(0, 0, 30, 40));
    gem->setName("gem");
    gem->setPosition(200, 300);
    scene->addChild(gem);
    engine::Sprite* flash = SpriteMask::spriteWithMasksWithColor(engine::Color3B::WHITE, gem);
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->getContentSize(), Size(30, 40));
    EXPECT_TRUE(flash->isFlippedY());
    // The gem is a live node of the scene and is drawn into a texture on the way, so its place
    // must be the same afterwards.
    EXPECT_EQ(gem->getPosition(), Vec2(200, 300));

    const std::vector<unsigned> ids = createdTextures();
    // The first texture holds the gem on a transparent ground, the second is filled with the
    // colour. The first is then laid over the second as a mask.
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(visited(ids[0]), (std::vector<std::string>{"gem"}));
    EXPECT_EQ(clearColour(ids[0]), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(clearColour(ids[1]), (std::vector<float>{1, 1, 1, 1}));
    // The picture goes into the colour with the blend (zero, source alpha).
    bool masked = false;
    for (const auto& call : Recorder::get().calls("renderTexture", "visit")) {
        // Entries with five arguments carry the blend factors in the last two. With 0 for the
        // source and 770 for the target, the colour is multiplied by the picture's alpha: white
        // stays where the gem is opaque, halves at alpha 0.5 and vanishes outside it. If several
        // entries match, the last one decides.
        if (call.args[0].asUnsignedInt() == ids[1] && call.args.size() == 5)
            masked = call.args[3].asUnsignedInt() == 0 && call.args[4].asUnsignedInt() == 770;
    }
    EXPECT_TRUE(masked);

    engine::testing::LogCapture log;
    EXPECT_EQ(SpriteMask::spriteWithMasksWithColor(engine::Color3B::WHITE, "missing.png"), nullptr);
    // The cast picks the overload that takes a sprite, the call before it having covered the one
    // that takes a file name. Both must answer bad input with null.
    EXPECT_EQ(
        SpriteMask::spriteWithMasksWithColor(engine::Color3B::WHITE, static_cast<engine::Sprite*>(nullptr)),
        nullptr);
    EXPECT_NE(SpriteMask::spriteWithMasksWithColor(engine::Color3B::WHITE,
                                                   GF_FIXTURES_DIR "/engine/pictures/photo.png"),
              nullptr);
}
