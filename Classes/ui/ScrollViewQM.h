#pragma once
#include <memory>

#include "engine/ui/ScrollView.h"

class NodeList;

// The engine's scroll view with a NodeList as its content; its scroll position survives entering a
// scene again.
class ScrollViewQM : public engine::ui::ScrollView {
public:
    // Deleter RefReleaser; empty when the view cannot be set up.
    static std::shared_ptr<ScrollViewQM> Create();

    bool setUp() { return true; }
    // Anchors the list at (0, 0), makes it at least as large as the view (re-stacking it), sizes the
    // inner container to it and adds it as the content. Set the view's size first.
    void setInnerContent(const std::shared_ptr<NodeList>& list);
    // Moves the content there at once.
    void jumpToDestination(const engine::Vec2& position);

    void onEnter() override;
};
