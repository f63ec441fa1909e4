#pragma once
#include <string>

#include "board/GridItem.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/base/RefPtr.h"

// A snowball on a cell; it breaks like a brick.
class Snow : public GridItem {
public:
    static Snow* create() { return engine::makeRef<Snow>(); }

    std::string getSpriteFrameName() const override { return "snowball.png"; }
    engine::Vec2 getItemPositionOffset() override;
    // Lets go of the call-back first.
    void removeFromParentAndCleanup(bool cleanup) override;

    virtual void breakSnow(float delay);
    // Retained; a second call replaces the first.
    virtual void setCallback(engine::CallFunc* callback);
    // Runs the call-back, if any, and releases it; then leaves the parent with clean-up.
    virtual void afterBreak();

    engine::CallFunc* getCallback() const { return callback_.get(); }

private:
    engine::RefPtr<engine::CallFunc> callback_;
};
