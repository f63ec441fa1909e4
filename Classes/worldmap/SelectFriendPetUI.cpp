#include "worldmap/SelectFriendPetUI.h"

#include "worldmap/SelectFriendPetUIDelegate.h"
#include "worldmap/WorldMapKit.h"

std::shared_ptr<SelectFriendPetUI> SelectFriendPetUI::Create(LevelZone* zone) {
    return WorldMapKit::createShared<SelectFriendPetUI>(zone);
}

bool SelectFriendPetUI::setUp(LevelZone* zone) {
    zone_ = zone;
    setName("SelectFriendPetUI");
    return true;
}

void SelectFriendPetUI::onBackBtnPressed() {
    if (delegate_ != nullptr)
        delegate_->onSelectFriendPetUIBackBtnClicked();
}

void SelectFriendPetUI::onStartBtnPressed() {
    if (delegate_ != nullptr)
        delegate_->onSelectFriendPetUIStartBtnClicked();
}

void SelectFriendPetUI::onFacebookConnectBtnPressed() {
    if (delegate_ != nullptr)
        delegate_->onSelectFriendPetUIFacebookConnectBtnClicked();
}
