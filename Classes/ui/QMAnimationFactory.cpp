/*
 * Turns a name pattern and an index range into an animation of sprite frames from the shared
 * cache. createAnimation() has frameName() write the name for an index, looks it up and collects
 * what is found. The frames must be cached before the call, because a name that is not found is
 * dropped without a log line.
 */
#include "ui/QMAnimationFactory.h"

#include <cstdio>
#include <cstdlib>

#include "engine/base/Vector.h"
#include "engine/scene/Animation.h"
#include "engine/scene/SpriteFrameCache.h"

QMAnimationFactory* QMAnimationFactory::Instance() {
    static QMAnimationFactory* instance = new QMAnimationFactory();
    return instance;
}

// The format comes from the caller, so it is never handed to printf: only one integer conversion is
// filled in here, by hand.
std::string QMAnimationFactory::frameName(const std::string& format, int index) {
    std::string out;
    bool filled = false;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        size_t j = i + 1;
        const bool leftAlign = j < format.size() && format[j] == '-';
        if (leftAlign)
            ++j;
        const bool zeroPad = !leftAlign && j < format.size() && format[j] == '0';
        int width = 0;
        // The 0 of "%02d" is read here as a digit too and leaves the width at 2. Stopping once the
        // width reaches 32 caps it at 319, so a long run of digits cannot overflow.
        while (j < format.size() && format[j] >= '0' && format[j] <= '9' && width < 32)
            width = width * 10 + (format[j++] - '0');
        // A second conversion stays as text: "%d_%d" with index 3 gives "3_%d".
        if (filled || j >= format.size() || (format[j] != 'd' && format[j] != 'i')) {
            out += format[i];  // not a conversion we fill: kept as written
            continue;
        }
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", std::abs(index));
        std::string number(digits);
        const std::string sign = index < 0 ? "-" : "";
        // Compared before subtracting, because an unsigned difference would wrap instead of going
        // below zero.
        const size_t pad = static_cast<size_t>(width) > number.size() + sign.size()
                               ? static_cast<size_t>(width) - number.size() - sign.size()
                               : 0;
        // The sign counts towards the width and goes before padding zeros: -5 gives "-005" for
        // "%04d".
        if (leftAlign)
            out += sign + number + std::string(pad, ' ');
        else if (zeroPad)
            out += sign + std::string(pad, '0') + number;
        else
            out += std::string(pad, ' ') + sign + number;
        filled = true;
        i = j;
    }
    return out;
}

engine::Animation* QMAnimationFactory::createAnimation(const std::string& format, unsigned short count,
                                                       short start) {
    engine::Vector<engine::SpriteFrame*> frames;
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // int, so start + count cannot overflow the 16-bit arguments.
    const int first = start;
    // Exclusive: start 3 and count 2 give 3 and 4, and count 0 gives an empty frame list.
    const int end = first + static_cast<int>(count);
    for (int i = first; i < end; ++i) {
        if (engine::SpriteFrame* frame = cache->findSpriteFrame(frameName(format, i)))
            frames.pushBack(frame);
    }
    return engine::Animation::createWithSpriteFrames(frames, 0.0f, 1);
}
