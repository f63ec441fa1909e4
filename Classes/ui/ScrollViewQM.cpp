/*
 * Scrolls a NodeList inside an engine scroll view whose creation, content size and position on
 * entry are handled here.
 */
#include "ui/ScrollViewQM.h"

#include <new>

#include "engine/base/Log.h"
#include "ui/NodeList.h"
#include "ui/RefReleaser.h"

std::shared_ptr<ScrollViewQM> ScrollViewQM::Create() {
    ScrollViewQM* view = new (std::nothrow) ScrollViewQM();
    if (view == nullptr)
        return std::shared_ptr<ScrollViewQM>();
    // Takes over the reference from new without another retain, so a failed setup below frees the
    // view.
    std::shared_ptr<ScrollViewQM> held(view, RefReleaser);
    if (!view->init() || !view->setUp())
        return std::shared_ptr<ScrollViewQM>();
    return held;
}

void ScrollViewQM::setInnerContent(const std::shared_ptr<NodeList>& list) {
    if (!list) {
        engine::logLine("ScrollViewQM::setInnerContent() Error: no list");
        return;
    }
    list->setAnchorPoint(engine::Vec2::ZERO);
    list->setSmallestSize(getContentSize(), true);
    // Read after setSmallestSize(), which may have enlarged the list.
    setInnerContainerSize(list->getContentSize());
    addChild(list.get());
}

void ScrollViewQM::jumpToDestination(const engine::Vec2& position) {
    setInnerContainerPosition(position);
}

void ScrollViewQM::onEnter() {
    // Saved before the base call and written back after it, which undoes any move made there.
    const engine::Vec2 position = getInnerContainerPosition();
    ScrollView::onEnter();
    setInnerContainerPosition(position);
}
