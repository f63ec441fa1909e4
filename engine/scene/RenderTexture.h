#pragma once
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

// Recording stand-in of an off-screen picture: nothing is drawn. Between begin and end, every node
// visited is recorded with its name, its depth below the visit that started it and its blend
// function when it has one ("renderTexture", "visit": id, name, depth[, src, dst]). Ids count from 1.
class RenderTexture : public Node {
public:
    static RenderTexture* create(int width, int height);
    using Node::init;  // the plain init() stays visible beside this one
    bool init(int width, int height);
    ~RenderTexture() override;

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    void clear(float r, float g, float b, float a);
    bool isRecording() const { return recording_; }

    // A width × height sprite, flipped in Y, with a placeholder texture; not a child of this node.
    Sprite* getSprite() const { return sprite_.get(); }
    unsigned getId() const { return id_; }
    const Color4F& getClearColor() const { return clearColor_; }

    // The innermost render texture between begin and end; null when none.
    static RenderTexture* active();

    // Node::visit marks each visit with one of these; without a recording it costs a test.
    class VisitScope {
    public:
        explicit VisitScope(const Node* node) : target_(activeCount_ > 0 ? enter(node) : nullptr) {}
        ~VisitScope() {
            if (target_)
                leave(target_);
        }
        VisitScope(const VisitScope&) = delete;
        VisitScope& operator=(const VisitScope&) = delete;

    private:
        static RenderTexture* enter(const Node* node);
        static void leave(RenderTexture* target);
        RenderTexture* target_;
    };

private:
    static void noteActive();
    static inline size_t activeCount_ = 0;  // render textures between begin and end

    void startRecording(const char* op, ValueVector args);

    RefPtr<Sprite> sprite_;
    unsigned id_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool recording_ = false;
    int depth_ = 0;
    Color4F clearColor_{0, 0, 0, 0};
};

}  // namespace engine
