#pragma once
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

class LevelNamePopupDelegate;

// The stage-name banner: the name slides through a dark strip for 1.8 s, then the delegate is told
// and the banner removes itself.
class LevelNamePopup : public engine::Node {
public:
    static constexpr float kDuration = 1.8f;

    static LevelNamePopup* create(const std::string& name);
    bool init(const std::string& name);
    using engine::Node::init;

    void setDelegate(LevelNamePopupDelegate* delegate) { delegate_ = delegate; }
    void show();

    // Null once the banner has run.
    engine::Label* getNameLabel() const { return label_.get(); }
    engine::Sprite* getStrip() const { return strip_.get(); }

private:
    void done();

    // Held: the label removes itself and may finish a frame before the strip's end calls done().
    engine::RefPtr<engine::Sprite> strip_;
    engine::RefPtr<engine::Label> label_;
    LevelNamePopupDelegate* delegate_ = nullptr;
};
