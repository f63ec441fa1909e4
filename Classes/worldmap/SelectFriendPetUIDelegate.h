#pragma once

// The owner of the friend-pet picker: the stage list and the arena screen. It pops or replaces the
// picker's scene.
class SelectFriendPetUIDelegate {
public:
    virtual ~SelectFriendPetUIDelegate() = default;
    virtual void onSelectFriendPetUIBackBtnClicked() = 0;
    // The picker has saved the chosen friend's pet already.
    virtual void onSelectFriendPetUIStartBtnClicked() = 0;
    virtual void onSelectFriendPetUIFacebookConnectBtnClicked() = 0;
};
