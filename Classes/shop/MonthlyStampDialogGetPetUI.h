/*
 * Declares the popup widget for a won pet, obtained through Create as a shared pointer; its
 * members hold the layout, the pet and the share button for the dialog's lifetime, and the three
 * share replies arrive through the bridge.
 */
#pragma once
#include <memory>

#include "engine/ui/Widget.h"

class ButtonQM;
class PetMember;
namespace engine {
class Value;
}

// Presents a pet won on an ordinary calendar day (weekend pets get the egg reveal).
class MonthlyStampDialogGetPetUI : public engine::ui::Widget {
public:
    static constexpr const char* kLayout = "csb/MonthlyStampDialogGetPetUI.csb";
    static constexpr const char* kSelectors = "MonthlyStampDialogGetPetUISelectors";
    static constexpr int kShareBeans = 30;

    // Deleter RefReleaser; empty when set-up fails.
    static std::shared_ptr<MonthlyStampDialogGetPetUI> Create(std::shared_ptr<PetMember> pet);
    ~MonthlyStampDialogGetPetUI() override;
    // Called by Create once init has succeeded; false makes Create return empty.
    bool setUp(std::shared_ptr<PetMember> pet);

    void MonthlyStampDialogGetPetUIShareDidComplete(engine::Node* node, const engine::Value& value);
    void MonthlyStampDialogGetPetUIShareDidCancel(engine::Node* node, const engine::Value& value);
    void MonthlyStampDialogGetPetUIShareDidFail(engine::Node* node, const engine::Value& value);

    const std::shared_ptr<PetMember>& getPet() const { return pet; }
    ButtonQM* getShareButton() const { return shareButton.get(); }
    engine::Node* getRoot() const { return root.get(); }
    engine::Node* getBase() const { return base.get(); }

private:
    void onClosePressed();

    std::shared_ptr<engine::Node> root;
    std::shared_ptr<engine::Node> base;
    std::shared_ptr<PetMember> pet;
    std::shared_ptr<ButtonQM> shareButton;
    // Per dialog object: a new popup starts unpaid.
    bool shareRewarded_ = false;
};
