/*
 * Builds a sprite whose picture set depends on the draw type, and plays its frame animations.
 * initWithDrawType stores the type, loads the matching sheets and shows a first frame; later
 * pictures are looked up by names that frameName and blinkFrame derive from the stored type.
 * setKingState turns an action into names through framesOf, the names into an animation, and runs
 * it once or for ever. bringBackKing plays frames backwards and then asks setKingState for
 * blinking.
 */
#include "shop/ZureDave.h"

#include "engine/actions/actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Create.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

// Pads to two digits: 7 gives "07" and 12 gives "12".
std::string twoDigits(unsigned short n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

}  // namespace

ZureDave* ZureDave::createWithDrawType(DrawItem::CostType type) {
    return engine::detail::createWith<ZureDave>(
        [type](ZureDave& mascot) { return mascot.initWithDrawType(type); });
}

bool ZureDave::initWithDrawType(DrawItem::CostType type) {
    drawType_ = type;
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    if (type == DrawItem::CostTypeBeans) {
        cache->addSpriteFramesWithFile("kingset3.plist");
    } else {
        cache->addSpriteFramesWithFile("kingset1.plist");
        cache->addSpriteFramesWithFile("kingset2.plist");
    }
    // The gem set opens on frame 00 and the bean set on frame 01, so the names are written out
    // instead of coming from frameName.
    engine::SpriteFrame* first =
        cache->getSpriteFrameByName(type == DrawItem::CostTypeBeans ? "robbean01.png" : "zuredave00.png");
    if (first == nullptr) {
        engine::logLine("ZureDave::initWithDrawType Error: no first frame");
        return false;
    }
    if (!initWithSpriteFrame(first))
        return false;
    // A frame 220 high gives y = 220 / 1.1 - 30 = 170.
    setPosition(160, getContentSize().height / 1.1f - 30);
    setName("zureDave");
    return true;
}

std::string ZureDave::frameName(unsigned short n) const {
    return std::string(drawType_ == DrawItem::CostTypeBeans ? "robbean" : "zuredave") + twoDigits(n) + ".png";
}

std::string ZureDave::blinkFrame() const {
    return drawType_ == DrawItem::CostTypeBeans ? "robbean01blink.png" : "zuredave01b.png";
}

std::vector<std::string> ZureDave::framesOf(Action s) const {
    std::vector<std::string> frames;
    switch (s) {
        case ActionBlinking:
            // Two blinks that begin and end on frame 1; five frames at 0.083 s take about 0.4 s.
            frames = {frameName(1), blinkFrame(), frameName(1), blinkFrame(), frameName(1)};
            break;
        case ActionDown:
            for (unsigned short n = 2; n <= 8; ++n)
                frames.push_back(frameName(n));
            break;
        case ActionDownBounce:
            for (unsigned short n : {9, 8, 6, 7, 8, 5})
                frames.push_back(frameName(n));
            break;
        case ActionRelease:
            for (unsigned short n = 10; n <= 14; ++n)
                frames.push_back(frameName(n));
            break;
        case ActionTouched:
            frames.push_back(frameName(2));
            break;
        default:
            break;
    }
    return frames;
}

engine::Animation* ZureDave::animation(const std::vector<std::string>& frames) const {
    engine::Vector<engine::SpriteFrame*> list;
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // A name that the cache does not know is skipped, so a missing picture shortens the animation
    // instead of adding a null frame.
    for (const std::string& name : frames) {
        if (engine::SpriteFrame* frame = cache->getSpriteFrameByName(name))
            list.pushBack(frame);
    }
    return engine::Animation::createWithSpriteFrames(list, kFrameSeconds);
}

void ZureDave::setKingState(Action s) {
    // Repeated calls with the current state must not restart a running loop.
    if (s == state_)
        return;
    // Recorded before the frames are built, so the state changes even for an action without
    // frames, such as ActionNone.
    state_ = s;
    stopAllActions();
    engine::Animation* frames = animation(framesOf(s));
    if (frames == nullptr)
        return;
    switch (s) {
        case ActionBlinking: {
            // Each place in the sequence needs an Animate of its own, since an action keeps its
            // own progress; the frames behind them are shared.
            auto blink = [frames] { return engine::Animate::create(frames); };
            runAction(engine::RepeatForever::create(engine::Sequence::create(
                blink(), engine::DelayTime::create(8), blink(), engine::DelayTime::create(12), blink(),
                engine::DelayTime::create(10))));
            break;
        }
        case ActionDownBounce:
            runAction(engine::RepeatForever::create(engine::Animate::create(frames)));
            break;
        default:
            runAction(engine::Animate::create(frames));
            break;
    }
}

void ZureDave::setAnimFrame(unsigned short n) {
    setSpriteFrame(frameName(n));
}

void ZureDave::bringBackKing(unsigned short n) {
    if (n < 2)
        return;
    stopAllActions();
    std::vector<std::string> frames;
    // n = 5 plays 5, 4, 3, 2. The check above ensures that the list has at least one name.
    for (unsigned short i = n; i >= 2; --i)
        frames.push_back(frameName(i));
    runAction(engine::Sequence::create(engine::Animate::create(animation(frames)),
                                       engine::CallFunc::create([this] { setKingState(ActionBlinking); })));
}
