#pragma once

class PetMember;

// The owner of the pet box's team header.
class PetBoxHeaderDelegate {
public:
    virtual ~PetBoxHeaderDelegate() = default;
    // A team slot holding a pet was tapped.
    virtual void onPetPanelSelected(PetMember& /*pet*/) {}
    // The header's back button asks for the open card to close.
    virtual void closePetDetail() {}
};
