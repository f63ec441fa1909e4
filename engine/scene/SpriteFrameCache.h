#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

// Sprite frames by name, loaded from atlas plists. The root dict of an atlas holds "texture" (the
// picture, resolved next to the plist first, then through the search paths; the plist's own name
// with ".png" when absent) and "frames": name → dict of "x", "y", "w", "h" (pixels) and the optional
// "rotated", "sourceW", "sourceH", "offsetX", "offsetY". Pixels are divided by the content scale
// factor. When the picture is absent the frames share a placeholder texture as large as the rects
// state.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Idempotent per file. A name already cached keeps its first definition, with a warning. False,
    // with a log line, when the file is missing or holds no "frames" dict.
    bool addSpriteFramesWithFile(const std::string& plist);
    // First definition wins here too.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    // Removes the frames this file defined.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();

    // Null, with a log line, when missing; under the placeholder asset policy a missing name gives a
    // made-up 32 × 32 point frame (the same one for the same name until a real one is added).
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    // The same lookup without the log line or the placeholder.
    SpriteFrame* findSpriteFrame(const std::string& name) const;
    size_t getSpriteFrameCount() const { return frames_.size(); }

    // Back to the first state (tests).
    void reset();

private:
    SpriteFrameCache() = default;
    std::string fileKey(const std::string& plist) const;

    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::map<std::string, RefPtr<SpriteFrame>> placeholders_;
    // Loaded file (resolved path) → the names it defined.
    std::map<std::string, std::vector<std::string>> files_;
};

}  // namespace engine
