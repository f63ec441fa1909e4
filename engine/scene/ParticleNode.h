#pragma once
#include <string>

#include "engine/scene/BlendProtocol.h"
#include "engine/scene/Node.h"

namespace engine {

// Recording stand-in of a particle system (content size 0): it keeps only the file's optional
// "duration" (-1, the default, means endless). A finite duration ends the system after that much
// running time; only then, and only with auto-remove set, does the node remove itself. Records
// ("particle": file first) create, setPositionType, setScale, setPosition, setDuration, stopSystem
// and resetSystem.
class ParticleNode : public Node, public BlendProtocol {
public:
    enum class PositionType { FREE, RELATIVE, GROUPED };
    static constexpr float DURATION_INFINITY = -1;

    // Null, with a log line, when the file is missing or is not a readable plist dict. Each file is
    // read and parsed once; later systems of it share what was read.
    static ParticleNode* create(const std::string& plistFile);
    // Forgets the files read (tests).
    static void purgeCache();
    using Node::init;  // the plain init() stays visible beside this one
    bool init(const std::string& plistFile);

    const std::string& getFile() const { return file_; }
    void setPositionType(PositionType type);
    PositionType getPositionType() const { return positionType_; }
    void setDuration(float duration);
    float getDuration() const { return duration_; }
    // Stops emitting; the node stays where it is.
    void stopSystem();
    // Starts again from zero running time.
    void resetSystem();
    bool isActive() const { return active_; }
    void setAutoRemoveOnFinish(bool autoRemove) { autoRemove_ = autoRemove; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    void setPosition(const Vec2& p) override;
    using Node::setPosition;
    void setScale(float s) override;
    using Node::setScale;
    void setBlendFunc(const BlendFunc& blend) override { blendFunc_ = blend; }
    const BlendFunc& getBlendFunc() const override { return blendFunc_; }

    void onEnter() override;
    void cleanup() override;
    void update(float dt) override;

private:
    std::string file_;
    PositionType positionType_ = PositionType::FREE;
    float duration_ = DURATION_INFINITY;
    double elapsed_ = 0;
    bool active_ = true;
    bool autoRemove_ = false;
    bool updating_ = false;
    BlendFunc blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
