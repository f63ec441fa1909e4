#include "GameHooks.h"

#include <vector>

#include "PlayerInfo.h"
#include "Settings.h"
#include "data/PetBox.h"
#include "data/PetMember.h"
#include "social/FBInfo.h"
#include "utils/TrackingManager.h"

namespace {

// The kinds of the pets held, for the analytics' "Pets" and "Teams"; an empty team slot is no pet.
std::vector<int> kindsOf(const std::vector<PetMember>& pets) {
    std::vector<int> kinds;
    for (const PetMember& pet : pets) {
        if (pet.isValid())
            kinds.push_back(pet.getPetID());
    }
    return kinds;
}

}  // namespace

void wireGameHooks() {
    PlayerInfo::setPetBoxSizeSource([] { return PetBox::getInstance()->petArrSize(); });
    TrackingManager::setPetKindSources({[] { return kindsOf(PetBox::getInstance()->getPetArr()); },
                                        [] { return kindsOf(PetBox::getInstance()->getTeamArr()); }});
    // The settings tell the identity about the login flag from their first load on.
    FBInfo::connectToSettings();
}
