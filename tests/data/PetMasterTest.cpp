/*
 * Checks the table of pet kinds and the pets built from it. PetMaster reads master.json, finds
 * kinds by id, follows their NextLevelID links to get evolution stages, and makes fresh or evolved
 * PetMember objects. Lookups do not fail: an unknown id gives a default record or an invalid pet,
 * which callers must test with isValid(). Some tests use the sample table and others write their
 * own before they first ask for the instance.
 */
#include <gtest/gtest.h>

#include "PetTest.h"
#include "data/PetMaster.h"
#include "testing/LogCapture.h"

namespace {

class PetMasterTest : public PetTest {};

TEST_F(PetMasterTest, ReadsTheSampleKindsWithTheirOptionalKeys) {
    PetMaster* master = PetMaster::Instance();
    EXPECT_EQ(master->Size(), master->get().size());
    EXPECT_GE(master->Size(), 30u);

    const PetMasterMember tidewing = master->getPetMasterMemberById(1075);
    EXPECT_EQ(tidewing.Name, "Tidewing");
    EXPECT_EQ(tidewing.Type, PetTypeGreen);
    EXPECT_EQ(tidewing.PetRarity, 5);
    EXPECT_EQ(tidewing.AttackType, 2);
    ASSERT_EQ(tidewing.AttackFromTos.size(), 2u);
    EXPECT_EQ(tidewing.AttackFromTos[0].From, 4);
    EXPECT_EQ(tidewing.AttackFromTos[0].To, 5);
    // These values belong to the sample table, so editing that asset can break this test without
    // any change in the code.
    EXPECT_EQ(tidewing.Feedmultiplier, 0.0f);  // null in the table
    EXPECT_EQ(tidewing.SpiritCost, 3);
    EXPECT_FALSE(tidewing.CanBuyInShop);

    const PetMasterMember emberpup = master->getPetMasterMemberById(900);
    EXPECT_EQ(emberpup.NeedPets, std::vector<uint16_t>({1147}));
    EXPECT_EQ(emberpup.Feedmultiplier, 50.0f);
    EXPECT_EQ(emberpup.BaseMaxAtk, 60.0f);
    EXPECT_TRUE(emberpup.CanBuyInShop);
    EXPECT_EQ(emberpup.Droprate, 10);
    EXPECT_EQ(emberpup.AmountToNextLevel, 0u);

    // Unknown ids and ids below 800 give the default record (spirit cost 1).
    for (unsigned short id : {0, 799, 5000}) {
        const PetMasterMember none = master->getPetMasterMemberById(id);
        EXPECT_EQ(none.ID, 0);
        EXPECT_EQ(none.SpiritCost, 1);
        EXPECT_EQ(master->getPetMasterMemberPtrById(id)->ID, 0);
        EXPECT_FALSE(master->getPetById(id).isValid());
        EXPECT_FALSE(master->getPetPtrById(id)->isValid());
    }
}

TEST_F(PetMasterTest, FirstRecordOfAnIdWinsAndDamagedRowsKeepDefaults) {
    // The table is written before Instance() is called, so the master is built from it. The ids
    // are above 800 because lower ones give the default record.
    writeAsset("master.json", R"({"entry":[
        {"ID":1001,"Name":"first","Type":1,"Level":1,"NextLevelID":0,"PetRarity":2,"BaseMinAtk":10.5,
         "Feedmultiplier":"x","NeedPets":[5,"y",7],"CanBuyInShop":3},
        {"ID":1001,"Name":"second","Type":2},
        {"Name":"no id"},
        7
    ]})");
    const PetMasterMember kind = PetMaster::Instance()->getPetMasterMemberById(1001);
    EXPECT_EQ(kind.Name, "first");
    EXPECT_EQ(kind.BaseMinAtk, 0.0f);  // a real where an integer belongs is a data error
    // A value of the wrong type costs only itself, not the row: the text becomes 0, "y" drops out
    // of the list and the number 3 counts as true. The row without an id and the bare 7 do not
    // stop the loading.
    EXPECT_EQ(kind.Feedmultiplier, 0.0f);
    EXPECT_EQ(kind.NeedPets, std::vector<uint16_t>({5, 7}));
    EXPECT_TRUE(kind.CanBuyInShop);
}

TEST_F(PetMasterTest, EvolutionChains) {
    PetMaster* m = PetMaster::Instance();
    // The stage is found by walking the links 900, 901, 902, so neighbouring ids alone do not make
    // a chain. Stages count from 1, and 0 means that the id is unknown.
    EXPECT_EQ(m->getPetStageByPetId(902), 3);
    EXPECT_EQ(m->getPetStageByPetId(901), 2);
    EXPECT_EQ(m->getPetStageByPetId(900), 1);
    // 903 follows the last stage of another chain (902 names no next stage).
    EXPECT_EQ(m->getPetStageByPetId(903), 1);
    EXPECT_EQ(m->getPetStageByPetId(0), 0);
    EXPECT_EQ(m->getPetStageByPetId(4444), 0);
    EXPECT_EQ(m->getPrimaryStagePetId(902), 900);
    EXPECT_EQ(m->getPrimaryStagePetId(4444), 0);
    EXPECT_EQ(m->getPetStageSeriesId(901), std::vector<int>({900, 901, 902}));
    EXPECT_EQ(m->getSpecificSatgePetIdByPet(902, 2), 901);
    // A stage past the end of the chain, or stage 0, gives id 0 instead of the nearest pet.
    EXPECT_EQ(m->getSpecificSatgePetIdByPet(902, 4), 0);
    EXPECT_EQ(m->getSpecificSatgePetIdByPet(902, 0), 0);

    auto stage2 = std::shared_ptr<const PetMember>(m->getPetPtrById(901));
    EXPECT_EQ(m->getNextStagePetByInstance(stage2)->getPetID(), 902);
    EXPECT_EQ(m->getPreviousStagePetByInstance(stage2)->getPetID(), 900);
    auto first = std::shared_ptr<const PetMember>(m->getPetPtrById(903));
    // Both ends of a chain give an invalid pet, not a null pointer, so the result can be used
    // without a null check.
    EXPECT_FALSE(m->getPreviousStagePetByInstance(first)->isValid());
    auto last = std::shared_ptr<const PetMember>(m->getPetPtrById(902));
    EXPECT_FALSE(m->getNextStagePetByInstance(last)->isValid());
}

TEST_F(PetMasterTest, ChainThatPointsBackEnds) {
    // Each kind names the other as its next stage. The walk must stop at an id it has already met,
    // or it would never end.
    writeAsset("master.json", R"({"entry":[
        {"ID":1001,"Level":1,"NextLevelID":1002,"PetRarity":1,"Type":1},
        {"ID":1002,"Level":2,"NextLevelID":1001,"PetRarity":1,"Type":1}]})");
    EXPECT_EQ(PetMaster::Instance()->getPetStageSeriesId(1001), std::vector<int>({1001, 1002}));
}

TEST_F(PetMasterTest, StageUpPriceByStageAndRarity) {
    struct Row {
        uint16_t stage, rarity;
        unsigned price;
    };
    // Stage 2 costs one and a half times stage 1: 10 becomes 15, 380 becomes 570 and 750 becomes
    // 1125. Rarity 6, and every stage other than 1 and 2, costs 1125 whatever the rarity.
    const Row rows[] = {{1, 1, 10}, {1, 2, 30},  {1, 3, 150},  {1, 4, 380},  {1, 5, 750},  {1, 6, 1125},
                        {2, 1, 15}, {2, 4, 570}, {2, 5, 1125}, {3, 1, 1125}, {3, 5, 1125}, {0, 2, 1125}};
    for (const Row& r : rows) {
        PetMember pet;
        // Only these two fields are filled in, so the price must not depend on the id or on the
        // rest of the table.
        pet.master.Level = r.stage;
        pet.master.PetRarity = r.rarity;
        EXPECT_EQ(PetMaster::Instance()->getStageUpPrice(pet), r.price) << r.stage << "/" << r.rarity;
    }
}

TEST_F(PetMasterTest, FreshPetIsMigratedWithItsTraitAndBattleValues) {
    const PetMember pet = PetMaster::Instance()->getPetById(900);
    EXPECT_TRUE(pet.isValid());
    EXPECT_EQ(pet.Version, 4);
    EXPECT_EQ(pet.ExpLevel, 1);
    EXPECT_EQ(pet.CardLevel, 1);
    EXPECT_EQ(pet.CardCurrent, 0u);
    EXPECT_EQ(pet.CardAddAtk, 0);
    EXPECT_EQ(pet.CardAddMove, 0);
    EXPECT_NE(pet.TraitID, 0);
    // The ratios vary from pet to pet, so only their range can be checked, from 0.01 to 1.
    for (double r : {pet.EndDrewAtkRatio, pet.EndDrewCritRatio, pet.EndDrewHpRatio, pet.EndDrewDefRatio,
                     pet.EndDrewMoveRatio}) {
        EXPECT_GE(r, 0.01);
        EXPECT_LE(r, 1.0);
    }
    // The battle values follow from the current card level and lose their fraction in the cast. A
    // fresh pet starts with full health.
    EXPECT_EQ(pet.maxHp, static_cast<uint16_t>(pet.getHpAtCurrentCardLevel()));
    EXPECT_EQ(pet.currentHp, static_cast<int16_t>(pet.getHpAtCurrentCardLevel()));
    EXPECT_EQ(pet.currentMove, static_cast<int16_t>(pet.getMoveAtCurrentCardLevel()));
    // The index of a pet that has not been placed in the box.
    EXPECT_EQ(pet.getPetBoxIndex(), -300);

    // The pointer form skips the battle values; 983 is named by a pet-specific trait.
    const auto helper = PetMaster::Instance()->getPetPtrById(983);
    EXPECT_EQ(helper->TraitID, 10);
    EXPECT_EQ(helper->maxHp, 0);
}

TEST_F(PetMasterTest, StageUpCarriesThePersonalValuesAndThePlace) {
    PetMaster* m = PetMaster::Instance();
    PetMember old = m->getPetById(900);
    old.setPetBoxIndex(4);
    // Each of these values differs from what a fresh pet has, so one that is not carried over
    // shows up below.
    old.Current = 7;
    old.CardLevel = 2;
    old.CardCurrent = 33;
    old.CardAddAtk = 5;
    old.TraitID = 3;
    const PetMember evolved = m->getStageUpPet(old);
    EXPECT_EQ(evolved.getPetID(), 901);
    // The rarity comes from the new kind, while the values checked after it come from the old pet.
    EXPECT_EQ(evolved.master.PetRarity, 2);
    EXPECT_EQ(evolved.Current, 7u);
    EXPECT_EQ(evolved.CardLevel, 2);
    EXPECT_EQ(evolved.CardCurrent, 33u);
    EXPECT_EQ(evolved.CardAddAtk, 5);
    EXPECT_EQ(evolved.TraitID, 3);
    EXPECT_EQ(evolved.EndDrewAtkRatio, old.EndDrewAtkRatio);
    // The evolved pet takes over the cell of the old one, so it can replace it in the box without
    // a new place being found.
    EXPECT_TRUE(evolved.petBoxIndex.isSameCell(old.petBoxIndex));

    // A last stage cannot evolve: the pet comes back as it was.
    engine::testing::LogCapture log;
    PetMember last = m->getPetById(902);
    last.setPetBoxIndex(2);
    const PetMember same = m->getStageUpPet(last);
    EXPECT_EQ(same.getPetID(), 902);
    // The place must survive too: a caller that stores the result would otherwise lose the pet's
    // cell.
    EXPECT_TRUE(same.IsPetBoxIndexSame(last));
    EXPECT_TRUE(log.contains("PetMaster::getStageUpPet() WARN"));
}

}  // namespace
