/*
 * Renders the running scene into an off-screen texture, shows that texture through a blur program,
 * and can bake the result into an ordinary sprite. create() passes the capture to
 * createWithTexture(), whose init stores the blur settings before the sprite set-up, because that
 * set-up ends in initGLProgram(), which reads them as uniforms. A custom listener rebuilds the
 * program after the renderer is recreated. Its callback holds a raw this, so the destructor has to
 * take it off the dispatcher.
 */
#include "ui/BackgroundBlur.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Create.h"
#include "engine/scene/ProgramState.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ShaderProgram.h"

namespace {

constexpr const char* kBlurShader = "Shaders/Blur.fsh";

// Rounds to the nearest whole pixel: 479.9996 becomes 480, where a plain cast would give 479.
int pixels(float points) {
    return static_cast<int>(std::lround(points));
}

}  // namespace

engine::Sprite* getFullScreenCaptureSprite() {
    engine::Director* director = engine::Director::getInstance();
    const engine::Size win = director->getWinSize();
    engine::RenderTexture* target = engine::RenderTexture::create(pixels(win.width), pixels(win.height));
    if (target == nullptr)
        return nullptr;
    // Everything visited before end() lands in the texture. With no running scene nothing is drawn
    // and the result is a plain black picture, not null.
    target->beginWithClear(0, 0, 0, 1);
    if (engine::Scene* scene = director->getRunningScene())
        scene->visit();
    target->end();
    return target->getSprite();
}

BackgroundBlur* BackgroundBlur::create(float blurRadius, float sampleCount) {
    engine::Sprite* capture = getFullScreenCaptureSprite();
    if (capture == nullptr)
        return nullptr;
    return createWithTexture(capture->getTexture(), blurRadius, sampleCount);
}

BackgroundBlur* BackgroundBlur::createWithTexture(engine::Texture* texture, float blurRadius,
                                                  float sampleCount) {
    return engine::detail::createWith<BackgroundBlur>(
        [&](BackgroundBlur& blur) { return blur.initWithTexture(texture, blurRadius, sampleCount); });
}

BackgroundBlur::~BackgroundBlur() {
    if (rendererListener_) {
        if (engine::Director* director = engine::Director::getInstanceIfExists())
            director->getEventDispatcher()->removeEventListener(rendererListener_.get());
    }
}

bool BackgroundBlur::initWithTexture(engine::Texture* texture, float blurRadius, float sampleCount) {
    if (texture == nullptr) {
        engine::logLine("BackgroundBlur::initWithTexture() Error: no texture");
        return false;
    }
    // Both values must be stored before the overload below runs, since it reaches initGLProgram(),
    // which copies them into the uniforms.
    blurRadius_ = blurRadius;
    sampleCount_ = sampleCount;
    const engine::Size size = texture->getContentSize();
    if (!initWithTexture(texture, engine::Rect(0, 0, size.width, size.height), false))
        return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    setPosition(win.width / 2, win.height / 2);
    setFlippedY(true);
    return true;
}

bool BackgroundBlur::initWithTexture(engine::Texture* texture, const engine::Rect& rect, bool rotated) {
    if (!Sprite::initWithTexture(texture, rect, rotated))
        return false;
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // A repeated init replaces the listener instead of adding a second one that would rebuild the
    // program twice.
    dispatcher->removeEventListener(rendererListener_.get());
    // The GL context was lost and rebuilt: the old program is gone with it.
    rendererListener_ = dispatcher->addCustomEventListener(
        engine::EventDispatcher::RENDERER_RECREATED,
        [this](engine::CustomEvent*) {
            // Cleared first because initGLProgram() can return early without setting a state,
            // which would leave the sprite tied to the lost program.
            setProgramState(nullptr);
            initGLProgram();
        },
        1, this);
    initGLProgram();
    return true;
}

// Failure here is not passed on: the early returns leave the sprite without the blur program,
// while init still succeeds and the capture is shown unblurred.
void BackgroundBlur::initGLProgram() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string source = files->getStringFromFile(files->fullPathForFilename(kBlurShader));
    if (source.empty()) {
        engine::log("BackgroundBlur::initGLProgram() Error: %s is missing or empty; no blur", kBlurShader);
        return;
    }
    engine::ShaderProgram* program = engine::ShaderProgram::createWithSources(
        engine::ShaderProgram::standardVertexSource(
            engine::ShaderProgram::StandardVertex::PositionTextureColorNoMvp),
        source);
    engine::ProgramState* state = engine::ProgramState::create(program);
    if (state == nullptr)
        return;
    engine::Texture* texture = getTexture();
    // The shader gets the texture's size in pixels, not its content size.
    state->setUniformVec2("resolution", engine::Vec2(static_cast<float>(texture->getPixelsWide()),
                                                     static_cast<float>(texture->getPixelsHigh())));
    state->setUniformFloat("blurRadius", blurRadius_);
    state->setUniformFloat("sampleNum", sampleCount_);
    setProgramState(state);
}

engine::Sprite* BackgroundBlur::getBlurredSprite() {
    const engine::Size size = getContentSize();
    engine::RenderTexture* target = engine::RenderTexture::create(pixels(size.width), pixels(size.height));
    if (target == nullptr)
        return nullptr;
    target->beginWithClear(0, 0, 0, 0);
    // The sprite is drawn at its own position, the window centre set by init, so this expects a
    // content size matching the window's.
    visit();
    target->end();
    // The copy shares the baked picture but not the blur program. The second render texture is
    // stored upside down as well, so the copy needs a flip of its own.
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(target->getSprite()->getSpriteFrame());
    if (sprite != nullptr)
        sprite->setFlippedY(true);
    return sprite;
}
