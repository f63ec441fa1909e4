#pragma once
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

// A sprite shown in part: a bar or a radial sweep. Its content size is the sprite's, and tinting it
// tints the sprite. Headless the percentage is only stored. Driven by the ProgressTo action.
class ProgressSprite : public Node {
public:
    enum class Type { RADIAL, BAR };
    static constexpr Type RADIAL = Type::RADIAL;
    static constexpr Type BAR = Type::BAR;

    // Null, with a log line, for a null sprite.
    static ProgressSprite* create(Sprite* sprite);
    ProgressSprite();
    using Node::init;  // the plain init() stays visible beside this one
    bool init(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }
    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    void setMidpoint(const Vec2& midpoint) { midpoint_ = midpoint; }
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& rate) { barChangeRate_ = rate; }
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }

    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }

    void setColor(const Color3B& color) override;
    void setOpacity(uint8_t opacity) override;

private:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::RADIAL;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
    bool reverse_ = false;
    float percentage_ = 0;
};

}  // namespace engine
