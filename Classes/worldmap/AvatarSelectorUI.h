#pragma once
#include <memory>
#include <vector>

#include "engine/ui/Widget.h"
#include "ui/MenuBarDelegate.h"
#include "ui/UiKit.h"
#include "worldmap/AvatarInfo.h"

namespace engine {
class Menu;
class MenuItem;
}  // namespace engine
class AvatarSelectorDetailUI;
class AvatarSelectorItemUI;
class AvatarSelectorUIDelegate;
class ScrollViewQM;

// The avatar picker: twelve avatars in a scrolling grid of six a row. An unlocked avatar is chosen
// and saved at the touch; a locked one opens its "More Stars Required" card, which keeps the picker
// disabled until it has left.
class AvatarSelectorUI : public engine::ui::Widget, public MenuBarDelegate {
public:
    static constexpr int kAvatarsPerRow = 6;
    static constexpr float kRowHeight = 61;
    static constexpr int kDetailZ = 100;

    // Deleter RefReleaser.
    static std::shared_ptr<AvatarSelectorUI> Create(int totalStars);
    bool setUp(int totalStars);

    void setDelegate(AvatarSelectorUIDelegate* delegate) { delegate_ = delegate; }
    // The scroll view and the Back menu.
    void setEnabled(bool enabled) override;
    bool isPickerEnabled() const { return pickerEnabled_; }
    void onMenuBarEnableInteraction() override { setEnabled(true); }
    void onMenuBarDisableInteraction() override { setEnabled(false); }
    void onBackBtnClicked();

    void setUpData(int totalStars);
    void setUpScrollViewContent();
    float getAvatarSelectorGridXPos(const std::shared_ptr<AvatarSelectorItemUI>& item, int index) const;
    float getAvatarSelectorGridYPos(const std::shared_ptr<AvatarSelectorItemUI>& item, int index) const;

    const std::vector<AvatarInfo>& getAvatars() const { return avatars_; }
    const std::vector<std::shared_ptr<AvatarSelectorItemUI>>& getItems() const { return items_; }
    AvatarSelectorDetailUI* getDetail() const { return detail_.get(); }
    ScrollViewQM* getScrollView() const { return scrollView_.get(); }
    engine::Menu* getMenu() const { return menu_; }
    engine::MenuItem* getBackItem() const { return backItem_; }

private:
    void onItemSelected(AvatarSelectorItemUI* item);

    AvatarSelectorUIDelegate* delegate_ = nullptr;
    UiKit::Listeners listeners_;
    std::vector<AvatarInfo> avatars_;
    int totalStars_ = 0;
    int rows_ = 0;
    engine::Menu* menu_ = nullptr;  // child
    engine::MenuItem* backItem_ = nullptr;
    std::shared_ptr<ScrollViewQM> scrollView_;
    std::shared_ptr<engine::ui::Widget> inner_;
    std::vector<std::shared_ptr<AvatarSelectorItemUI>> items_;
    std::shared_ptr<AvatarSelectorDetailUI> detail_;
    bool pickerEnabled_ = true;
};
