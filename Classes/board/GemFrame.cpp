/*
 * Makes one fire gem on first use, stores its cell offset and lets the gem go, so later callers
 * read a kept value; when no gem can be made, measured_ stays false and the next offset request
 * tries again.
 */
#include "board/GemFrame.h"

#include <memory>

#include "board/ColorGem.h"
#include "engine/base/Log.h"

namespace {

std::unique_ptr<GemFrame>& instance() {
    static std::unique_ptr<GemFrame> frame;
    return frame;
}

}  // namespace

GemFrame* GemFrame::getInstance() {
    if (!instance())
        instance().reset(new GemFrame());
    return instance().get();
}

void GemFrame::resetInstance() {
    instance().reset();
}

GemFrame::GemFrame() {
    measure();
}

void GemFrame::measure() {
    engine::RefPtr<FireGem> gem(FireGem::create());
    if (!gem) {
        engine::logLine("GemFrame: no fire gem to measure; the offset stays (0, 0)");
        return;
    }
    offset_ = gem->getItemPositionOffset();
    measured_ = true;
}

const engine::Vec2& GemFrame::getItemPositionOffset() {
    if (!measured_)
        measure();
    return offset_;
}
