#pragma once
#include <functional>

class PetBoxScreen;
class Tutorial;

// Where the pet box meets the tutorial runner, which comes with the tutorials. Until the tutorial
// module installs these hooks they stay empty and the pet box shows no tutorial; the pet box's
// TutorialDelegate answers are already in place (PetBoxScreen::onTutorial...).
struct PetBoxTutorialSeam {
    // Adds the runners of the pet-box tutorials ("petbox.json") of the stage index to the host: each
    // at (0, 0), with the plain dialogue box and the host as its delegate, at z 11.
    std::function<void(PetBoxScreen& host, unsigned short stageIndex)> addTutorials;
    // Tutorial::isEnded() of a runner the host was told of.
    std::function<bool(Tutorial* tutorial)> isEnded;

    static PetBoxTutorialSeam& get() {
        static PetBoxTutorialSeam seam;
        return seam;
    }
};
