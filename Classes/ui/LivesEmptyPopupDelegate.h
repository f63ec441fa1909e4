#pragma once

// The owner of a LivesEmptyPopup (the world map).
class LivesEmptyPopupDelegate {
public:
    virtual ~LivesEmptyPopupDelegate() = default;
    // The buy button; the owner closes the popup.
    virtual void onLivesEmptyPopupAddBtnClicked() = 0;
    // The X button; the popup closes itself.
    virtual void onLivesEmptyPopupBackBtnClicked() = 0;
    // The popup stays open, its buttons off until the friend picker closes.
    virtual void onLivesEmptyAskFriendBtnClicked() = 0;
};
