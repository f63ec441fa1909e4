#pragma once
#include <memory>
#include <vector>

#include "data/WorldObject.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "ui/MenuBarDelegate.h"
#include "ui/NoGemsPopup.h"
#include "ui/NoGemsPopupDelegate.h"
#include "ui/UiKit.h"

namespace engine {
class Menu;
class MenuItem;
namespace ui {
class Widget;
}
}  // namespace engine
class LevelLockedUI;
class ScrollViewQM;
class WorldZoneItemUI;
class WorldZoneUIDelegate;

// The zone list of a landmark: its name on the Back button and one row per zone it shows today, the
// last zone at the top. An open row reports the zone to the delegate; a locked row opens the
// locked-zone dialog, whose choices the list turns into delegate calls (the delegate unlocks, charges
// and saves). Without a delegate a choice only disables the list, and Back removes it.
class WorldZoneUI : public engine::Node, public MenuBarDelegate, public NoGemsPopupDelegate {
public:
    static constexpr int kLockedUIZ = 10;
    static constexpr int kNoGemsZ = 14;

    // Deleter RefReleaser.
    static std::shared_ptr<WorldZoneUI> Create(const WorldObject* landmark);
    bool setUp(const WorldObject* landmark);

    void setDelegate(WorldZoneUIDelegate* delegate) { delegate_ = delegate; }
    // The scroll view and the Back menu.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    void onMenuBarEnableInteraction() override { setEnabled(true); }
    void onMenuBarDisableInteraction() override { setEnabled(false); }
    void onBackBtnClicked();
    void onNoGemsPopupClosed() override;

    void setUpData(const WorldObject* landmark);
    void setUpScrollViewContent();
    // Where row `row` (0 at the top) stands in the content.
    float getWorldObjectGridXPos(const std::shared_ptr<WorldZoneItemUI>& item, int row) const;
    float getWorldObjectGridYPos(const std::shared_ptr<WorldZoneItemUI>& item, int row) const;
    void addLowLevelWorldObjectData() {}

    const std::vector<WorldObjectZoneDisplayInfo>& getDisplayList() const { return displayList_; }
    // In display order.
    const std::vector<std::shared_ptr<WorldZoneItemUI>>& getItems() const { return items_; }
    ScrollViewQM* getScrollView() const { return scrollView_.get(); }
    engine::Menu* getMenu() const { return menu_; }
    engine::MenuItem* getBackItem() const { return backItem_; }
    LevelLockedUI* getLevelLockedUI() const { return lockedUI_.get(); }
    NoGemsPopup* getNoGemsPopup() const { return noGems_.get(); }

private:
    void registerListeners();
    void openLockedDialog(const WorldZoneItemUI* item);
    void showNoGemsPopup();

    UiKit::Listeners listeners_;
    engine::Menu* menu_ = nullptr;           // child
    engine::MenuItem* backItem_ = nullptr;   // in the menu
    const WorldObject* landmark_ = nullptr;  // not owned
    std::shared_ptr<ScrollViewQM> scrollView_;
    std::shared_ptr<engine::ui::Widget> content_;
    std::vector<WorldObjectZoneDisplayInfo> displayList_;
    uint16_t zoneCount_ = 0;
    int rowCount_ = 0;
    std::vector<std::shared_ptr<WorldZoneItemUI>> items_;
    std::shared_ptr<LevelLockedUI> lockedUI_;
    engine::RefPtr<NoGemsPopup> noGems_;  // the last one shown
    WorldZoneUIDelegate* delegate_ = nullptr;
    bool enabled_ = true;
};
