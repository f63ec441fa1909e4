#pragma once
#include <memory>

#include "data/WorldObject.h"
#include "engine/ui/Widget.h"

class ButtonQM;

// One row of a landmark's zone list: the zone's name, icon and egg pets; an open row shows its stars
// and progress, a locked one its lock with the stars it needs, all greyed. A press posts
// "ZONE_SELECTOR_ITEM_UI_SELECTED" (open) or "ZONE_SELECTOR_LEVEL_LOCKED_UI_SELECTED" (locked) with
// the row as user data.
class WorldZoneItemUI : public engine::ui::Widget {
public:
    static constexpr const char* kEventSelected = "ZONE_SELECTOR_ITEM_UI_SELECTED";
    static constexpr const char* kEventLockedSelected = "ZONE_SELECTOR_LEVEL_LOCKED_UI_SELECTED";

    // Deleter RefReleaser.
    static std::shared_ptr<WorldZoneItemUI> Create(const WorldObjectZoneDisplayInfo& info);
    bool setUp(const WorldObjectZoneDisplayInfo& info);

    const WorldObjectZoneDisplayInfo& getInfo() const { return info_; }
    // Open, or opened by the debug switch.
    bool isOpen() const { return open_; }
    ButtonQM* getButton() const { return button_.get(); }

private:
    void onPressed();
    void drawOpenDecorations(engine::Node* icon);
    void drawLock(engine::Node* icon);

    WorldObjectZoneDisplayInfo info_;
    std::shared_ptr<ButtonQM> button_;
    bool open_ = false;
};
