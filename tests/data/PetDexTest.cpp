/*
 * Checks the log of pet kinds the player has owned and, in the last test, the named pet lists.
 * PetDex reads petdex.json when its instance is made, and update() adds the kinds in PetBox with
 * their earlier stages and saves. Both are singletons, so a test that wants a file read again
 * resets the instance first.
 */
#include <gtest/gtest.h>

#include <set>

#include "PetTest.h"
#include "data/PetBox.h"
#include "data/PetDex.h"
#include "data/PetMemberGroup.h"

namespace {

class PetDexTest : public PetTest {
protected:
    // PetBox outlives a single test, so pets left by an earlier one would otherwise show up in the
    // log.
    PetDexTest() { PetBox::getInstance()->reset(); }
};

TEST_F(PetDexTest, NoFileWritesAnEmptyLog) {
    EXPECT_TRUE(PetDex::Instance()->GetPetDex()->empty());
    EXPECT_EQ(readSaveText("petdex.json"), R"({"sync":"1.0.0","clean":1,"entry":{}})");
}

TEST_F(PetDexTest, UpdateAddsOwnedPetsAndTheirEarlierStages) {
    PetBox* box = PetBox::getInstance();
    box->addPetToPetBoxById(901);  // stage 2 of 900
    box->addPetToPetBoxById(905);  // stage 3 of 903
    box->addPetToPetBoxById(935);
    box->addPetToTeam(2);
    PetDex* dex = PetDex::Instance();
    dex->update();
    EXPECT_EQ(*dex->GetPetDex(), (std::set<int>{900, 901, 903, 904, 905, 935}));
    EXPECT_EQ(readSaveText("petdex.json"),
              R"({"sync":"1.0.0","clean":1,"entry":{"900":1,"901":1,"903":1,"904":1,"905":1,"935":1}})");

    // The log only grows.
    box->releaseFromPetBox(0u);
    dex->update();
    EXPECT_EQ(dex->GetPetDex()->size(), 6u);
}

TEST_F(PetDexTest, FileIsReadAndACleanFlagEmptiesIt) {
    // The keys alone count: 1147 is logged although its value is 0, and "x" is skipped because it
    // is no number. The older sync value does not matter.
    writeSave("petdex.json", R"({"sync":"0.9","clean":1,"entry":{"983":1,"x":1,"1147":0}})");
    EXPECT_EQ(*PetDex::Instance()->GetPetDex(), (std::set<int>{983, 1147}));

    PetDex::resetInstance();
    writeSave("petdex.json", R"({"sync":"1.0.0","clean":0,"entry":{"983":1}})");
    EXPECT_TRUE(PetDex::Instance()->GetPetDex()->empty());
    EXPECT_EQ(readSaveText("petdex.json"), R"({"sync":"1.0.0","clean":1,"entry":{}})");

    // Always read as it is always written: encrypted. A plain file is unreadable and kept aside.
    PetDex::resetInstance();
    writeRawSave("petdex.json", R"({"sync":"1.0.0","clean":1,"entry":{"983":1}})");
    EXPECT_TRUE(PetDex::Instance()->GetPetDex()->empty());
}

TEST_F(PetDexTest, NamedGroupsOfPets) {
    PetMemberGroup* groups = PetMemberGroup::Instance();
    EXPECT_EQ(groups->getGroup("SelectedFoodPets"), nullptr);
    auto first = std::make_shared<PetMemberGroup::PetList>(1, std::make_shared<PetMember>());
    auto second = std::make_shared<PetMemberGroup::PetList>();
    // Setting a name again replaces its list, even with an empty one. Only the first release of a
    // name returns true.
    groups->setGroup("SelectedFoodPets", first);
    groups->setGroup("SelectedFoodPets", second);
    EXPECT_EQ(groups->getGroup("SelectedFoodPets"), second);
    EXPECT_TRUE(groups->releaseGroup("SelectedFoodPets"));
    EXPECT_FALSE(groups->releaseGroup("SelectedFoodPets"));
    EXPECT_FALSE(groups->releaseGroup("unknown"));
}

}  // namespace
