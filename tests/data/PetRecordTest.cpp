/*
 * Checks how pet records pass between the program and its encrypted save files, JSON arrays and
 * value maps. Most tests write a table or a save, read it back through PetUtils or PetMaster, and
 * compare the pets with figures worked out from the tables. Older records must come out as version
 * 4, figures out of range are clamped, and entries without a usable kind stay as empty pets. The
 * last tests cover the position cell that copies of a pet share and the colour switch. A table has
 * to be written before the read that needs it, because the singletons keep what they loaded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PetTest.h"
#include "data/PetMaster.h"
#include "testing/LogCapture.h"
#include "utils/PetUtils.h"

namespace {

// Lets a test state only the records and get back the pets read from an encrypted save.
class PetRecordTest : public PetTest {
protected:
    // The pets of a "petbox.json" holding the records, with the card-level rises the read made.
    std::vector<PetMember> readBox(const std::string& records, size_t* rises = nullptr) {
        // The records are pasted between the brackets, so a caller can pass several, separated by
        // commas.
        writeSave("petbox.json", "{\"entry\":[" + records + "]}");
        // Capturing starts just before the read, so the count covers the rises of this one read
        // and nothing earlier.
        engine::testing::LogCapture log;
        std::vector<PetMember> pets = PetUtils::getPetArrFromFile("petbox.json");
        if (rises != nullptr)
            *rises = log.count("cardLevelUpStat before");
        return pets;
    }
};

// JSON members without braces or outer commas, ready to be pasted into a record. With all five
// present the record's ratios count as drawn, so a migration keeps them.
const char* kHalfRatios =
    R"("EndDrewAtkRatio":0.5,"EndDrewCritRatio":0.5,"EndDrewHpRatio":0.5,"EndDrewDefRatio":0.5,"EndDrewMoveRatio":0.5)";

// Exact comparison works because 0.5 has an exact binary form. One ratio that was drawn anew and
// differs makes the result false.
bool ratiosAreHalf(const PetMember& p) {
    return p.EndDrewAtkRatio == 0.5 && p.EndDrewCritRatio == 0.5 && p.EndDrewHpRatio == 0.5 &&
           p.EndDrewDefRatio == 0.5 && p.EndDrewMoveRatio == 0.5;
}

// Accepts ratios from 0.01 to 1.0, both ends included. The default of -1.0, a ratio not yet drawn,
// fails the lower bound.
bool ratiosDrawn(const PetMember& p) {
    for (double r :
         {p.EndDrewAtkRatio, p.EndDrewCritRatio, p.EndDrewHpRatio, p.EndDrewDefRatio, p.EndDrewMoveRatio})
        if (r < 0.01 || r > 1.0)
            return false;
    return true;
}

// Kind 900 has rarity 1: card totals [60, 210, 999999], legacy experience [0, 50, 150, 300, 600].
TEST_F(PetRecordTest, MigrationOfRecordsToTheCurrentVersion) {
    // The rises field counts the level-up log lines, which tells a level earned from legacy
    // experience (level 2 with 1 rise) from a level that was merely stored (level 2 with 0 rises).
    struct Row {
        const char* what;
        std::string record;
        uint16_t cardLevel;
        uint32_t cardCurrent;
        size_t rises;
        uint16_t expLevel;
        bool keepsHalfRatios;
    };
    const std::string half = kHalfRatios;
    // Legacy total 160 is 150 for level 3 plus 10; it passes the card total 60 but not 210, so the
    // pet gets card level 2 with 160 - 60 = 100 left. The level-5 row passes both thresholds,
    // rises twice and drops the excess. In the last row the -1.0 ratio forces a new migration: the
    // stored card level 3 is discarded and the legacy total 50 stays below 60, giving level 1 with
    // 50. The order matters, since rows[6] is looked up by index after the loop.
    const Row rows[] = {
        {"version 1", R"({"ID":900,"Version":1,"Current":5})", 1, 0, 0, 1, false},
        {"no version", R"({"ID":900})", 1, 0, 0, 1, false},
        {"version 2, never gained experience",
         R"({"ID":900,"Version":2,"ExpLevel":1,"ExpCurrent":0,"CardLevel":0,)" + half + "}", 1, 0, 0, 1,
         true},
        {"version 2, legacy total 160", R"({"ID":900,"Version":2,"ExpLevel":3,"ExpCurrent":10,)" + half + "}",
         2, 100, 1, 3, true},
        {"version 2, past every threshold",
         R"({"ID":900,"Version":2,"ExpLevel":5,"ExpCurrent":999999,)" + half + "}", 3, 0, 2, 5, true},
        {"version 3 keeps its card level",
         R"({"ID":900,"Version":3,"ExpLevel":1,"CardLevel":2,"CardCurrent":9,"CardAddAtk":5,"CardAddCrit":0,)"
         R"("CardAddHp":0,"CardAddDef":0,"CardAddMove":0,)" +
             half + "}",
         2, 9, 0, 1, true},
        {"version 4 without a ratio is not migrated",
         R"({"ID":900,"Version":4,"ExpLevel":1,"CardLevel":2,"CardCurrent":9,"CardAddAtk":5,"CardAddCrit":0,)"
         R"("CardAddHp":0,"CardAddDef":0,"CardAddMove":0,"TraitID":1})",
         2, 9, 0, 1, false},
        {"version 4 with a ratio not drawn is migrated again",
         R"({"ID":900,"Version":4,"ExpLevel":2,"ExpCurrent":0,"CardLevel":3,"CardCurrent":0,"CardAddAtk":5,)"
         R"("CardAddCrit":0,"CardAddHp":0,"CardAddDef":0,"CardAddMove":0,"TraitID":1,"EndDrewDefRatio":-1.0})",
         1, 50, 0, 2, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        size_t rises = 0;
        const std::vector<PetMember> pets = readBox(row.record, &rises);
        // Ends the test here if the count is wrong, since pets[0] on an empty vector would be
        // undefined.
        ASSERT_EQ(pets.size(), 1u);
        const PetMember& p = pets[0];
        EXPECT_EQ(p.Version, 4);
        EXPECT_EQ(p.CardLevel, row.cardLevel);
        EXPECT_EQ(p.CardCurrent, row.cardCurrent);
        EXPECT_EQ(rises, row.rises);
        EXPECT_EQ(p.ExpLevel, row.expLevel);
        // Several rows store no trait, so a nonzero value here shows that one was assigned during
        // the read.
        EXPECT_NE(p.TraitID, 0);
        EXPECT_TRUE(ratiosDrawn(p));
        // Checked in both directions: drawn ratios must survive the migration, and a record
        // without them must not end up with five halves.
        EXPECT_EQ(ratiosAreHalf(p), row.keepsHalfRatios);
        EXPECT_EQ(p.CardAddHp, 0);
        EXPECT_EQ(p.CardAddCrit, 0);
        // The read also prepares the pet for battle, so the stored maximum must agree with the
        // figure computed on demand.
        EXPECT_EQ(p.maxHp, static_cast<uint16_t>(p.getHpAtCurrentCardLevel()));
    }
    // "Current" is carried through the migration.
    EXPECT_EQ(readBox(R"({"ID":900,"Version":1,"Current":5})")[0].Current, 5u);
    // A version-4 record keeps its trait.
    EXPECT_EQ(readBox(rows[6].record)[0].TraitID, 1);
}

// Uses tables whose thresholds differ from the sample, so the expected figures can only come from
// comparing legacy totals with card totals.
TEST_F(PetRecordTest, LegacyExperienceAgainstTheCardTotals) {
    // Two totals give three card levels: below 300, from 300, and from 900.
    writeAsset("cardLevel.json", R"({"entry":[{"Rarity1":{"Relative":[300,600],"Total":[300,900]}}]})");
    writeAsset("petExp.json", R"({"entry":[{"Rarity1":{"Total":[0,450,1000]}}]})");
    size_t rises = 0;
    const std::string half = kHalfRatios;
    // Legacy level 2 stands for 450 points. That passes 300 but not 900, so the pet lands on card
    // level 2 with 450 - 300 = 150 left over.
    PetMember p = readBox(R"({"ID":900,"Version":2,"ExpLevel":2,"ExpCurrent":0,)" + half + "}", &rises)[0];
    EXPECT_EQ(p.CardLevel, 2);
    EXPECT_EQ(p.CardCurrent, 150u);
    EXPECT_EQ(rises, 1u);

    // 1000 passes both thresholds: the top card level, not the bottom one.
    p = readBox(R"({"ID":900,"Version":2,"ExpLevel":3,"ExpCurrent":0,)" + half + "}", &rises)[0];
    EXPECT_EQ(p.CardLevel, 3);
    EXPECT_EQ(p.CardCurrent, 0u);
    EXPECT_EQ(rises, 2u);
    // The record holds no card additions, so a positive sum shows that the two rises really raised
    // stats and not just the level number.
    EXPECT_EQ(p.CardAddAtk + p.CardAddDef + p.CardAddMove > 0, true);
}

// Of the six entries only the first names a known kind with an integer ID. The others have a zero,
// absent, string, floating-point or unknown ID, and each must still fill its slot so that later
// entries keep their index.
TEST_F(PetRecordTest, EmptyAndDamagedRecordsKeepTheirPlaceAsEmptyPets) {
    writeSave("team.json",
              R"({"entry":[{"ID":900},{"ID":0},{"Version":4},{"ID":"900"},{"ID":900.0},{"ID":4444}]})");
    engine::testing::LogCapture log;
    const std::vector<PetMember> team = PetUtils::getPetArrFromFile("team.json");
    ASSERT_EQ(team.size(), 6u);
    EXPECT_TRUE(team[0].isValid());
    for (size_t i = 1; i < team.size(); ++i) {
        EXPECT_FALSE(team[i].isValid()) << i;
        EXPECT_EQ(team[i].Version, 1) << i;  // a default pet, not migrated
    }
    EXPECT_TRUE(log.contains("without a usable \"ID\""));

    // Written without encryption, so the reader gets bytes it cannot use and must answer with an
    // empty vector.
    writeRawSave("petbox.json", "garbage");
    EXPECT_TRUE(PetUtils::getPetArrFromFile("petbox.json").empty());
}

TEST_F(PetRecordTest, RecordWriterOrderAndDefaults) {
    rapidjson::Document doc = getPetArrJson({PetMember()});
    // Comparing the whole text pins the key order as well as the defaults. Ratios and card
    // additions start at -1, which differs from a real addition of 0.
    EXPECT_EQ(
        compact(doc),
        R"({"entry":[{"ID":0,"Version":1,"Current":0,"ExpLevel":0,"ExpCurrent":0,"CardLevel":0,)"
        R"("CardCurrent":0,"EndDrewHpRatio":-1.0,"CardAddHp":-1,"EndDrewMoveRatio":-1.0,"CardAddMove":-1,)"
        R"("EndDrewAtkRatio":-1.0,"CardAddAtk":-1,"EndDrewDefRatio":-1.0,"CardAddDef":-1,)"
        R"("EndDrewCritRatio":-1.0,"CardAddCrit":-1,"TraitID":0,"PetBoxIndex":-1}]})");

    // Written pets read back with the same saved values.
    PetMember pet = PetMaster::Instance()->getPetById(935);
    // Level 2 lies inside the card table, so the reader has no reason to clamp it and the round
    // trip can be exact.
    pet.CardLevel = 2;
    pet.CardCurrent = 77;
    pet.CardAddDef = 3;
    pet.savedPetBoxIndex = 12;
    // Lies above 2147483647, the largest signed 32-bit value, so a signed step anywhere on the way
    // would change it.
    pet.Current = 4000000000u;
    writeSave("team.json", compact(getPetArrJson({pet})));
    PetMember back = PetUtils::getPetArrFromFile("team.json").at(0);
    // The file layer's number parser may leave a ratio one unit in the last place off.
    for (auto [mine, read] : {std::pair<double, double*>{pet.EndDrewAtkRatio, &back.EndDrewAtkRatio},
                              {pet.EndDrewCritRatio, &back.EndDrewCritRatio},
                              {pet.EndDrewHpRatio, &back.EndDrewHpRatio},
                              {pet.EndDrewDefRatio, &back.EndDrewDefRatio},
                              {pet.EndDrewMoveRatio, &back.EndDrewMoveRatio}}) {
        // After the tolerance check the original ratio is put back, otherwise a difference in the
        // last digit would fail the text comparison below.
        EXPECT_NEAR(*read, mine, 1e-12);
        *read = mine;
    }
    // Comparing the two texts covers every written key at once.
    EXPECT_EQ(compact(getPetArrJson({back})), compact(getPetArrJson({pet})));
}

// First a map made by a pet must rebuild the same pet, then values that no pet would write are
// forced into range.
TEST_F(PetRecordTest, ValueMapRoundTripAndOutsideValuesInRange) {
    PetMaster* master = PetMaster::Instance();
    PetMember pet = master->getPetById(914);
    pet.CardLevel = 3;
    pet.CardAddAtk = 10;
    pet.TraitID = 7;
    pet.savedPetBoxIndex = 3;
    const engine::ValueMap map = pet.getValueMap();
    // The same number of entries as in the JSON record: seven for identity, version and progress,
    // ten for ratios and card additions, then the trait and the box position.
    EXPECT_EQ(map.size(), 19u);
    EXPECT_EQ(map.at("EndDrewAtkRatio").getType(), engine::Value::Type::DOUBLE);
    EXPECT_EQ(map.at("CardCurrent").getType(), engine::Value::Type::INTEGER);
    const PetMember back = master->getPetMember(map);
    EXPECT_EQ(back.getValueMap(), map);

    // From outside: numbers as doubles, a card level past the table, ratios out of range.
    engine::ValueMap outside = map;
    // A whole number held as a double is accepted here, whereas the save reader turns 900.0 into
    // an empty pet.
    outside["ID"] = engine::Value(914.0);
    outside["CardLevel"] = engine::Value(40);
    outside["EndDrewAtkRatio"] = engine::Value(7.5);
    outside["EndDrewDefRatio"] = engine::Value(-3.0);
    // Expected to stop at 32767, the largest signed 16-bit value, and not to wrap.
    outside["CardAddMove"] = engine::Value(100000);
    // An absent key must give 0 and must not reject the pet.
    outside.erase("ExpCurrent");
    const PetMember clamped = master->getPetMember(outside);
    EXPECT_EQ(clamped.getPetID(), 914);
    EXPECT_EQ(clamped.CardLevel, 3);
    EXPECT_EQ(clamped.EndDrewAtkRatio, 1.0);
    EXPECT_EQ(clamped.EndDrewDefRatio, 0.01);
    EXPECT_EQ(clamped.CardAddMove, 32767);
    EXPECT_EQ(clamped.ExpCurrent, 0u);

    // Kinds that cannot be looked up give an empty pet.
    for (const engine::Value& id : {engine::Value(70000 + 914), engine::Value(4444), engine::Value("914"),
                                    engine::Value(-1), engine::Value(900.5)}) {
        // Each case starts from a fresh copy of the good map, so the ID is the only thing wrong
        // with it.
        engine::ValueMap bad = map;
        bad["ID"] = id;
        const PetMember empty = master->getPetMember(bad);
        EXPECT_FALSE(empty.isValid()) << id.getDescription();
        // The map still holds card level 3, so 0 shows that no other field is copied once the kind
        // lookup fails.
        EXPECT_EQ(empty.CardLevel, 0) << id.getDescription();
    }

    // A vector with a non-map element keeps its length.
    const auto pets =
        master->getPetMemberVectorPtr(engine::ValueVector{engine::Value(map), engine::Value(3)});
    ASSERT_EQ(pets->size(), 2u);
    EXPECT_TRUE(pets->at(0)->isValid());
    EXPECT_FALSE(pets->at(1)->isValid());
    // The same reader also accepts a vector wrapped in a single Value.
    EXPECT_EQ(master->getPetMemberVectorPtr(engine::Value(engine::ValueVector{engine::Value(map)}))->size(),
              1u);
    // A Value that is no vector gives a pointer to an empty vector, so callers can use the result
    // without a null check.
    EXPECT_TRUE(master->getPetMemberVectorPtr(engine::Value(3))->empty());
}

TEST_F(PetRecordTest, CardLevelsAndRatiosStayInTheirRange) {
    // Rarity 1 with a card table of two entries.
    writeAsset("cardLevel.json", R"({"entry":[{"Rarity1":{"Relative":[60,150],"Total":[60,210]}}]})");
    // Left without CardLevel and the closing brace, which each case below appends.
    const std::string v4 =
        std::string(R"({"ID":900,"Version":4,"ExpLevel":1,"CardAddAtk":0,"CardAddCrit":0,"CardAddHp":0,)"
                    R"("CardAddDef":0,"CardAddMove":0,"TraitID":2,)") +
        kHalfRatios;
    // Two table entries allow levels 1 to 3, so 9 comes down to 3 and 0 goes up to 1.
    const struct {
        int stored;
        int read;
    } levels[] = {{3, 3}, {2, 2}, {9, 3}, {0, 1}};
    for (const auto& l : levels) {
        SCOPED_TRACE(l.stored);
        const PetMember pet = readBox(v4 + ",\"CardLevel\":" + std::to_string(l.stored) + "}").at(0);
        EXPECT_EQ(pet.CardLevel, l.read);
        EXPECT_EQ(pet.TraitID, 2);  // not migrated again
    }

    // Another player's record is raised to the least a drawn pet has.
    engine::ValueMap peer = PetMaster::Instance()->getPetById(900).getValueMap();
    peer["CardLevel"] = engine::Value(0);
    // The five ratios are unusable in five ways: not drawn, zero, below 0.01, absent and not a
    // number. Comparisons with NaN are false, so a plain "less than 0.01" check would let the last
    // one through.
    peer["EndDrewAtkRatio"] = engine::Value(-1.0);
    peer["EndDrewHpRatio"] = engine::Value(0.0);
    peer["EndDrewDefRatio"] = engine::Value(0.004);
    peer.erase("EndDrewMoveRatio");
    peer["EndDrewCritRatio"] = engine::Value(std::nan(""));
    const PetMember raised = PetMaster::Instance()->getPetMember(peer);
    EXPECT_EQ(raised.CardLevel, 1);
    for (double r : {raised.EndDrewAtkRatio, raised.EndDrewHpRatio, raised.EndDrewDefRatio,
                     raised.EndDrewMoveRatio, raised.EndDrewCritRatio})
        EXPECT_EQ(r, 0.01);
}

// The array reader migrates old entries, keeps the place of empty ones and clamps levels, much as
// the save reader does.
TEST_F(PetRecordTest, JsonArrayOfAFriendIsMigratedAndReadyForBattle) {
    rapidjson::Document doc;
    doc.Parse(
        R"([{"ID":912,"Version":1},{"ID":0},{"ID":912,"Version":4,"ExpLevel":1,"CardLevel":9,"CardAddAtk":0,
        "CardAddCrit":0,"CardAddHp":0,"CardAddDef":0,"CardAddMove":0,"TraitID":2}])");
    const auto pets = PetMaster::Instance()->getPetMemberVectorPtr(doc);
    ASSERT_EQ(pets->size(), 3u);
    EXPECT_EQ(pets->at(0)->Version, 4);
    EXPECT_GT(pets->at(0)->maxHp, 0);
    EXPECT_FALSE(pets->at(1)->isValid());
    EXPECT_EQ(pets->at(2)->CardLevel, 3);
    // Trait 2 survives although the record has no ratios, so a version-4 record with absent ratios
    // is not migrated.
    EXPECT_EQ(pets->at(2)->TraitID, 2);

    // The single-record reader copies the saved keys without migrating.
    doc.Parse(R"({"ID":912,"Version":2,"TraitID":0})");
    const PetMember one = PetMaster::Instance()->getPetMember(doc);
    // Version 2 and trait 0 come back as stored, so a caller of this reader must not expect a pet
    // ready for battle.
    EXPECT_EQ(one.Version, 2);
    EXPECT_EQ(one.TraitID, 0);
}

// Pets copied from one another refer to one shared box position, so a change through one is seen
// by all of them.
TEST_F(PetRecordTest, CopiesShareThePositionCell) {
    PetMember pet = PetMaster::Instance()->getPetById(900);
    pet.setPetBoxIndex(3);
    PetMember copy = pet;
    EXPECT_TRUE(copy.IsPetBoxIndexSame(pet));
    pet.setPetBoxIndex(1);
    EXPECT_EQ(copy.getPetBoxIndex(), 1);

    PetMember moved = std::move(copy);
    pet.setPetBoxIndex(5);
    EXPECT_EQ(moved.getPetBoxIndex(), 5);
    EXPECT_EQ(copy.getPetBoxIndex(), 5);  // a moved-from pet still names a place

    // Erasing from a vector keeps every remaining pet on its own cell.
    std::vector<PetMember> pets;
    for (int i = 0; i < 3; ++i) {
        pets.push_back(PetMaster::Instance()->getPetById(900));
        pets.back().setPetBoxIndex(i);
    }
    // These copies keep hold of the three cells, so the test can still reach them after the erase.
    const PetMember first = pets[0];
    const PetMember second = pets[1];
    const PetMember third = pets[2];
    // Erasing moves the later pets down one slot. Each must bring its own cell along: pets[0] then
    // uses the cell of the second pet and pets[1] that of the third.
    pets.erase(pets.begin());
    pets[0].setPetBoxIndex(0);
    pets[1].setPetBoxIndex(1);
    EXPECT_EQ(first.getPetBoxIndex(), 0);
    EXPECT_EQ(second.getPetBoxIndex(), 0);
    EXPECT_EQ(third.getPetBoxIndex(), 1);
    EXPECT_TRUE(second.petBoxIndex.isSameCell(pets[0].petBoxIndex));
    EXPECT_TRUE(third.petBoxIndex.isSameCell(pets[1].petBoxIndex));
    // Both positions read 0 at this point, so only the identity of the cells can tell the erased
    // pet from the one that took its slot.
    EXPECT_FALSE(first.petBoxIndex.isSameCell(pets[0].petBoxIndex));

    // An empty pet is never the same owned pet.
    PetMember empty;
    // Given the same number as pets[1], so the refusal comes from the empty pet and not from a
    // different position.
    empty.setPetBoxIndex(1);
    EXPECT_FALSE(pets[1].IsPetBoxIndexSame(empty));
}

TEST_F(PetRecordTest, ColourSwitchOfAKind) {
    PetMember pet;
    pet.master.AttackType = 2;
    // Each pair maps a current colour to the next. Yellow matches {3, 5} and becomes 5, while
    // orange has no pair, gets 0 and keeps its colour.
    pet.master.AttackFromTos = {{1, 3}, {3, 5}};
    pet.master.Type = PetTypeYellow;
    EXPECT_EQ(pet.getNextType(), 5);
    EXPECT_EQ(pet.toNextType(), 5);
    EXPECT_EQ(pet.getType(), PetTypeBlue);
    pet.master.Type = PetTypeOrange;
    EXPECT_EQ(pet.toNextType(), 0);
    EXPECT_EQ(pet.getType(), PetTypeOrange);
    // With attack type 1 the answer is 0 although the pair list is still filled.
    pet.master.AttackType = 1;
    pet.master.Type = PetTypeRed;
    EXPECT_EQ(pet.getNextType(), 0);
    EXPECT_EQ(pet.getAmountToNextLevel(), 0u);
}

}  // namespace
