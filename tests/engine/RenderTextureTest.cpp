/*
 * Checks render textures, shader programs and program states through return values, getters and
 * the calls kept by Recorder rather than through pixels. trace() flattens the calls of one
 * facility into a single string, so a test can compare the whole sequence, order included. The
 * shader test instead picks calls by operation name and reads their arguments by index. Ids are
 * read from the objects at run time, so the expected strings do not depend on how ids are handed
 * out.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Recorder.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/ShaderProgram.h"
#include "engine/scene/Sprite.h"
#include "testing/EngineTest.h"
#include "testing/LogCapture.h"

using engine::BlendFunc;
using engine::Director;
using engine::ProgramState;
using engine::Recorder;
using engine::RenderTexture;
using engine::ShaderProgram;
using engine::Size;

namespace {

class RenderTextureTest : public engine::testing::EngineTest {
protected:
    RenderTextureTest() {
        // The shader test names its files relative to this root, for example shaders/Blur.fsh.
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(GF_FIXTURES_DIR "/engine");
    }

    // "op arg arg ...;" for every call of the facility.
    static std::string trace(const std::string& facility) {
        std::string out;
        for (const auto& call : Recorder::get().calls(facility)) {
            out += call.op;
            // Each argument brings its own leading space and the semicolon closes the call, so
            // creating a 64 by 32 texture with id 7 reads "create 7 64 32;".
            for (const auto& arg : call.args)
                out += " " + arg.asString();
            out += ";";
        }
        return out;
    }
};

}  // namespace

TEST_F(RenderTextureTest, ItsSpriteHasTheSizeAskedForFlippedInY) {
    // With two pixels per point, 100 points of width must give a texture 200 pixels wide, while
    // the sprite's content size stays in points.
    Director::getInstance()->setContentScaleFactor(2);
    RenderTexture* rt = RenderTexture::create(100, 50);
    ASSERT_NE(rt, nullptr);
    engine::Sprite* sprite = rt->getSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(100, 50));
    EXPECT_TRUE(sprite->isFlippedY());
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_TRUE(sprite->getTexture()->isPlaceholder());
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 200);
    EXPECT_EQ(sprite->getParent(), nullptr);
    // A zero width yields null rather than an empty texture.
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
}

TEST_F(RenderTextureTest, RecordsTheVisitedNodesAndTheirBlendFunctionsBetweenBeginAndEnd) {
    RenderTexture* rt = RenderTexture::create(64, 32);
    auto* card = engine::Node::create();
    card->setName("card");
    auto* hole = engine::Sprite::create();
    hole->setName("hole");
    // These factors are the OpenGL values 0 and 771, which end the hole's visit record after a 1.
    // The plain card node has no blend function, so its record stops at a 0 in that place.
    hole->setBlendFunc({BlendFunc::ZERO, BlendFunc::ONE_MINUS_SRC_ALPHA});
    card->addChild(hole);
    auto* hidden = engine::Sprite::create();
    hidden->setName("hidden");
    hidden->setVisible(false);
    card->addChild(hidden);

    card->visit();  // outside begin/end: nothing
    rt->beginWithClear(0, 0, 0, 0.5f);
    EXPECT_TRUE(rt->isRecording());
    card->visit();
    rt->end();
    // Capturing starts after the matching end(), so the message must come from the second,
    // unmatched one, which adds no record to the trace.
    engine::testing::LogCapture logs;
    rt->end();
    EXPECT_TRUE(logs.contains("was not begun"));
    const std::string id = std::to_string(rt->getId());
    EXPECT_EQ(trace("renderTexture"), "create " + id + " 64 32;beginWithClear " + id + " 0 0 0 0.5;visit " +
                                          id + " card 0;visit " + id + " hole 1 0 771;end " + id + ";");
}

TEST_F(RenderTextureTest, NestedRenderTexturesRecordIntoTheInnermost) {
    RenderTexture* outer = RenderTexture::create(10, 10);
    RenderTexture* inner = RenderTexture::create(10, 10);
    auto* node = engine::Node::create();
    node->setName("n");
    // Open textures behave like a stack: the first visit goes to inner, and once inner ends the
    // second goes to outer without a new begin().
    outer->begin();
    inner->begin();
    node->visit();
    inner->end();
    node->visit();
    outer->end();
    const std::string o = std::to_string(outer->getId());
    const std::string n = std::to_string(inner->getId());
    EXPECT_EQ(trace("renderTexture"), "create " + o + " 10 10;create " + n + " 10 10;begin " + o + ";begin " +
                                          n + ";visit " + n + " n 0;end " + n + ";visit " + o + " n 0;end " +
                                          o + ";");
}

TEST_F(RenderTextureTest, ShaderStandInsRecordSourcesFilesAndUniforms) {
    engine::testing::LogCapture logs;
    // A missing file gives null, yet the attempt is still recorded and counted further down.
    EXPECT_EQ(ShaderProgram::createWithFiles("shaders/pass.vsh", "shaders/none.fsh"), nullptr);
    EXPECT_TRUE(logs.contains("shaders/none.fsh"));
    ShaderProgram* blur = ShaderProgram::createWithFiles("shaders/pass.vsh", "shaders/Blur.fsh");
    ASSERT_NE(blur, nullptr);
    EXPECT_EQ(blur->getFragmentFile(), "shaders/Blur.fsh");
    EXPECT_NE(blur->getFragmentSource().find("blurRadius"), std::string::npos);
    const std::string& vertex =
        ShaderProgram::standardVertexSource(ShaderProgram::StandardVertex::PositionTextureColorNoMvp);
    EXPECT_FALSE(vertex.empty());
    ShaderProgram* fromSources = ShaderProgram::createWithSources(vertex, "void main() {}");
    ASSERT_NE(fromSources, nullptr);
    EXPECT_EQ(fromSources->getVertexFile(), "");

    EXPECT_EQ(ProgramState::create(nullptr), nullptr);
    ProgramState* state = ProgramState::create(blur);
    ASSERT_NE(state, nullptr);
    state->setUniformVec2("resolution", engine::Vec2(320, 480));
    state->setUniformFloat("blurRadius", 4);
    state->setUniformInt("sampleNum", 8);
    EXPECT_EQ(state->getUniformVec2("resolution"), engine::Vec2(320, 480));
    EXPECT_EQ(state->getUniformFloat("blurRadius"), 4);
    EXPECT_EQ(state->getUniformInt("sampleNum"), 8);
    EXPECT_EQ(state->getUniformInt("blurRadius", -1), -1);  // set as another kind

    auto* background = engine::Sprite::create();
    background->setName("background");
    background->setProgramState(state);
    EXPECT_EQ(background->getProgramState(), state);

    const auto uniforms = Recorder::get().calls("shader", "setUniformFloat");
    // Three uniforms were set, but the filter goes by operation name, so just the float setter
    // counts. Argument 1 is the uniform's name and argument 2 its value.
    ASSERT_EQ(uniforms.size(), 1u);
    EXPECT_EQ(uniforms[0].args[1].asString(), "blurRadius");
    EXPECT_EQ(uniforms[0].args[2].asFloat(), 4);
    const auto files = Recorder::get().calls("shader", "createWithFiles");
    // Both attempts appear in call order. Argument 2 tells the outcome: false for the missing
    // fragment file, true for blur.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_FALSE(files[0].args[2].asBool());
    EXPECT_TRUE(files[1].args[2].asBool());
    const auto assigned = Recorder::get().calls("shader", "setProgramState");
    ASSERT_EQ(assigned.size(), 1u);
    EXPECT_EQ(assigned[0].args[0].asString(), "background");
    EXPECT_EQ(assigned[0].args[1].asInt(), static_cast<int>(state->getId()));
}
