#pragma once
#include <string>

#include "board/GridItem.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/base/RefPtr.h"

// Coloured ice laid over a gem by an enemy; it breaks like a brick with its colour's animation.
class Ice : public GridItem {
public:
    // colour: "red", "orange", "yellow", "green", "blue" or "purple". Null when the frame
    // "ice<colour>.png" is missing.
    static Ice* createForColor(const std::string& colour);
    bool initForColor(const std::string& colour);

    std::string getSpriteFrameName() const override { return "ice" + colour_ + ".png"; }
    engine::Vec2 getItemPositionOffset() override;
    // Lets go of the call-back first.
    void removeFromParentAndCleanup(bool cleanup) override;

    virtual void breakIce(float delay);
    // Retained; a second call replaces the first.
    virtual void setCallback(engine::CallFunc* callback);
    // Runs the call-back, if any, and releases it; then leaves the parent with clean-up.
    virtual void afterBreak();

    const std::string& getIceColor() const { return colour_; }
    engine::CallFunc* getCallback() const { return callback_.get(); }

private:
    engine::RefPtr<engine::CallFunc> callback_;
    std::string colour_;
};
