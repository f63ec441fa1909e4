#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// Which design dimension is kept exactly; the other follows the frame's aspect ratio.
enum class ResolutionPolicy { FIXED_WIDTH, FIXED_HEIGHT };

struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

// The window: a frame in pixels and a design resolution in points. Headless there is no surface;
// the view records what it is told (facility "glview") and computes the window size.
class GLView : public Ref {
public:
    // A frame of 640 × 960 pixels.
    static GLView* create(const std::string& title);
    // Null (and a log line) for a frame that is not positive.
    static GLView* createWithFrameSize(const std::string& title, const Size& frameSize);

    // Called before any view exists.
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();
    // Back to the default attributes, without recording (tests).
    static void resetGLContextAttrs();

    const std::string& getViewName() const { return title_; }

    // Pixels. A size that is not positive is refused with a log line.
    const Size& getFrameSize() const { return frameSize_; }
    void setFrameSize(const Size& frameSize);

    // Until it is set, the design resolution is the frame size under FIXED_WIDTH. Sizes that are not
    // positive are refused with a log line.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }

    // The window in design points: FIXED_WIDTH keeps the design width, FIXED_HEIGHT the height.
    Size getWinSize() const;
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }

    // A frame pixel (origin top left) in design points (origin bottom left), for touch input.
    Vec2 convertFramePointToDesign(const Vec2& framePixelsTopLeft) const;

    bool init(const std::string& title, const Size& frameSize);

protected:
    GLView() = default;
    template <class T, class... A>
    friend T* makeRef(A&&... args);

private:
    std::string title_;
    Size frameSize_;
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::FIXED_WIDTH;
};

}  // namespace engine
