#pragma once
#include <string>

#include "board/Gem.h"
#include "data/PetType.h"
#include "engine/actions/Animate.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/SpriteFrame.h"

// A gem of one of the six colours; it can be highlighted, jailed and burnt. The normal and the
// highlighted frame are kept at hand until the scene starts to leave.
class ColorGem : public Gem {
public:
    // The sprite of the colour's frame; then both frames are kept.
    bool init() override;
    void onExitTransitionDidStart() override;

    virtual void setHighlighted(bool highlighted);
    // Jailing shows the jailed frame; freeing plays the colour's unjail animation first.
    virtual void setJailed(bool jailed);
    // Burning shows the burnt frame; freeing shows the normal frame again in the next frame.
    virtual void setBurnt(bool burnt);
    virtual std::string getHighlightedSpriteFrameName() const = 0;
    virtual std::string getJailedSpriteFrameName() const = 0;
    // Null when the colour's animation cannot be made.
    virtual engine::Animate* getUnjailAnimate() = 0;
    virtual std::string getBurntSpriteFrameName() const = 0;
    virtual void afterUnjail();
    virtual void afterUnburnt();

    engine::SpriteFrame* getNormalFrame() const { return normalFrame_.get(); }
    engine::SpriteFrame* getHighlightedFrame() const { return highlightedFrame_.get(); }

protected:
    static engine::Animate* unjailAnimateOf(PetType type);

private:
    // Shows a kept frame, or the named one when it is no longer kept.
    void showFrame(engine::SpriteFrame* kept, const std::string& name);

    engine::RefPtr<engine::SpriteFrame> highlightedFrame_;
    engine::RefPtr<engine::SpriteFrame> normalFrame_;
};

// Red, board gem id 2.
class FireGem : public ColorGem {
public:
    static FireGem* create() { return engine::makeRef<FireGem>(); }
    std::string getSpriteFrameName() const override { return "firegem.png"; }
    std::string getHighlightedSpriteFrameName() const override { return "firegem.png"; }
    std::string getJailedSpriteFrameName() const override { return "firejail.png"; }
    engine::Animate* getUnjailAnimate() override { return unjailAnimateOf(PetTypeRed); }
    std::string getBurntSpriteFrameName() const override { return "burnt_firegem.png"; }
};

// Orange, board gem id 1.
class EarthGem : public ColorGem {
public:
    static EarthGem* create() { return engine::makeRef<EarthGem>(); }
    std::string getSpriteFrameName() const override { return "earthgem.png"; }
    std::string getHighlightedSpriteFrameName() const override { return "earthgem.png"; }
    std::string getJailedSpriteFrameName() const override { return "earthjail.png"; }
    engine::Animate* getUnjailAnimate() override { return unjailAnimateOf(PetTypeOrange); }
    std::string getBurntSpriteFrameName() const override { return "burnt_earthgem.png"; }
};

// Yellow, board gem id 4.
class LightGem : public ColorGem {
public:
    static LightGem* create() { return engine::makeRef<LightGem>(); }
    std::string getSpriteFrameName() const override { return "lightgem.png"; }
    std::string getHighlightedSpriteFrameName() const override { return "lightgem.png"; }
    std::string getJailedSpriteFrameName() const override { return "lightjail.png"; }
    engine::Animate* getUnjailAnimate() override { return unjailAnimateOf(PetTypeYellow); }
    std::string getBurntSpriteFrameName() const override { return "burnt_lightgem.png"; }
};

// Green, board gem id 3.
class GrassGem : public ColorGem {
public:
    static GrassGem* create() { return engine::makeRef<GrassGem>(); }
    std::string getSpriteFrameName() const override { return "grassgem.png"; }
    std::string getHighlightedSpriteFrameName() const override { return "grassgem.png"; }
    std::string getJailedSpriteFrameName() const override { return "grassjail.png"; }
    engine::Animate* getUnjailAnimate() override { return unjailAnimateOf(PetTypeGreen); }
    std::string getBurntSpriteFrameName() const override { return "burnt_grassgem.png"; }
};

// Blue, board gem id 6.
class WaterGem : public ColorGem {
public:
    static WaterGem* create() { return engine::makeRef<WaterGem>(); }
    std::string getSpriteFrameName() const override { return "watergem.png"; }
    std::string getHighlightedSpriteFrameName() const override { return "watergem.png"; }
    std::string getJailedSpriteFrameName() const override { return "waterjail.png"; }
    engine::Animate* getUnjailAnimate() override { return unjailAnimateOf(PetTypeBlue); }
    std::string getBurntSpriteFrameName() const override { return "burnt_watergem.png"; }
};

// Purple, board gem id 5.
class MagicGem : public ColorGem {
public:
    static MagicGem* create() { return engine::makeRef<MagicGem>(); }
    std::string getSpriteFrameName() const override { return "magicgem.png"; }
    std::string getHighlightedSpriteFrameName() const override { return "magicgem.png"; }
    std::string getJailedSpriteFrameName() const override { return "magicjail.png"; }
    engine::Animate* getUnjailAnimate() override { return unjailAnimateOf(PetTypePurple); }
    std::string getBurntSpriteFrameName() const override { return "burnt_magicgem.png"; }
};
