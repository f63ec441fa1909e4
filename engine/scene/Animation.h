#pragma once
#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

// Frames shown one after another for delayPerUnit seconds each, `loops` times. Without frames it is
// valid and lasts 0 s. Played by the Animate action.
class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops = 1);
    bool init() { return true; }
    bool init(const Vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops);

    // Null frames are skipped with a log line.
    void addSpriteFrame(SpriteFrame* frame);
    const Vector<SpriteFrame*>& getFrames() const { return frames_; }

    void setDelayPerUnit(float delay) { delayPerUnit_ = delay < 0 ? 0 : delay; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    // Whether Animate puts the sprite's original frame back when it stops.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

    // frames × delay × loops.
    float getDuration() const;
    Animation* clone() const;

private:
    Vector<SpriteFrame*> frames_;
    float delayPerUnit_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

}  // namespace engine
