#pragma once
#include <memory>

#include "engine/scene/Node.h"

class LevelZone;
class SelectFriendPetUIDelegate;

// The friend-pet picker shown before a stage, in a scene of its own. For now the node, its zone and
// its delegate, and its Back, Start and Facebook-connect reports; the team, the friends' grid, the
// built-in friends and the detail card come with the picker itself.
class SelectFriendPetUI : public engine::Node {
public:
    // Deleter RefReleaser; the zone is not owned.
    static std::shared_ptr<SelectFriendPetUI> Create(LevelZone* zone);
    bool setUp(LevelZone* zone);

    void setDelegate(SelectFriendPetUIDelegate* delegate) { delegate_ = delegate; }
    SelectFriendPetUIDelegate* getDelegate() const { return delegate_; }
    LevelZone* getZone() const { return zone_; }

    void onBackBtnPressed();
    void onStartBtnPressed();
    void onFacebookConnectBtnPressed();

private:
    LevelZone* zone_ = nullptr;
    SelectFriendPetUIDelegate* delegate_ = nullptr;
};
