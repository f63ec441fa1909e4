#pragma once
#include <cstdint>

#include "ui/Popup.h"

// The story text shown when the villain steals the glimmer and each time a pigment comes back; the
// text follows the glimmer status index. It has no button: a touch closes it, and its closing sends
// "EventGlimmerChangePopupClosed".
class GlimmerChangePopup : public Popup {
public:
    static constexpr const char* kClosedSignal = "EventGlimmerChangePopupClosed";

    static GlimmerChangePopup* create();

    // The English text for a glimmer status index; empty for an index that has none.
    static std::string textForGlimmerIndex(int32_t index);

    std::string getBackgroundSpriteFrameName() override { return "popupthin_base.png"; }
    void preloadSound() override {}
    // Content only: this popup has no header.
    void setupMsgBox() override;
    std::string getContentText() override;
    engine::Label* setupPopupContent() override;
    void afterClose() override;

    engine::Label* getContent() const { return content_; }

private:
    engine::Label* content_ = nullptr;  // a child
};
