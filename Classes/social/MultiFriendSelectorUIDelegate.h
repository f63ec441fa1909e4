#pragma once

// The owner of a friend picker; it pops the picker's scene and closes the picker.
class MultiFriendSelectorUIDelegate {
public:
    virtual ~MultiFriendSelectorUIDelegate() = default;
    virtual void onMultiFriendSelectorUIBackBtnClicked() = 0;
    virtual void onMultiFriendSelectorUIStartBtnClicked() = 0;
};
