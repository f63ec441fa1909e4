/*
 * Keeps a window's frame size in pixels and its design resolution in points, and converts between
 * the two. Setters check their input, store it and send it to the Recorder; getWinSize() and
 * convertFramePointToDesign() compute their results from the stored sizes at each call, so nothing
 * has to be refreshed after a change. The context attributes are one static set shared by all
 * views.
 */
#include "engine/platform/GLView.h"

#include "engine/base/Log.h"
#include "engine/base/Recorder.h"

namespace engine {

namespace {

GLContextAttrs& contextAttrs() {
    static GLContextAttrs attrs;
    return attrs;
}

// NaN fails both comparisons, so it is refused along with zero and negative sizes.
bool isPositive(float w, float h) {
    return w > 0 && h > 0;
}

const char* policyName(ResolutionPolicy policy) {
    return policy == ResolutionPolicy::FIXED_HEIGHT ? "FIXED_HEIGHT" : "FIXED_WIDTH";
}

}  // namespace

GLView* GLView::create(const std::string& title) {
    return createWithFrameSize(title, Size(640, 960));
}

GLView* GLView::createWithFrameSize(const std::string& title, const Size& frameSize) {
    return makeRef<GLView>(title, frameSize);
}

bool GLView::init(const std::string& title, const Size& frameSize) {
    if (!isPositive(frameSize.width, frameSize.height)) {
        log("GLView::create: frame size %gx%g is not positive", static_cast<double>(frameSize.width),
            static_cast<double>(frameSize.height));
        return false;
    }
    title_ = title;
    frameSize_ = frameSize;
    // With the design equal to the frame and the default FIXED_WIDTH, the scale is 1 and
    // getWinSize() returns the frame size.
    designSize_ = frameSize;
    Recorder::get().record("glview", "create",
                           {Value(title), Value(frameSize.width), Value(frameSize.height)});
    return true;
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) {
    contextAttrs() = attrs;
    Recorder::get().record("glview", "setGLContextAttrs",
                           {Value(attrs.redBits), Value(attrs.greenBits), Value(attrs.blueBits),
                            Value(attrs.alphaBits), Value(attrs.depthBits), Value(attrs.stencilBits)});
}

GLContextAttrs GLView::getGLContextAttrs() {
    return contextAttrs();
}

void GLView::resetGLContextAttrs() {
    contextAttrs() = GLContextAttrs();
}

void GLView::setFrameSize(const Size& frameSize) {
    if (!isPositive(frameSize.width, frameSize.height)) {
        log("GLView::setFrameSize: frame size %gx%g is not positive", static_cast<double>(frameSize.width),
            static_cast<double>(frameSize.height));
        return;
    }
    // The design size stays as it was: a 640x960 view resized to 1280x960 has a 640x480 window.
    frameSize_ = frameSize;
    Recorder::get().record("glview", "setFrameSize", {Value(frameSize.width), Value(frameSize.height)});
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!isPositive(width, height)) {
        log("GLView::setDesignResolutionSize: %gx%g is not positive", static_cast<double>(width),
            static_cast<double>(height));
        return;
    }
    designSize_ = Size(width, height);
    policy_ = policy;
    Recorder::get().record("glview", "setDesignResolutionSize",
                           {Value(width), Value(height), Value(policyName(policy))});
}

// A frame of 1000x500 with a 480x320 design gives 480x240 under FIXED_WIDTH and 640x320 under
// FIXED_HEIGHT. Refusing sizes that are not positive keeps zero out of these divisions.
Size GLView::getWinSize() const {
    if (policy_ == ResolutionPolicy::FIXED_HEIGHT) {
        return Size(frameSize_.width * designSize_.height / frameSize_.height, designSize_.height);
    }
    return Size(designSize_.width, frameSize_.height * designSize_.width / frameSize_.width);
}

// Same frame and design under FIXED_WIDTH: pixel (250, 100) flips to (250, 400) and scales by
// 480/1000 to (120, 192).
Vec2 GLView::convertFramePointToDesign(const Vec2& p) const {
    // Flip in pixels first, then scale uniformly by the policy's factor.
    const Vec2 flipped(p.x, frameSize_.height - p.y);
    if (policy_ == ResolutionPolicy::FIXED_HEIGHT) {
        return Vec2(flipped.x * designSize_.height / frameSize_.height,
                    flipped.y * designSize_.height / frameSize_.height);
    }
    return Vec2(flipped.x * designSize_.width / frameSize_.width,
                flipped.y * designSize_.width / frameSize_.width);
}

}  // namespace engine
