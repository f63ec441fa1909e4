#pragma once

// The owner of the avatar picker (the world map): it removes the picker and rebuilds the avatar.
class AvatarSelectorUIDelegate {
public:
    virtual ~AvatarSelectorUIDelegate() = default;
    virtual void onAvatarSelectorBackBtnClicked() = 0;
};
