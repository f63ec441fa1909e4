#pragma once
#include <string>

#include "ui/Popup.h"

// The starter pick's explanation: a thin popup without header or X whose blocking layout is hidden,
// so the touch that closes it reaches the draw scene.
class FreeZureDavePopup : public Popup {
public:
    static FreeZureDavePopup* create();
    bool init() override;

    std::string getBackgroundSpriteFrameName() override;
    void preloadSound() override {}
    engine::Label* setupPopupHeader() override { return nullptr; }
    engine::Label* setupPopupContent() override;
};
