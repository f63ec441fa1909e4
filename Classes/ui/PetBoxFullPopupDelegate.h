#pragma once

// Told once a PetBoxFullPopup has slid out (not when its button left for the pet box).
class PetBoxFullPopupDelegate {
public:
    virtual ~PetBoxFullPopupDelegate() = default;
    virtual void onPetBoxFullPopupClosed() = 0;
};
