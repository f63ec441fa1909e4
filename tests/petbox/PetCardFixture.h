#pragma once
#include <memory>
#include <string>
#include <vector>

#include "PetBoxFixture.h"
#include "petbox/PetDetail.h"
#include "petbox/PetDetailDelegate.h"

// A pet card on the test scene with a host that records what the card asks for and shows the
// boost and evolve panels in front of it.
class PetCardFixture : public PetBoxFixture {
protected:
    struct Host : PetDetailDelegate {
        void onPetDetailOpened() override { calls.push_back("opened"); }
        void removePet() override { calls.push_back("removePet"); }
        void addPet() override { calls.push_back("addPet"); }
        void setLeader(std::shared_ptr<PetMember> pet) override {
            calls.push_back(pet && pet->isValid() ? "setLeader" : "clearLeader");
        }
        void addNodeInFrontOfPetDetail(engine::Node* node) override {
            if (scene != nullptr)
                scene->addChild(node, 10);
        }
        void onPetReleasePopupConfirmBtnClicked() override { calls.push_back("release"); }
        bool shouldDisablePopUpBackButton() override { return tutorialRuns; }

        engine::Scene* scene = nullptr;
        bool tutorialRuns = false;
        std::vector<std::string> calls;
    };

    PetCardFixture() { host.scene = scene; }

    // The card of the pet, opened and faded in.
    PetDetail* openCard(const PetMember& pet, PetDetail::Mode mode) {
        card_ = PetDetail::Create(pet, mode, engine::Size(320, 350));
        EXPECT_TRUE(card_);
        if (!card_)
            return nullptr;
        card_->setDelegate(&host);
        scene->addChild(card_.get(), 2);
        runFor(0.3f);
        return card_.get();
    }
    engine::Node* cardNode(const char* name) const {
        return card_ ? seekNodeByName(card_->getRoot(), name) : nullptr;
    }
    bool shown(const char* name) const {
        engine::Node* node = cardNode(name);
        return node != nullptr && node->isVisibleInTree();
    }
    // A fresh pet of the kind in the box; returned as the stored copy.
    static PetMember boxPet(int id) {
        box()->addPetToPetBoxById(id);
        return box()->getPetArr().back();
    }

    Host host;
    std::shared_ptr<PetDetail> card_;
};
