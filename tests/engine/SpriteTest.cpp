/*
 * Exercises the path from atlas files through the shared frame cache to sprites, and then the
 * nodes that build on sprites or fill an area with colour. Tests load an atlas from the fixture
 * folder, fetch frames by name and compare sizes, pointers and log lines. Failures are expected to
 * show up as null or false, usually with a log line, and not as exceptions. Blend changes are
 * checked through the engine's call recorder as well as through the getters.
 */
#include <gtest/gtest.h>

#include "engine/base/Recorder.h"
#include "engine/director/Director.h"
#include "engine/scene/Assets.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/GradientLayer.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/ProgressSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "testing/EngineTest.h"
#include "testing/LogCapture.h"

using engine::BlendFunc;
using engine::Color3B;
using engine::Color4B;
using engine::Director;
using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::Vec2;

namespace {

class SpriteTest : public engine::testing::EngineTest {
protected:
    // With a scale factor of 2, sizes in points are half the pixel sizes in the picture files. The
    // expected rects and content sizes below depend on this, while getPixelsWide and getPixelsHigh
    // stay in pixels.
    SpriteTest() {
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(GF_FIXTURES_DIR "/engine");
        Director::getInstance()->setContentScaleFactor(2);
    }
    SpriteFrameCache* frames() { return SpriteFrameCache::getInstance(); }
};

}  // namespace

// ------------------------------------------------------------------ atlases

TEST_F(SpriteTest, AtlasFramesAreInPointsWithTheirOriginalSize) {
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("atlases/atlas_a.plist"));
    SpriteFrame* red = frames()->getSpriteFrameByName("gem_red.png");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->getRect(), Rect(0, 0, 8, 8));
    EXPECT_EQ(red->getOriginalSize(), Size(8, 8));
    EXPECT_FALSE(red->isRotated());
    EXPECT_EQ(red->getName(), "gem_red.png");
    ASSERT_NE(red->getTexture(), nullptr);
    EXPECT_FALSE(red->getTexture()->isPlaceholder());
    EXPECT_EQ(red->getTexture()->getPixelsWide(), 64);

    // This frame is stored smaller than its original picture: 8 by 6 in the atlas against 10 by 9
    // before trimming. The offset and original size are kept beside the rect, and a sprite made
    // from the frame takes the 10 by 9 size.
    SpriteFrame* blue = frames()->getSpriteFrameByName("gem_blue.png");
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->getRect(), Rect(8, 0, 8, 6));
    EXPECT_EQ(blue->getOriginalSize(), Size(10, 9));
    EXPECT_EQ(blue->getOffset(), Vec2(1, -2));
    EXPECT_TRUE(frames()->getSpriteFrameByName("shared.png")->isRotated());
}

TEST_F(SpriteTest, FirstDefinitionOfAFrameNameWinsAndLoadingIsIdempotent) {
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("atlases/atlas_a.plist"));
    // Holding a reference keeps the first frame alive, so the pointer comparisons below cannot
    // match a different frame that was given the same address.
    engine::RefPtr<SpriteFrame> shared(frames()->getSpriteFrameByName("shared.png"));
    // Capturing starts after the first atlas is loaded, so a line naming the frame must come from
    // the second load, where the name is a duplicate.
    engine::testing::LogCapture logs;
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("atlases/atlas_b.plist"));
    EXPECT_TRUE(logs.contains("shared.png"));
    EXPECT_EQ(frames()->getSpriteFrameByName("shared.png"), shared.get());
    EXPECT_EQ(shared->getRect(), Rect(16, 0, 16, 16));

    // The count is taken with both atlases loaded. Loading the first one again must neither add
    // entries nor replace the frame that is already held.
    const size_t count = frames()->getSpriteFrameCount();
    EXPECT_TRUE(frames()->addSpriteFramesWithFile("atlases/atlas_a.plist"));
    EXPECT_EQ(frames()->getSpriteFrameCount(), count);
    EXPECT_EQ(frames()->getSpriteFrameByName("shared.png"), shared.get());

    // Removing a file drops only what it defined.
    frames()->removeSpriteFramesFromFile("atlases/atlas_b.plist");
    EXPECT_FALSE(frames()->isSpriteFramesWithFileLoaded("atlases/atlas_b.plist"));
    EXPECT_EQ(frames()->findSpriteFrame("bolt_01.png"), nullptr);
    EXPECT_EQ(frames()->findSpriteFrame("shared.png"), shared.get());
}

TEST_F(SpriteTest, AnAbsentAtlasPictureGivesAPlaceholderCoveringEveryRect) {
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("atlases/atlas_b.plist"));
    SpriteFrame* bolt = frames()->getSpriteFrameByName("bolt_03.png");
    ASSERT_NE(bolt, nullptr);
    ASSERT_NE(bolt->getTexture(), nullptr);
    EXPECT_TRUE(bolt->getTexture()->isPlaceholder());
    // The placeholder's size is in pixels and must reach the far edge of the atlas's frames, since
    // there is no picture to take a size from.
    EXPECT_EQ(bolt->getTexture()->getPixelsWide(), 48);
    EXPECT_EQ(bolt->getTexture()->getPixelsHigh(), 64);
    EXPECT_EQ(frames()->getSpriteFrameByName("bolt_01.png")->getTexture(), bolt->getTexture());
}

TEST_F(SpriteTest, AFrameReachingPastTheIntRangeIsSkippedAndThePlaceholderCoversTheRest) {
    const std::string atlas = writablePath() + "far.plist";
    // Builds one frame entry. The position is passed as text so that it can hold numbers too large
    // for an int, while width and height are ordinary ints.
    const auto frame = [](const char* name, const char* x, const char* y, int w, int h) {
        return std::string("<key>") + name + "</key><dict><key>x</key><integer>" + x +
               "</integer><key>y</key><integer>" + y + "</integer><key>w</key><integer>" + std::to_string(w) +
               "</integer><key>h</key><integer>" + std::to_string(h) + "</integer></dict>";
    };
    // The first x is the largest 32-bit int, so adding the width of 32 goes past the range; the
    // second y does not fit in 32 bits at all. Only the last frame is usable.
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(
        "<plist><dict><key>frames</key><dict>" + frame("far_x.png", "2147483647", "0", 32, 8) +
            frame("far_y.png", "0", "6666666604", 8, 3) + frame("near.png", "0", "0", 16, 12) +
            "</dict></dict></plist>",
        atlas));
    engine::testing::LogCapture logs;
    ASSERT_TRUE(frames()->addSpriteFramesWithFile(atlas));
    EXPECT_EQ(frames()->findSpriteFrame("far_x.png"), nullptr);
    EXPECT_EQ(frames()->findSpriteFrame("far_y.png"), nullptr);
    EXPECT_TRUE(logs.contains("far_x.png"));
    SpriteFrame* near = frames()->findSpriteFrame("near.png");
    ASSERT_NE(near, nullptr);
    // The size comes from the remaining frame alone: 0 + 16 wide and 0 + 12 high. A skipped frame
    // that still counted would make the placeholder far larger.
    EXPECT_EQ(near->getTexture()->getPixelsWide(), 16);
    EXPECT_EQ(near->getTexture()->getPixelsHigh(), 12);
}

TEST_F(SpriteTest, BrokenAtlasesAndMissingFramesGiveNullWithALogLine) {
    engine::testing::LogCapture logs;
    EXPECT_FALSE(frames()->addSpriteFramesWithFile("atlases/none.plist"));
    EXPECT_TRUE(logs.contains("atlases/none.plist"));
    EXPECT_FALSE(frames()->addSpriteFramesWithFile("atlases/no_frames.plist"));
    // A refused atlas must not be marked as loaded.
    EXPECT_FALSE(frames()->isSpriteFramesWithFileLoaded("atlases/no_frames.plist"));
    // Earlier lines are dropped so that the next check can only be met by the failed frame lookup.
    logs.clear();
    EXPECT_EQ(frames()->getSpriteFrameByName("nothing.png"), nullptr);
    EXPECT_TRUE(logs.contains("nothing.png"));
}

TEST_F(SpriteTest, PlaceholderPolicyMakesUpFramesUntilARealOneArrives) {
    // Under this policy an unknown name yields a 32 by 32 frame, and asking again returns the same
    // one. A made-up frame does not count as a first definition: loading an atlas that has the
    // name replaces it, whereas a frame from another atlas would have stayed.
    engine::Assets::setMissingAssetPolicy(engine::Assets::Placeholder);
    SpriteFrame* madeUp = frames()->getSpriteFrameByName("gem_red.png");
    ASSERT_NE(madeUp, nullptr);
    EXPECT_EQ(madeUp->getOriginalSize(), Size(32, 32));
    EXPECT_EQ(frames()->getSpriteFrameByName("gem_red.png"), madeUp);
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("atlases/atlas_a.plist"));
    EXPECT_NE(frames()->getSpriteFrameByName("gem_red.png"), madeUp);
    EXPECT_EQ(frames()->getSpriteFrameByName("gem_red.png")->getOriginalSize(), Size(8, 8));
}

// ------------------------------------------------------------------ sprites

TEST_F(SpriteTest, FactoriesGiveTheirSizesOrNull) {
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("atlases/atlas_a.plist"));
    engine::testing::LogCapture logs;

    // A sprite with no picture is valid, unlike one whose picture cannot be found. It has zero
    // size and borrows the cache's white texture, yet reports itself as untextured.
    Sprite* plain = Sprite::create();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getContentSize(), Size::ZERO);
    EXPECT_FALSE(plain->isTextured());
    EXPECT_EQ(plain->getTexture(), Director::getInstance()->getTextureCache()->getWhiteTexture());
    EXPECT_EQ(plain->getAnchorPoint(), Vec2(0.5f, 0.5f));

    Sprite* picture = Sprite::create("pictures/photo.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getContentSize(), Size(20, 10));
    EXPECT_NE(picture->getSpriteFrame(), nullptr);

    Sprite* framed = Sprite::createWithSpriteFrameName("gem_blue.png");
    ASSERT_NE(framed, nullptr);
    EXPECT_EQ(framed->getContentSize(), Size(10, 9));
    EXPECT_EQ(framed->getSpriteFrame(), frames()->findSpriteFrame("gem_blue.png"));

    // The rect is in points and sets the content size; without a rect the sprite covers the whole
    // texture.
    Sprite* fromTexture = Sprite::createWithTexture(picture->getTexture(), Rect(2, 2, 5, 4));
    ASSERT_NE(fromTexture, nullptr);
    EXPECT_EQ(fromTexture->getContentSize(), Size(5, 4));
    EXPECT_EQ(Sprite::createWithTexture(picture->getTexture())->getContentSize(), Size(20, 10));

    // The first file does not exist and the second exists but is not a PNG; both give null, as do
    // an unknown frame name and a null frame.
    EXPECT_EQ(Sprite::create("pictures/none.png"), nullptr);
    EXPECT_EQ(Sprite::create("pictures/text.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("none.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_TRUE(logs.contains("none.png"));
}

TEST_F(SpriteTest, SetSpriteFrameKeepsTheCurrentFrameWhenTheNewOneIsMissing) {
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("atlases/atlas_a.plist"));
    Sprite* s = Sprite::createWithSpriteFrameName("gem_red.png");
    ASSERT_NE(s, nullptr);
    engine::RefPtr<SpriteFrame> blue(frames()->getSpriteFrameByName("gem_blue.png"));
    s->setSpriteFrame(blue.get());
    EXPECT_EQ(s->getSpriteFrame(), blue.get());
    EXPECT_GT(blue->getReferenceCount(), 2u);  // the cache, this test and the sprite
    EXPECT_EQ(s->getContentSize(), Size(10, 9));

    engine::testing::LogCapture logs;
    // A failed lookup by name and a null pointer both leave the blue frame in place, and each logs
    // once, hence the count of 2. The cast picks the overload that takes a frame.
    s->setSpriteFrame("missing.png");
    s->setSpriteFrame(static_cast<SpriteFrame*>(nullptr));
    EXPECT_EQ(s->getSpriteFrame(), blue.get());
    EXPECT_EQ(logs.count("current one stays"), 2u);
    s->setSpriteFrame("gem_red.png");
    EXPECT_TRUE(s->isFrameDisplayed(frames()->findSpriteFrame("gem_red.png")));
}

TEST_F(SpriteTest, TextureRectOnAnUntexturedSpriteIsAPlainWhiteSquare) {
    Sprite* square = Sprite::create();
    // On a sprite without a picture the rect only sets the size. The white texture stays and no
    // frame appears, so setColor decides the visible colour.
    square->setTextureRect(Rect(0, 0, 35, 38));
    square->setColor(Color3B(10, 20, 30));
    EXPECT_EQ(square->getContentSize(), Size(35, 38));
    EXPECT_EQ(square->getTexture(), Director::getInstance()->getTextureCache()->getWhiteTexture());
    EXPECT_EQ(square->getSpriteFrame(), nullptr);
    EXPECT_EQ(square->getColor(), Color3B(10, 20, 30));
}

TEST_F(SpriteTest, FlipsChangeNeitherTransformNorChildrenAndBlendChangesAreRecorded) {
    Sprite* s = Sprite::create("pictures/photo.png");
    ASSERT_NE(s, nullptr);
    s->setPosition(100, 50);
    Sprite* child = Sprite::create();
    s->addChild(child);
    // The box is taken before the flips to compare against afterwards. Flipping affects how the
    // picture is drawn, so neither the box nor the child's own flags may change.
    const Rect box = s->getBoundingBox();
    s->setFlippedX(true);
    s->setFlippedY(true);
    EXPECT_TRUE(s->isFlippedX());
    EXPECT_TRUE(s->isFlippedY());
    EXPECT_EQ(s->getBoundingBox(), box);
    EXPECT_FALSE(child->isFlippedX());

    // The recorder identifies the sprite by its name, so the name has to be set before the blend
    // call.
    s->setName("silhouette");
    s->setBlendFunc({BlendFunc::ZERO, BlendFunc::SRC_ALPHA});
    EXPECT_EQ(s->getBlendFunc(), (BlendFunc{BlendFunc::ZERO, BlendFunc::SRC_ALPHA}));
    // The recorded arguments are the node name, the source factor and the destination factor. ZERO
    // is recorded as 0 and SRC_ALPHA as 770, its OpenGL value.
    const auto calls = engine::Recorder::get().calls("sprite", "setBlendFunc");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[0].asString(), "silhouette");
    EXPECT_EQ(calls[0].args[1].asInt(), 0);
    EXPECT_EQ(calls[0].args[2].asInt(), 770);
}

// ------------------------------------------------------------------ sprite-like nodes

TEST_F(SpriteTest, NineSliceSpriteKeepsItsSizesAndSettings) {
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("atlases/atlas_a.plist"));
    EXPECT_EQ(engine::NineSliceSprite::createWithSpriteFrameName("none.png", Rect(1, 1, 2, 2)), nullptr);
    // The inset rect starts at 2 and spans 4 of the frame's 8 points, which leaves 2 on each side.
    auto* nine = engine::NineSliceSprite::createWithSpriteFrameName("gem_red.png", Rect(2, 2, 4, 4));
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->getContentSize(), Size(8, 8));
    EXPECT_EQ(nine->getCapInsets(), Rect(2, 2, 4, 4));
    // Stretching changes the content size only; the original size still reports the frame's 8 by
    // 8.
    nine->setPreferredSize(Size(120, 40));
    EXPECT_EQ(nine->getContentSize(), Size(120, 40));
    EXPECT_EQ(nine->getOriginalSize(), Size(8, 8));
    nine->setBlendFunc({BlendFunc::ZERO, BlendFunc::ONE_MINUS_SRC_ALPHA});
    EXPECT_EQ(nine->getBlendFunc().dst, BlendFunc::ONE_MINUS_SRC_ALPHA);
    // Blend changes on this node are recorded under the same "sprite" category as those of
    // ordinary sprites.
    EXPECT_EQ(engine::Recorder::get().count("sprite", "setBlendFunc"), 1u);
}

TEST_F(SpriteTest, ProgressSpriteClampsItsPercentageAndTintsItsSprite) {
    EXPECT_EQ(engine::ProgressSprite::create(nullptr), nullptr);
    Sprite* bar = Sprite::create("pictures/photo.png");
    auto* progress = engine::ProgressSprite::create(bar);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->getSprite(), bar);
    EXPECT_EQ(progress->getContentSize(), Size(20, 10));
    progress->setType(engine::ProgressSprite::BAR);
    progress->setMidpoint(Vec2(0, 0.5f));
    progress->setBarChangeRate(Vec2(1, 0));
    EXPECT_EQ(progress->getType(), engine::ProgressSprite::Type::BAR);
    // Values are clamped to the range 0 to 100: -5 becomes 0, 42.5 passes unchanged and 150
    // becomes 100. Only the first entry names std::pair, because the list's element type is
    // deduced from it.
    for (auto [in, out] : {std::pair{-5.0f, 0.0f}, {42.5f, 42.5f}, {150.0f, 100.0f}}) {
        progress->setPercentage(in);
        EXPECT_EQ(progress->getPercentage(), out) << in;
    }
    // Colour and opacity set on the progress node are handed on to the sprite it wraps, so they
    // are read back from that sprite.
    progress->setColor(Color3B(255, 0, 0));
    progress->setOpacity(128);
    EXPECT_EQ(bar->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(bar->getOpacity(), 128);
}

TEST_F(SpriteTest, ColourAndGradientLayersStoreTheirValues) {
    // The four-part colour is split: red, green and blue become the layer's colour, and the alpha
    // of 40 becomes its opacity. When no size is given, the layer takes the window size.
    auto* layer = engine::ColorLayer::create(Color4B(10, 20, 30, 40), 100, 60);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize(), Size(100, 60));
    EXPECT_EQ(layer->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(layer->getOpacity(), 40);
    EXPECT_EQ(engine::ColorLayer::create(Color4B::BLACK)->getContentSize(),
              Director::getInstance()->getWinSize());

    // Each end keeps its own opacity, taken from the alpha of its colour, and the direction starts
    // as (0, -1).
    auto* gradient = engine::GradientLayer::create(Color4B(255, 0, 0, 200), Color4B(0, 0, 255, 50));
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->getStartColor(), Color3B(255, 0, 0));
    EXPECT_EQ(gradient->getEndColor(), Color3B(0, 0, 255));
    EXPECT_EQ(gradient->getStartOpacity(), 200);
    EXPECT_EQ(gradient->getEndOpacity(), 50);
    EXPECT_EQ(gradient->getVector(), Vec2(0, -1));
    // Zero is a real opacity here and must be stored as given, not treated as unset. Changing the
    // size afterwards must leave both opacity and direction alone.
    gradient->setStartOpacity(0);
    gradient->setVector(Vec2(1, 0));
    gradient->setContentSize(Size(640, 20));
    EXPECT_EQ(gradient->getStartOpacity(), 0);
    EXPECT_EQ(gradient->getVector(), Vec2(1, 0));
    EXPECT_EQ(gradient->getContentSize(), Size(640, 20));
}
