/*
 * Tests how GLView derives the window size and converts frame points from a frame size, a design
 * size and a resolution policy, and that refused sizes leave the view unchanged. The fixture holds
 * an autorelease pool, so the tests use the created views as plain pointers without releasing
 * them. The context attributes are static and are therefore reset after each test. The last tests
 * check the lifetime of the Application instance and the record left by Device::openURL.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Recorder.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/GLView.h"
#include "testing/LogCapture.h"

using engine::GLView;
using engine::Recorder;
using engine::ResolutionPolicy;
using engine::Size;
using engine::Value;
using engine::Vec2;

namespace {

class PlatformGLViewTest : public ::testing::Test {
protected:
    void SetUp() override { Recorder::get().clear(); }
    void TearDown() override { GLView::resetGLContextAttrs(); }

    engine::ScopedAutoreleasePool pool;
};

// The game's rule: fixed height only when the frame is relatively wider than 2:3.
ResolutionPolicy policyFor(const Size& frame) {
    // Cross-multiplying compares the ratios without a division. For 1536 x 2048 the products are
    // 737280 and 655360, so the height is fixed. A frame of exactly 2:3, such as 640 x 960, gives
    // equal products and takes FIXED_WIDTH.
    return frame.width * 480 > frame.height * 320 ? ResolutionPolicy::FIXED_HEIGHT
                                                  : ResolutionPolicy::FIXED_WIDTH;
}

}  // namespace

TEST_F(PlatformGLViewTest, WindowSizeFollowsThePolicy) {
    struct Case {
        Size frame;
        ResolutionPolicy policy;
        Size window;
    };
    // The fixed side keeps its design length and the other follows the frame. 1080 / 320 is a
    // scale of 3.375, so the height becomes 1920 / 3.375 = 568.889; at a fixed height of 480, 1536
    // x 2048 gives a width of 1536 * 480 / 2048 = 360.
    const Case cases[] = {
        {{320, 480}, ResolutionPolicy::FIXED_WIDTH, {320, 480}},
        {{640, 960}, ResolutionPolicy::FIXED_WIDTH, {320, 480}},
        {{1080, 1920}, ResolutionPolicy::FIXED_WIDTH, {320, 568.889f}},
        {{1536, 2048}, ResolutionPolicy::FIXED_HEIGHT, {360, 480}},
    };
    for (const auto& c : cases) {
        GLView* view = GLView::createWithFrameSize("Glimmerfin", c.frame);
        ASSERT_NE(view, nullptr);
        const ResolutionPolicy policy = policyFor(c.frame);
        EXPECT_EQ(policy, c.policy) << c.frame.width;
        view->setDesignResolutionSize(320, 480, policy);
        EXPECT_EQ(view->getResolutionPolicy(), c.policy);
        EXPECT_EQ(view->getDesignResolutionSize(), Size(320, 480));
        const Size win = view->getWinSize();
        // The expected 568.889 is rounded, so the sizes are compared with a tolerance.
        EXPECT_NEAR(win.width, c.window.width, 1e-3) << c.frame.width;
        EXPECT_NEAR(win.height, c.window.height, 1e-3) << c.frame.width;
        EXPECT_EQ(view->getVisibleSize(), win);
        EXPECT_EQ(view->getVisibleOrigin(), Vec2::ZERO);
    }
}

TEST_F(PlatformGLViewTest, FramePointsBecomeDesignPointsFromTheBottomLeft) {
    GLView* tall = GLView::createWithFrameSize("t", Size(640, 960));
    tall->setDesignResolutionSize(320, 480, ResolutionPolicy::FIXED_WIDTH);
    EXPECT_EQ(tall->convertFramePointToDesign(Vec2(0, 0)), Vec2(0, 480));
    EXPECT_EQ(tall->convertFramePointToDesign(Vec2(640, 960)), Vec2(320, 0));
    // Frame points count from the top, so y is flipped: at scale 2, 200 becomes 100 and then 480 -
    // 100 = 380.
    EXPECT_EQ(tall->convertFramePointToDesign(Vec2(100, 200)), Vec2(50, 380));

    GLView* wide = GLView::createWithFrameSize("w", Size(1536, 2048));
    wide->setDesignResolutionSize(320, 480, ResolutionPolicy::FIXED_HEIGHT);
    EXPECT_EQ(wide->convertFramePointToDesign(Vec2(768, 1024)), Vec2(180, 240));
    // The right edge maps to 360, beyond the design width of 320, because the window is wider than
    // the design here.
    EXPECT_EQ(wide->convertFramePointToDesign(Vec2(1536, 0)), Vec2(360, 480));
}

TEST_F(PlatformGLViewTest, RecordsWhatItIsToldAndRefusesEmptySizes) {
    GLView::setGLContextAttrs({8, 8, 8, 8, 24, 8});
    GLView* view = GLView::create("Glimmerfin");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getViewName(), "Glimmerfin");
    EXPECT_EQ(view->getFrameSize(), Size(640, 960));
    EXPECT_EQ(view->getWinSize(), Size(640, 960));  // no design resolution yet
    view->setFrameSize(Size(1080, 1920));
    view->setDesignResolutionSize(320, 480, ResolutionPolicy::FIXED_HEIGHT);

    const auto attrs = Recorder::get().calls("glview", "setGLContextAttrs");
    ASSERT_EQ(attrs.size(), 1u);
    EXPECT_EQ(attrs[0].args.size(), 6u);
    EXPECT_EQ(attrs[0].args[4], Value(24));
    EXPECT_EQ(GLView::getGLContextAttrs().stencilBits, 8);
    // The default frame given by create adds no record of its own; the single one comes from the
    // explicit call.
    ASSERT_EQ(Recorder::get().count("glview", "setFrameSize"), 1u);
    const auto design = Recorder::get().calls("glview", "setDesignResolutionSize");
    ASSERT_EQ(design.size(), 1u);
    EXPECT_EQ(design[0].args[2], Value("FIXED_HEIGHT"));

    engine::testing::LogCapture log;
    // A side of zero or less is refused with a log line, and the checks below confirm that the
    // earlier sizes and policy stay in force.
    EXPECT_EQ(GLView::createWithFrameSize("bad", Size(0, 960)), nullptr);
    view->setFrameSize(Size(-1, 10));
    view->setDesignResolutionSize(320, 0, ResolutionPolicy::FIXED_WIDTH);
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(view->getFrameSize(), Size(1080, 1920));
    EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::FIXED_HEIGHT);
    EXPECT_EQ(view->getDesignResolutionSize(), Size(320, 480));
}

namespace {
class TestApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};
}  // namespace

TEST(PlatformApplicationTest, TheLiveApplicationIsTheInstance) {
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    {
        // Construction registers the object as the instance, and leaving the inner block destroys
        // it and clears the instance again.
        TestApp app;
        EXPECT_EQ(engine::Application::getInstance(), &app);
    }
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
}

TEST(PlatformDeviceTest, OpenURLIsRecordedAndSucceeds) {
    // Cleared here because this test has no fixture to do it.
    Recorder::get().clear();
    EXPECT_TRUE(engine::Device::openURL("https://example.invalid/page"));
    const auto calls = Recorder::get().calls("url", "openURL");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, engine::ValueVector{Value("https://example.invalid/page")});
}
