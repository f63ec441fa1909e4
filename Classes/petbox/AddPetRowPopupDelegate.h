#pragma once

// The owner of the add-row popup: it buys the row, the popup only reports the choice.
class AddPetRowPopupDelegate {
public:
    virtual ~AddPetRowPopupDelegate() = default;
    virtual void onAddPetRowPopupAddBtnClicked() = 0;
    virtual void onAddPetRowPopupBackBtnClicked() = 0;
};
