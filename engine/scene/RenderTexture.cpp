/*
 * Records what would be drawn into an off-screen texture. Between begin and end a texture sits in
 * g_active, and the last one begun receives the visits. VisitScope::enter records a node with its
 * nesting depth and returns the target, which must be handed to leave so that the depth comes back
 * down. Ended or destroyed textures drop out of the list, so an outer one becomes the target
 * again.
 */
#include "engine/scene/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Recorder.h"
#include "engine/director/Director.h"
#include "engine/scene/BlendProtocol.h"

namespace engine {

namespace {
unsigned g_nextId = 1;
// Raw pointers in order of begin, not retained; the destructor has to take a texture out or
// active() could return a dangling one.
std::vector<RenderTexture*> g_active;

void record(const char* op, ValueVector args) {
    Recorder::get().record("renderTexture", op, std::move(args));
}
}  // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    return makeRef<RenderTexture>(width, height);
}

bool RenderTexture::init(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("RenderTexture::create: bad size %d x %d", width, height);
        return false;
    }
    width_ = width;
    height_ = height;
    id_ = g_nextId++;
    const float scale = Director::getInstance()->getContentScaleFactor();
    // The texture is sized in pixels and the sprite's rect in points: width 100 at scale 2 gives a
    // 200-pixel texture behind a 100-wide sprite.
    RefPtr<Texture> texture(Texture::create("renderTexture#" + std::to_string(id_),
                                            static_cast<int>(std::lround(width * scale)),
                                            static_cast<int>(std::lround(height * scale)), true));
    sprite_ = Sprite::createWithTexture(texture.get(),
                                        Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
    sprite_->setFlippedY(true);
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    record("create", {Value(id_), Value(width), Value(height)});
    return true;
}

RenderTexture::~RenderTexture() {
    g_active.erase(std::remove(g_active.begin(), g_active.end(), this), g_active.end());
    noteActive();
}

void RenderTexture::noteActive() {
    activeCount_ = g_active.size();
}

void RenderTexture::startRecording(const char* op, ValueVector args) {
    // A second begin is refused, so the list holds a texture once at most and the running depth is
    // not reset.
    if (recording_) {
        log("RenderTexture::%s: render texture %u is already between begin and end", op, id_);
        return;
    }
    recording_ = true;
    depth_ = 0;
    g_active.push_back(this);
    noteActive();
    record(op, std::move(args));
}

void RenderTexture::begin() {
    startRecording("begin", {Value(id_)});
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    clearColor_ = Color4F(r, g, b, a);
    startRecording("beginWithClear", {Value(id_), Value(r), Value(g), Value(b), Value(a)});
}

void RenderTexture::clear(float r, float g, float b, float a) {
    clearColor_ = Color4F(r, g, b, a);
    record("clear", {Value(id_), Value(r), Value(g), Value(b), Value(a)});
}

void RenderTexture::end() {
    if (!recording_) {
        log("RenderTexture::end: render texture %u was not begun", id_);
        return;
    }
    recording_ = false;
    // Erased by value, not popped, since textures may end in a different order from the one they
    // began in.
    g_active.erase(std::remove(g_active.begin(), g_active.end(), this), g_active.end());
    noteActive();
    record("end", {Value(id_)});
}

RenderTexture* RenderTexture::active() {
    return g_active.empty() ? nullptr : g_active.back();
}

RenderTexture* RenderTexture::VisitScope::enter(const Node* node) {
    RenderTexture* target = active();
    // The target does not record itself; null means there is nothing for leave to undo.
    if (!target || !node || node == target)
        return nullptr;
    // The depth is read before the increment: the first node gets 0, one visited inside it 1, and
    // a sibling visited after leave 0 again.
    ValueVector args{Value(target->id_), Value(node->getName()), Value(target->depth_)};
    if (const auto* blend = dynamic_cast<const BlendProtocol*>(node)) {
        args.emplace_back(blend->getBlendFunc().src);
        args.emplace_back(blend->getBlendFunc().dst);
    }
    record("visit", std::move(args));
    ++target->depth_;
    return target;
}

void RenderTexture::VisitScope::leave(RenderTexture* target) {
    // The target may have ended (or gone) inside the visit; only a live one is touched.
    if (std::find(g_active.begin(), g_active.end(), target) != g_active.end())
        --target->depth_;
}

}  // namespace engine
