#pragma once
#include <string>

namespace engine {
class Animation;
}

// Builds frame animations from the sprite frames already in the frame cache.
class QMAnimationFactory {
public:
    static QMAnimationFactory* Instance();

    // The cached frames named format % i for i = start ... start + count - 1, missing ones skipped;
    // delay 0 and one loop (the caller sets both). The format holds one integer conversion ("%d",
    // optionally with a flag and width such as "%02d"); "%%" is a percent sign.
    engine::Animation* createAnimation(const std::string& format, unsigned short count, short start);

    // The frame name for one index (see createAnimation).
    static std::string frameName(const std::string& format, int index);

private:
    QMAnimationFactory() = default;
};
