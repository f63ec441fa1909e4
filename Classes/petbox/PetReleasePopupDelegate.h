#pragma once

// The owner of a pet's release confirmation.
class PetReleasePopupDelegate {
public:
    virtual ~PetReleasePopupDelegate() = default;
    virtual void onPetReleasePopupConfirmBtnClicked() = 0;
    virtual void onPetReleasePopupBackBtnClicked() = 0;
};
