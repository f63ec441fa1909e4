#pragma once
#include <memory>

#include "engine/scene/Node.h"

class LevelZone;
class MultiFriendSelectorUIDelegate;

// The friend multi-picker that asks friends for a zone key (mode 1) or for lives (mode 2). For now
// the node, its mode, its delegate and its closing; the friend grid and the requests come with the
// social screens.
class MultiFriendSelectorUI : public engine::Node {
public:
    static constexpr const char* kEventClosed = "MULTI_FRIEND_SELECTOR_UI_CLOSED";
    static constexpr short kModeKey = 1;
    static constexpr short kModeLives = 2;

    // Deleter RefReleaser; empty when the node cannot be made.
    static std::shared_ptr<MultiFriendSelectorUI> Create(std::shared_ptr<LevelZone> zone, short mode);
    bool setUp(std::shared_ptr<LevelZone> zone);

    void setMode(short mode);
    short getMode() const { return mode_; }
    void setDelegate(MultiFriendSelectorUIDelegate* delegate) { delegate_ = delegate; }
    MultiFriendSelectorUIDelegate* getDelegate() const { return delegate_; }
    std::shared_ptr<LevelZone> getZone() const { return zone_; }

    // The picker's back and start buttons.
    void onBackBtnPressed();
    void onStartBtnPressed();

    // Posts MULTI_FRIEND_SELECTOR_UI_CLOSED with the picker as user data, then leaves its parent
    // with clean-up.
    void close();

private:
    std::shared_ptr<LevelZone> zone_;
    short mode_ = 0;
    MultiFriendSelectorUIDelegate* delegate_ = nullptr;
};

// The picker asking for a zone key.
class MultiFriendSelectorForKeyUI {
public:
    static std::shared_ptr<MultiFriendSelectorUI> Create(std::shared_ptr<LevelZone> zone) {
        return MultiFriendSelectorUI::Create(std::move(zone), MultiFriendSelectorUI::kModeKey);
    }
};

// The picker asking for lives.
class MultiFriendSelectorForLiveUI {
public:
    static std::shared_ptr<MultiFriendSelectorUI> Create() {
        return MultiFriendSelectorUI::Create(nullptr, MultiFriendSelectorUI::kModeLives);
    }
};
