#pragma once
#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Sprite.h"

// A capture of the running scene drawn through the blur shader ("Shaders/Blur.fsh", uniforms
// "resolution", "blurRadius" and "sampleNum"). Callers draw it once into a plain sprite with
// getBlurredSprite() and show that, so the shader runs once per use.
class BackgroundBlur : public engine::Sprite {
public:
    // Captures the running scene (getFullScreenCaptureSprite) and blurs that.
    static BackgroundBlur* create(float blurRadius, float sampleCount);
    // Centred in the window and flipped vertically (render textures are stored upside down).
    static BackgroundBlur* createWithTexture(engine::Texture* texture, float blurRadius, float sampleCount);
    ~BackgroundBlur() override;

    bool initWithTexture(engine::Texture* texture, float blurRadius, float sampleCount);
    // The sprite's own set-up, then the shader, rebuilt whenever the renderer is recreated.
    bool initWithTexture(engine::Texture* texture, const engine::Rect& rect, bool rotated);

    // A new plain sprite of this one drawn once through the shader, upright.
    engine::Sprite* getBlurredSprite();

    float getBlurRadius() const { return blurRadius_; }
    float getSampleCount() const { return sampleCount_; }

private:
    void initGLProgram();

    float blurRadius_ = 0;
    float sampleCount_ = 0;
    engine::RefPtr<engine::CustomListener> rendererListener_;
};

// The running scene drawn once into a window-sized render texture cleared to opaque black; the
// texture's sprite (alive until the end of the frame unless retained).
engine::Sprite* getFullScreenCaptureSprite();
