#pragma once
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "data/PetMasterMember.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Layer.h"
#include "ui/MenuBarDelegate.h"

namespace engine {
class Scene;
namespace ui {
class Widget;
}
}  // namespace engine
class PetDexDetailUI;
class ScrollViewQM;

// The collection log ("Raduzev Dex"): every pet kind in id order, five to a row. Seen kinds show
// their picture and name and open a detail card; unseen ones are dark silhouettes named "? ? ?".
// The seen set is refreshed each time the screen is built.
class PetDexUI : public engine::Layer, public MenuBarDelegate {
public:
    static constexpr int kColumns = 5;

    // A new scene named "PetDexUI scene" holding the layer of Create() (deleter RefReleaser); empty
    // when the scene cannot be made.
    static std::shared_ptr<engine::Scene> createScene();
    // Deleter RefReleaser; empty when the layer cannot be set up.
    static std::shared_ptr<PetDexUI> Create();
    ~PetDexUI() override;
    bool setUp();
    void setUpData();
    void setUpScrollViewContent();

    // The grid's scroll view.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void onMenuBarEnableInteraction() override;
    void onMenuBarDisableInteraction() override;

    // Centre of grid cell i (truncated to whole points).
    float getPetGridXPos(int i) const;
    float getPetGridYPos(int i) const;

    int getNumberOfKinds() const { return kinds_; }
    int getNumberOfRows() const { return rows_; }
    ScrollViewQM* getScrollView() const { return scrollView_.get(); }
    engine::ui::Widget* getContent() const { return content_.get(); }
    PetDexDetailUI* getDetail() const { return detail_.get(); }

private:
    void onItemSelected(engine::CustomEvent* event);

    std::vector<engine::RefPtr<engine::CustomListener>> listeners_;
    std::shared_ptr<ScrollViewQM> scrollView_;
    std::shared_ptr<engine::ui::Widget> content_;
    std::shared_ptr<std::set<int>> seen_;
    int kinds_ = 0;
    int rows_ = 0;
    std::map<uint16_t, PetMasterMember> table_;
    std::shared_ptr<PetDexDetailUI> detail_;
    bool enabled_ = true;
};
