/*
 * Loads a piece's atlas, shows its frame and centres it in a cell; subclasses steer this by
 * overriding the names and the offset.
 */
#include "board/GridItem.h"

#include "engine/scene/SpriteFrameCache.h"

bool GridItem::init() {
    auto* frames = engine::SpriteFrameCache::getInstance();
    // The atlas has to be loaded before its frame can be found by name.
    frames->addSpriteFramesWithFile(getSpriteFramesFileName());
    return initWithSpriteFrame(frames->getSpriteFrameByName(getSpriteFrameName()));
}

void GridItem::setCellPosition(const engine::Vec2& cellOrigin) {
    setPosition(cellOrigin + getItemPositionOffset());
}

std::string GridItem::getSpriteFramesFileName() const {
    return "gems.plist";
}

engine::Vec2 GridItem::getItemPositionOffset() {
    const engine::Size& size = getContentSize();
    return engine::Vec2(size.width / 2, size.height / 2);
}
