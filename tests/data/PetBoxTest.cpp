/*
 * Checks the player's box of owned pets and the six-slot team, in memory and in their two save
 * files. A pet's number tells where it is: places in the box count up from 0, team slots count
 * down from -1 to -6. Copies share the number of their pet, so a copy taken earlier still finds it
 * after a move, and edits are made on a copy and written back through updatePetData. Tests that
 * need special records write the files first and then load them, and two flags in the key-value
 * store record which trait table a file was last matched to.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Cheat.h"
#include "PetTest.h"
#include "PlayerInfo.h"
#include "data/PetBox.h"
#include "data/PetMaster.h"
#include "engine/base/Json.h"
#include "engine/platform/KeyValueStore.h"
#include "testing/CrashPoints.h"
#include "utils/GFJson.h"
#include "utils/PetUtils.h"

namespace {

class PetBoxTest : public PetTest {
protected:
    // The box and the player record start again from this test's folders, in place.
    PetBoxTest() {
        // This already loads the box and the team. A test that writes the save files itself has to
        // call loadPetArr() or loadPetTeam() afterwards.
        PlayerInfo::getInstance()->reset();
        PetBox::getInstance()->reset();
    }

    static PetMember pet(unsigned short id) { return PetMaster::Instance()->getPetById(id); }
    // An empty slot or a pet of an unknown kind shows up as 0.
    static std::vector<int> ids(const std::vector<PetMember>& pets) {
        std::vector<int> out;
        for (const PetMember& p : pets)
            out.push_back(p.getPetID());
        return out;
    }
    static std::vector<int> numbers(const std::vector<PetMember>& pets) {
        std::vector<int> out;
        for (const PetMember& p : pets)
            out.push_back(p.getPetBoxIndex());
        return out;
    }
};

TEST_F(PetBoxTest, NewInstallStartsFromTheDefaults) {
    PetBox* box = PetBox::getInstance();
    EXPECT_EQ(box->petArrSize(), 0u);
    const std::vector<PetMember> team = box->getTeamArr();
    ASSERT_EQ(team.size(), 6u);
    // Empty slots are real entries with a number of their own: slot i has -(i + 1).
    EXPECT_EQ(numbers(team), std::vector<int>({-1, -2, -3, -4, -5, -6}));
    for (const PetMember& p : team)
        EXPECT_FALSE(p.isValid());
    // Nothing was saved by the test, so loading without files must have written them.
    EXPECT_TRUE(saveExists("petbox.json"));
    EXPECT_TRUE(saveExists("team.json"));
    auto* store = engine::KeyValueStore::getInstance();
    // A new install counts as already matched to the trait table, so the first load after it
    // changes no traits.
    EXPECT_EQ(store->getStringForKey("syncPetTraitToPetbox"), "2017052901");
    EXPECT_EQ(store->getStringForKey("syncPetTraitToTeam"), "2017052901");
}

TEST_F(PetBoxTest, IntoTheTeamSwapsWithThePetOfThatColour) {
    PetBox* box = PetBox::getInstance();
    // A, B, C in the box; D of A's colour in the team.
    for (unsigned short id : {900, 909, 912, 901})
        box->addToPetBox(pet(id));
    // Place 3 is 901. The red slot is empty, so nothing comes back and the box shrinks to three.
    box->addPetToTeam(3);
    // Taken while the pet is in the team; the checks below show that the copy follows it out.
    const PetMember copyOfD = box->getTeamMember(0);
    ASSERT_EQ(copyOfD.getPetID(), 901);
    EXPECT_TRUE(box->isInTeam(copyOfD));

    // 900 leaves place 0, so 909 and 912 move up to 0 and 1, and 901 comes from the team to the
    // end, at place 2.
    box->addPetToTeam(0);
    EXPECT_EQ(ids(box->getPetArr()), std::vector<int>({909, 912, 901}));
    EXPECT_EQ(numbers(box->getPetArr()), std::vector<int>({0, 1, 2}));
    EXPECT_EQ(box->getTeamMember(0).getPetID(), 900);
    EXPECT_EQ(box->getTeamMember(0).getPetBoxIndex(), -1);
    EXPECT_EQ(copyOfD.getPetBoxIndex(), 2);
    EXPECT_FALSE(box->isInTeam(copyOfD));
    EXPECT_TRUE(box->hasTypeInTeam(PetTypeRed));
    EXPECT_EQ(box->getTypeInTeam(PetTypeRed).getPetID(), 900);
    // The answer is the red slot, although this pet is in the box by now.
    EXPECT_EQ(box->InTeamIndex(copyOfD), 0);

    // Out of range asks change nothing.
    box->addPetToTeam(3);
    // Three pets fill places 0 to 2, so 3 is the first index past the end, just as 6 is for the
    // slots.
    EXPECT_EQ(box->petArrSize(), 3u);
    EXPECT_FALSE(box->getTeamMember(6).isValid());
    EXPECT_FALSE(box->getTypeInTeam(PetTypeNone).isValid());
}

TEST_F(PetBoxTest, OutOfTheTeamToTheEndOfTheBox) {
    PetBox* box = PetBox::getInstance();
    for (unsigned short id : {935, 900, 909, 912, 983})
        box->addToPetBox(pet(id));
    box->addPetToTeam(0);  // 935 into slot 2
    ASSERT_EQ(box->petArrSize(), 4u);
    // A copy from before the removal, to see its number change from a slot to a place.
    const PetMember inTeam = box->getTeamMember(2);
    box->removePetFromTeam(2);
    EXPECT_EQ(box->petArrSize(), 5u);
    // The pet goes to the end and not back to place 0, where it came from.
    EXPECT_EQ(box->getPetArr()[4].getPetID(), 935);
    EXPECT_EQ(inTeam.getPetBoxIndex(), 4);
    EXPECT_FALSE(box->getTeamMember(2).isValid());
    // The emptied slot gets its own number back: -(2 + 1) = -3.
    EXPECT_EQ(box->getTeamMember(2).getPetBoxIndex(), -3);
    EXPECT_FALSE(box->hasTypeInTeam(PetTypeYellow));

    // An empty slot changes nothing.
    box->removePetFromTeam(2);
    box->removePetFromTeam(9);
    EXPECT_EQ(box->petArrSize(), 5u);
    EXPECT_EQ(box->getTeamMember(2).getPetBoxIndex(), -3);
}

// A change between the box and the team is two files: whatever write a kill follows, every pet is in
// one of them, and a pet eaten in the box for a team pet's boost is gone only with the boost saved.
TEST_F(PetBoxTest, AKillBetweenTheBoxAndTheTeamFilesNeverLosesAPetOrAPaidBoost) {
    PetBox* box = PetBox::getInstance();
    for (unsigned short id : {900, 909, 912, 901, 935})
        box->addToPetBox(pet(id));
    box->addPetToTeam(3);  // 901 into the red slot
    // Once 901 has left, 935 moves up from place 4 to 3, hence the same index twice. The box then
    // holds 900, 909 and 912.
    box->addPetToTeam(3);  // 935 into the yellow slot
    ASSERT_TRUE(box->save());
    // Reads both files and not the box in memory, because after a kill the files are what is left.
    // Empty team slots are left out.
    const auto saved = [] {
        std::vector<PetMember> all = PetUtils::getPetArrFromFile(PetBox::kPetBoxFile);
        for (const PetMember& p : PetUtils::getPetArrFromFile(PetBox::kTeamFile)) {
            if (p.isValid())
                all.push_back(p);
        }
        return all;
    };
    // Counts by kind, since a pet caught between two writes may stand in both files.
    const auto count = [](const std::vector<PetMember>& pets, int id) {
        return std::count_if(pets.begin(), pets.end(),
                             [id](const PetMember& p) { return p.getPetID() == id; });
    };

    // An eaten value of 0 means that no pet may go, as no pet in this test has that id.
    struct Change {
        const char* name;
        int eaten;  // the kind that may go, for the boost of the red team pet
        std::function<void()> act;
    };
    const Change changes[] = {{"a box pet swaps with the team pet of its colour", 0,
                               [box] {
                                   box->addPetToTeam(0);  // 900 in, 901 out
                                   box->save();
                               }},
                              {"a team pet goes to the box", 0,
                               [box] {
                                   box->removePetFromTeam(2);
                                   box->save();
                               }},
                              {"a team pet eats a box pet", 909, [box] {
                                   // fodder and target are copies. fodder can still tell its gems
                                   // after the release, and the growth of target reaches the team
                                   // through updatePetData.
                                   PetMember fodder = box->getPetArr()[1];  // 909
                                   box->releaseFromPetBox(fodder);
                                   PetMember target = box->getTeamMember(0);
                                   target.eatGems(fodder.getAsFeedGems());
                                   box->updatePetData(target);
                                   box->save();
                               }}};
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const std::vector<PetMember> before = saved();
        // The red team pet's saved state must rise above this value before the eaten pet may be
        // missing.
        const uint32_t boost = box->getTeamMember(0).CardCurrent;
        engine::testing::forEachCrashPoint(
            writablePath(), [] {}, change.act,
            [&](int writes) {
                const std::vector<PetMember> after = saved();
                // A count may grow but not fall, so a pet saved twice passes and a lost one fails.
                // For the eaten kind a fall is accepted, provided that slot 0 of the saved team
                // already has the boost.
                for (const PetMember& p : before) {
                    const int id = p.getPetID();
                    if (id == change.eaten && count(after, id) < count(before, id)) {
                        EXPECT_GT(PetUtils::getPetArrFromFile(PetBox::kTeamFile)[0].CardCurrent, boost)
                            << "eaten without the boost, after a kill after " << writes << " writes";
                    } else {
                        EXPECT_GE(count(after, id), count(before, id))
                            << "pet " << id << " lost, after a kill after " << writes << " writes";
                    }
                }
            });
    }
}

TEST_F(PetBoxTest, ReleaseRenumbersAndCopiesKeepNamingTheirPet) {
    PetBox* box = PetBox::getInstance();
    for (unsigned short id : {900, 909, 912})
        box->addToPetBox(pet(id));
    std::vector<PetMember> before = box->getPetArr();
    box->releaseFromPetBox(1);
    EXPECT_EQ(ids(box->getPetArr()), std::vector<int>({900, 912}));
    // 912 moved up from place 2 to 1, and the copy made before the release says so too.
    EXPECT_EQ(before[2].getPetBoxIndex(), 1);
    EXPECT_TRUE(before[2].IsPetBoxIndexSame(box->getPetArr()[1]));
    EXPECT_TRUE(before[0].IsPetBoxIndexSame(box->getPetArr()[0]));

    // A copy of the released pet names no place: writing it back changes nothing.
    EXPECT_EQ(before[1].getPetBoxIndex(), -300);
    EXPECT_FALSE(before[1].IsPetBoxIndexSame(box->getPetArr()[1]));
    before[1].CardLevel = 3;
    box->updatePetData(before[1]);
    EXPECT_EQ(ids(box->getPetArr()), std::vector<int>({900, 912}));

    // A changed copy of an owned pet is written back where its number points.
    PetMember changed = box->getPetArr()[1];
    changed.CardCurrent = 42;
    box->updatePetData(changed);
    EXPECT_EQ(box->getPetArr()[1].CardCurrent, 42u);

    PetMember byPet = box->getPetArr()[0];
    box->releaseFromPetBox(byPet);
    EXPECT_EQ(ids(box->getPetArr()), std::vector<int>({912}));
    EXPECT_EQ(box->getPetArr()[0].getPetBoxIndex(), 0);
    // 912 now has place 0, which byPet had before. The old copy must not take 912 out in its
    // stead.
    box->releaseFromPetBox(byPet);  // no longer in the box
    box->releaseFromPetBox(5);
    EXPECT_EQ(box->petArrSize(), 1u);
}

TEST_F(PetBoxTest, FullAgainstThePlayersRows) {
    // Ten rows make 50 places, as the checks at 49 and 50 pets show.
    PlayerInfo::getInstance()->setPetBoxRow(10);
    PetBox* box = PetBox::getInstance();
    std::vector<PetMember> pets(49, pet(900));
    // Copies of one pet share its number, so each element gets a pet fetched for itself. Otherwise
    // all 49 would answer with the same place.
    for (PetMember& p : pets)
        p = pet(909);
    box->setPetArr(pets);
    box->addToPetBox(pet(900));
    // Place 49 is the 900 just added. It goes into the free red slot and leaves 49 pets in the
    // box.
    box->addPetToTeam(49);
    EXPECT_EQ(box->petArrSize(), 49u);
    EXPECT_FALSE(box->isFull());
    EXPECT_FALSE(PlayerInfo::getInstance()->isPetBoxFull());
    box->addPetToPetBoxById(912);
    EXPECT_TRUE(box->isFull());
    EXPECT_TRUE(PlayerInfo::getInstance()->isPetBoxFull());
}

TEST_F(PetBoxTest, SaveAndLoadAgain) {
    PetBox* box = PetBox::getInstance();
    for (unsigned short id : {900, 909, 912, 935})
        box->addToPetBox(pet(id));
    // Place 1 is 909, which goes to slot 3 and leaves 900, 912 and 935 in the box.
    box->addPetToTeam(1);
    PetMember grown = box->getPetArr()[0];
    grown.eatGems(100);
    box->updatePetData(grown);
    ASSERT_TRUE(box->save());

    // Kept for comparison, because loading replaces the team in memory.
    const std::vector<PetMember> teamBefore = box->getTeamArr();
    box->loadPetArr();
    box->loadPetTeam();
    EXPECT_EQ(ids(box->getPetArr()), std::vector<int>({900, 912, 935}));
    EXPECT_EQ(numbers(box->getPetArr()), std::vector<int>({0, 1, 2}));
    EXPECT_EQ(box->getPetArr()[0].CardLevel, grown.CardLevel);
    EXPECT_EQ(box->getPetArr()[0].CardAddAtk, grown.CardAddAtk);
    EXPECT_EQ(box->getTeamMember(3).getPetID(), 909);
    EXPECT_EQ(box->getTeamArr()[3].TraitID, teamBefore[3].TraitID);
    EXPECT_EQ(box->getTeamArr()[3].maxHp, teamBefore[3].maxHp);
    // The file holds the empty slots too, so that a pet's position in it gives its slot.
    EXPECT_EQ(readSave("team.json")["entry"].Size(), 6u);
    EXPECT_EQ(readSave("petbox.json")["entry"].Size(), 3u);
    // Six team slots, empty ones included, and three box pets.
    EXPECT_EQ(box->getOwnPets().size(), 9u);

    // clear() empties the file only.
    ASSERT_TRUE(box->clear());
    EXPECT_EQ(readSave("petbox.json")["entry"].Size(), 0u);
    // The pets stay in memory, so a later save would write them again.
    EXPECT_EQ(box->petArrSize(), 3u);
}

TEST_F(PetBoxTest, RecordsOfKindsTheTableDoesNotKnowAreKeptAsRead) {
    // Records of kinds a later table may have dropped, with members of their own.
    const std::string inBox = R"({"ID":4444,"Version":4,"CardLevel":2,"Custom":[1,{"a":"b"}]})";
    const std::string inTeam = R"({"ID":4445,"TraitID":9})";
    // The unknown record stands behind a known one, which shows that it keeps its place in the
    // list.
    writeSave("petbox.json", "{\"entry\":[{\"ID\":909}," + inBox + "]}");
    writeSave("team.json", "{\"entry\":[" + inTeam + R"(,{"ID":0},{"ID":0},{"ID":0},{"ID":0},{"ID":0}]})");
    PetBox* box = PetBox::getInstance();
    box->loadPetArr();
    box->loadPetTeam();

    // Shown as nothing and used by nothing, in their places.
    EXPECT_EQ(ids(box->getPetArr()), std::vector<int>({909, 0}));
    // The record sits in the red slot, but it does not count as a red pet.
    EXPECT_FALSE(box->hasTypeInTeam(PetTypeRed));
    ASSERT_TRUE(box->save());
    // Compared as text, so the members the game does not use and their order must survive as well.
    EXPECT_EQ(compact(readSave("petbox.json")["entry"][1]), inBox);
    EXPECT_EQ(compact(readSave("team.json")["entry"][0]), inTeam);

    // Through the cloud's form and back.
    const std::vector<PetMember> back = box->getPetArrFromValueVector(box->getPetBoxValueVector());
    // The form for the cloud has to carry the unknown members too; here values are compared, not
    // text.
    EXPECT_EQ(GFJson::convertJson2Value(getPetArrJson(back)["entry"][1]), engine::json::toValue(inBox));

    // A pet put into the slot sends the kept record into the box.
    box->addToPetBox(pet(900));
    // The box now holds 909, the unknown record and 900, so place 2 is 900. It takes slot 0, and
    // the team's kept record goes to the end of the box.
    box->addPetToTeam(2);
    ASSERT_TRUE(box->save());
    EXPECT_EQ(box->getTeamMember(0).getPetID(), 900);
    const rapidjson::Document saved = readSave("petbox.json");
    ASSERT_EQ(saved["entry"].Size(), 3u);
    EXPECT_EQ(compact(saved["entry"][2]), inTeam);
}

TEST_F(PetBoxTest, TeamFileOfAnotherSizeBecomesSixSlots) {
    writeSave("team.json", R"({"entry":[{"ID":900},{"ID":0}]})");
    PetBox* box = PetBox::getInstance();
    box->loadPetTeam();
    // The two entries read are filled up with four empty slots.
    ASSERT_EQ(box->getTeamArr().size(), 6u);
    EXPECT_EQ(box->getTeamMember(0).getPetID(), 900);
    EXPECT_EQ(numbers(box->getTeamArr()), std::vector<int>({-1, -2, -3, -4, -5, -6}));
}

TEST_F(PetBoxTest, ValueVectorsRoundTripAndTheTeamRestore) {
    PetBox* box = PetBox::getInstance();
    for (unsigned short id : {900, 909, 912})
        box->addToPetBox(pet(id));
    box->addPetToTeam(0);
    const engine::ValueVector values = box->getPetBoxValueVector();
    // 900 is in the team, which leaves 909 and 912.
    ASSERT_EQ(values.size(), 2u);
    const std::vector<PetMember> back = box->getPetArrFromValueVector(values);
    ASSERT_EQ(back.size(), 2u);
    for (size_t i = 0; i < back.size(); ++i)
        EXPECT_EQ(back[i].getValueMap(), box->getPetArr()[i].getValueMap()) << i;
    EXPECT_EQ(box->getTeamValueVector().size(), 6u);

    // The cloud restore of the team: a short list still gives six slots, and it is saved.
    engine::ValueVector team = box->getTeamValueVector();
    team.resize(2);
    // A value that is no pet record takes the third position and must end as an empty slot.
    team.push_back(engine::Value("junk"));
    // The return value lists the pets that found no slot; here there are none.
    EXPECT_TRUE(box->restoreTeamFromValueVector(team).empty());
    ASSERT_EQ(box->getTeamArr().size(), 6u);
    EXPECT_EQ(box->getTeamMember(0).getPetID(), 900);
    EXPECT_FALSE(box->getTeamMember(2).isValid());
    EXPECT_EQ(numbers(box->getTeamArr()), std::vector<int>({-1, -2, -3, -4, -5, -6}));
    EXPECT_EQ(readSave("team.json")["entry"].Size(), 6u);

    // Nine copies of the red pet go in, one takes the red slot and five come back. That fits six
    // entries being looked at, 6 - 1 = 5, and not all nine.
    engine::ValueVector many(9, box->getTeamValueVector()[0]);
    EXPECT_EQ(box->restoreTeamFromValueVector(many).size(), 5u) << "one fire pet fits its slot";
    EXPECT_EQ(box->getTeamArr().size(), 6u);
}

TEST_F(PetBoxTest, PetSpecificTraitsAreGivenOncePerTableVersion) {
    writeSave("petbox.json", R"({"entry":[{"ID":983,"TraitID":1},{"ID":900,"TraitID":4}]})");
    // The fixture's load has set the flag, so it is removed to make this file look unmatched.
    engine::KeyValueStore::getInstance()->deleteValueForKey("syncPetTraitToPetbox");
    PetBox* box = PetBox::getInstance();
    box->loadPetArr();
    // 983 has a trait of its own in the table, which replaces the 1. 900 keeps the 4 from its
    // record.
    EXPECT_EQ(box->getPetArr()[0].TraitID, 10);
    EXPECT_EQ(box->getPetArr()[1].TraitID, 4);

    // Once the flag holds the version, a later trait change stays.
    PetMember helper = box->getPetArr()[0];
    helper.TraitID = 2;
    box->updatePetData(helper);
    // Saved first, because the load that follows reads the file and would lose the change.
    box->savePetBox();
    box->loadPetArr();
    EXPECT_EQ(box->getPetArr()[0].TraitID, 2);

    // A flag with another version counts as unmatched, so the trait 2 gives way to 10 again.
    engine::KeyValueStore::getInstance()->setStringForKey("syncPetTraitToPetbox", "2016");
    box->loadPetArr();
    EXPECT_EQ(box->getPetArr()[0].TraitID, 10);
}

TEST_F(PetBoxTest, SelectionStageTeamAndTeamMemberReplacement) {
    PetBox* box = PetBox::getInstance();
    for (unsigned short id : {900, 909, 912, 935})
        box->addToPetBox(pet(id));
    // One real choice, a null and a pet that is not in the box: the last two must take nothing out
    // of the result.
    auto selection = std::make_shared<PetBox::PetList>();
    selection->push_back(std::make_shared<PetMember>(box->getPetArr()[1]));
    selection->push_back(nullptr);
    selection->push_back(std::make_shared<PetMember>());
    const auto rest = box->selectPetArrNotInSelection(selection);
    ASSERT_EQ(rest->size(), 3u);
    // With 909 left out, 912 moves from index 1 + 1 to 1.
    EXPECT_EQ(rest->at(1)->getPetID(), 912);
    // Without a selection the whole box comes back.
    EXPECT_EQ(box->selectPetArrNotInSelection(nullptr)->size(), 4u);

    // setTeamMember replaces only a slot that holds a pet.
    box->setTeamMember(pet(983));
    // The slot of 983's colour is empty, so the call had nothing to replace.
    EXPECT_FALSE(box->hasTypeInTeam(PetTypeOrange));
    box->addPetToTeam(0);
    PetMember red = box->getTeamMember(0);
    red.CardCurrent = 5;
    box->setTeamMember(red);
    EXPECT_EQ(box->getTeamMember(0).CardCurrent, 5u);
    EXPECT_EQ(box->getTeamMemberByPetType(PetTypeRed).getPetID(), 900);
    EXPECT_EQ(box->getTeamMemberByPetType(PetTypeBlue).getPetID(), 0);

    // The stage has a team list of its own, which the ForStage getters read.
    box->setTeamArrForStage(box->getTeamArr());
    EXPECT_EQ(box->getTypeInTeamForStage(PetTypeRed).getPetID(), 900);
    EXPECT_FALSE(box->getTeamMemberForStageByPetType(PetTypeBlue).isValid());
    EXPECT_EQ(box->getTeamArrForStage().size(), 6u);

    const std::vector<PetMember> own = box->getOwnPets();
    EXPECT_EQ(own.size(), 9u);
    // The team's six slots come first, empty ones included, so the first box pet stands at index
    // 6.
    EXPECT_EQ(own[0].getPetID(), 900);
    EXPECT_EQ(own[6].getPetID(), 909);
}

TEST_F(PetBoxTest, ResetWorksInPlace) {
    PetBox* box = PetBox::getInstance();
    box->addPetToPetBoxById(900);
    box->save();
    box->reset();
    // The object stays the same, so pointers to it remain good across a reset.
    EXPECT_EQ(PetBox::getInstance(), box);
    EXPECT_EQ(box->petArrSize(), 0u);
    EXPECT_EQ(box->getTeamArr().size(), 6u);
    // The 900 saved above must be gone from the file too, or the next load would bring it back.
    EXPECT_EQ(readSave("petbox.json")["entry"].Size(), 0u);
}

TEST_F(PetBoxTest, EveryKindDebugFill) {
    PetBox* box = PetBox::getInstance();
    box->copyMasterPetsToPetBox();
    EXPECT_EQ(box->petArrSize(), PetMaster::Instance()->Size());
    // No save() is called here; the fill writes the file itself.
    EXPECT_EQ(readSave("petbox.json")["entry"].Size(), PetMaster::Instance()->Size());
}

TEST_F(PetBoxTest, LoadingFillsTheBoxWithEveryKindWhenTheDebugSwitchesSaySo) {
#ifdef GF_DEBUG_TOOLS
    struct Case {
        bool master;
        bool petBoxLoad;
        bool filled;
    };
    // The switches are shared with other tests. The destructor puts them back however this test
    // ends.
    struct SwitchesOff {
        ~SwitchesOff() { Cheat::Instance()->reset(); }
    } off;
    PetBox* box = PetBox::getInstance();
    // Both switches must be on for the fill; either one alone leaves the box empty.
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        Cheat::Switches& cheat = Cheat::Instance()->editSwitches();
        cheat.master = c.master;
        cheat.petBoxLoad = c.petBoxLoad;
        box->reset();  // loads the box again
        const size_t expected = c.filled ? PetMaster::Instance()->Size() : 0u;
        EXPECT_EQ(box->petArrSize(), expected) << c.master << c.petBoxLoad;
        EXPECT_EQ(readSave("petbox.json")["entry"].Size(), expected) << c.master << c.petBoxLoad;
    }
#else
    GTEST_SKIP() << "the debug switches exist only in builds with the debug tools";
#endif
}

}  // namespace
