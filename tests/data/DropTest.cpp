/*
 * Checks what a dying enemy leaves behind, from the item table through the generated drop tables
 * to the single roll. ItemDrop and PetDrop keep a table per zone in the save folder, and
 * getItemDropByZone() draws for an enemy by its own egg and item weights. Randomness comes from
 * two generators, the installed random device and the game's Random, so a test seeds both before
 * it rolls. Every test picks its campaign before it touches a singleton. Rates are checked over
 * many fixed seeds against loose bounds, which keeps the results repeatable.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CampaignTest.h"
#include "data/EnemyMaster.h"
#include "data/ItemDetailContainer.h"
#include "data/ItemDrop.h"
#include "data/PetDrop.h"
#include "engine/base/Random.h"
#include "testing/LogCapture.h"
#include "testing/RandomDevices.h"

namespace {

class DropTest : public CampaignTest {
protected:
    // Both generators have to be restarted together: with the game seed held at 5, a different
    // device seed alone still changes the drops, as the last check on roll() shows.
    void seed(uint32_t device, uint32_t game) {
        engine::RandomDevice::install(std::make_unique<engine::testing::SeededRandomDevice>(device));
        engine::Random::seed(game);
    }

    // Takes a real table row and overwrites only the two drop weights, so enemy(100, 0) can roll
    // nothing but eggs and enemy(0, 100) nothing but items.
    static EnemyMember enemy(int16_t dropEgg, int16_t dropItem) {
        EnemyMember e = EnemyMaster::getInstance()->getEnemyByIdAndTier(10801, 1);
        e.enemyMasterMember.Dropegg = dropEgg;
        e.enemyMasterMember.Dropitem = dropItem;
        return e;
    }
};

}  // namespace

TEST_F(DropTest, TheItemTableKeepsCompleteRowsOnly) {
    useFixtureCampaign();
    // The rows fail or pass for different reasons: 20802 has no "Amount", 20803 has a number for
    // its name, 20801 comes twice, and 20808.0 is a real that is still taken as an id. The size of
    // 3 counts both rows of 20801 plus 20808, so a repeated id stays in the list and only the
    // lookup prefers the first.
    writeAsset(
        "item.json",
        R"({"entry":[{"ID":20801,"Name":"Gem","ItemRarity":2,"Zone":"all","Droprate":5,"Type":"gem","Amount":1},)"
        R"({"ID":20802,"Name":"Heart","ItemRarity":1,"Zone":"all","Droprate":10,"Type":"heart"},)"
        R"({"ID":20803,"Name":7,"ItemRarity":1,"Zone":"all","Droprate":15,"Type":"bean","Amount":20},)"
        R"({"ID":20801,"Name":"Again","ItemRarity":1,"Zone":"all","Droprate":1,"Type":"gem","Amount":9},)"
        R"({"ID":20808.0,"Name":"Friend Gift","ItemRarity":1,"Zone":"all","Droprate":0,"Type":"bean","Amount":3}]})");
    ItemDetailContainer* items = ItemDetailContainer::getInstance();
    ASSERT_EQ(items->getItemDetails().size(), 3u);
    EXPECT_TRUE(items->hasItem(20801));
    EXPECT_FALSE(items->hasItem(20802));
    EXPECT_TRUE(items->hasItem(20808));
    EXPECT_EQ(items->getItemDetailById(20801).Amount, 1);  // the first row of an id
    EXPECT_EQ(items->getItemDetailById(20808).Type, "bean");
    // A dropped row is answered like an unknown id, with a default record whose ID is 0.
    const ItemDetail none = items->getItemDetailById(20803);
    EXPECT_EQ(none.ID, 0);
    EXPECT_EQ(none.Type, "");
}

TEST_F(DropTest, DropTablesAreWrittenAnewForEveryDesignZone) {
    useFixtureCampaign();
    seed(3, 4);
    ItemDrop::getInstance()->shuffleItemDrops();
    PetDrop::getInstance()->shufflePetDrops();

    const rapidjson::Document items = readSave("itemdrop.json");
    // "ghost" and "odd" get tables too, and the zones are expected in this order because element i
    // is looked up under the name zones[i].
    const std::vector<std::string> zones = {"a1", "a2", "arena", "big", "ghost", "odd", "wk"};
    ASSERT_EQ(items["entry"].Size(), zones.size());
    for (rapidjson::SizeType i = 0; i < zones.size(); ++i) {
        const rapidjson::Value& levels = *jsonAt(items["entry"][i], zones[i] + ".entry");
        EXPECT_EQ(levels.Size(), zones[i] == "arena" ? 100u : 16u) << zones[i];
        // One level is compared in full. The item with rate 0 is still listed, so a rate of 0
        // means it cannot be drawn, not that it is left out.
        EXPECT_EQ(compactJson(levels[3]),
                  R"({"gemitems":[{"gemitemid":20801,"percentage":5},{"gemitemid":20802,"percentage":10},)"
                  R"({"gemitemid":20803,"percentage":15},{"gemitemid":20808,"percentage":0}],"filename":")" +
                      zones[i] + "\"}");
    }
    // This query takes no level and returns a set, so an item that repeats on every level counts
    // once and four ids remain.
    const std::set<ItemDropInfo> a1Items = ItemDrop::getInstance()->getItemDropsByZone("a1");
    ASSERT_EQ(a1Items.size(), 4u);
    EXPECT_EQ(a1Items.begin()->id, 20801);
    EXPECT_EQ(a1Items.begin()->detail.Type, "gem");
    EXPECT_TRUE(ItemDrop::getInstance()->getItemDropsByZone("nowhere").empty());

    const rapidjson::Document pets = readSave("petdrop.json");
    ASSERT_EQ(pets["entry"].Size(), zones.size());
    PetDrop* drops = PetDrop::getInstance();
    // The pets that may appear in each zone. The arena has none, which must give empty lists and
    // not an error.
    const std::map<std::string, std::set<int32_t>> candidates = {
        {"a1", {900, 909, 912}}, {"wk", {900, 909, 912, 914, 935, 836, 983, 1147}}, {"arena", {}}};
    for (const auto& zone : candidates) {
        SCOPED_TRACE(zone.first);
        EXPECT_EQ(jsonAt(pets, "entry")->Size(), zones.size());
        // Collects the list lengths over all levels: one distinct value would mean that the length
        // does not vary.
        std::set<size_t> sizes;
        for (int level = 0; level < PetDrop::kLevels; ++level) {
            const std::vector<PetDropInfo> list = drops->getPetDropsByZoneAndLevel(zone.first, level);
            sizes.insert(list.size());
            std::set<int32_t> once;
            for (const PetDropInfo& p : list) {
                EXPECT_EQ(zone.second.count(p.id), 1u) << p.id;
                // insert() reports false for an id already seen, so a pet listed twice on one
                // level fails here.
                EXPECT_TRUE(once.insert(p.id).second);
                EXPECT_EQ(p.percentage, p.master.Droprate);
                EXPECT_EQ(p.master.ID, p.id);
            }
        }
        if (zone.second.empty()) {
            EXPECT_EQ(sizes, (std::set<size_t>{0}));
        } else {
            EXPECT_GE(*sizes.begin(), 1u);
            // No list is longer than five or than the zone's candidates: at most 3 for "a1" and 5
            // for "wk", which has eight.
            EXPECT_LE(*sizes.rbegin(), std::min<size_t>(5, zone.second.size()));
            EXPECT_GT(sizes.size(), 1u);  // the count is drawn per level
        }
    }
    // Levels run from 0 to 15. One past the end, a negative level and an unknown zone all give an
    // empty list.
    EXPECT_TRUE(drops->getPetDropsByZoneAndLevel("a1", 16).empty());
    EXPECT_TRUE(drops->getPetDropsByZoneAndLevel("a1", -1).empty());
    EXPECT_TRUE(drops->getPetDropsByZoneAndLevel("nowhere", 0).empty());
    EXPECT_TRUE(drops->getPetDropsByZone("nowhere").empty());
    EXPECT_LE(drops->getPetDropsByZone("a1").size(), 3u);
}

TEST_F(DropTest, AMissingTableIsGeneratedOnLoad) {
    useFixtureCampaign();
    EXPECT_FALSE(saveExists("petdrop.json"));
    PetDrop::getInstance();  // loads, and generates what is missing
    ItemDrop::getInstance();
    EXPECT_TRUE(saveExists("petdrop.json"));
    EXPECT_TRUE(saveExists("itemdrop.json"));
    // With the singleton already alive, only an explicit load can notice that the file has gone
    // and write it again.
    std::filesystem::remove(writablePath() + "petdrop.json");
    PetDrop::getInstance()->loadPetDrops();
    EXPECT_TRUE(saveExists("petdrop.json"));
    EXPECT_EQ(PetDrop::getInstance()->getPetDropsByZoneAndLevel("a1", 15).empty(), false);
}

TEST_F(DropTest, FixedDropsOfThePrologueEggStageAndTheArena) {
    useSampleCampaign();
    seed(1, 2);
    const EnemyMember slime = enemy(0, 0);
    // Both weights are 0, so the egg cannot come from the bag. The unchanged draw count shows that
    // a fixed drop leaves the game's random sequence where it was.
    const uint64_t before = engine::Random::drawCount();
    EXPECT_EQ(slime.getItemDropByZone("prologue2", 2), ItemOrPetDropInfo("egg", 1147));
    EXPECT_EQ(engine::Random::drawCount(), before);
    for (uint32_t s = 0; s < 20; ++s) {
        seed(s, s + 100);
        EXPECT_EQ(slime.getItemDropByZone("arena", 0), ItemOrPetDropInfo("egg", 836));
    }
}

TEST_F(DropTest, ADyingEnemysRollFollowsItsBagsAndRepeatsFromTheSeeds) {
    useFixtureCampaign();
    seed(9, 9);
    // Both tables are loaded under seed(9, 9), before the loops reseed, so each loop rolls against
    // the same lists.
    PetDrop::getInstance();
    ItemDrop::getInstance();

    // No egg where the stage has none, whatever the enemy's egg weight; nothing outside any zone.
    const EnemyMember eggy = enemy(100, 0);
    for (uint32_t s = 0; s < 30; ++s) {
        seed(s, s);
        EXPECT_EQ(eggy.getItemDropByZone("a1", 0).kind, "null");
        EXPECT_EQ(enemy(0, 100).getItemDropByZone("nowhere", 0).kind, "null");
    }

    // Items only: the bag holds the item weights (5, 10, 15, 0) and 70 empty entries.
    std::map<int32_t, int> got;
    const EnemyMember itemOnly = enemy(0, 100);
    for (uint32_t s = 0; s < 1000; ++s) {
        seed(s, 7 * s + 1);
        const ItemOrPetDropInfo drop = itemOnly.getItemDropByZone("a1", 1);
        // Key 0 gathers the rolls that gave no item.
        ++got[drop.kind == "item" ? drop.id : 0];
        EXPECT_TRUE(drop.kind == "item" || drop == ItemOrPetDropInfo("null", 0));
    }
    EXPECT_EQ(got.count(20808), 0u);
    // Five entries of 100 make about 50 hits in 1000 rolls, hence the bounds 20 and 90. In the
    // same way 20803 should come near 150, 20802 near 100 and nothing near 700.
    EXPECT_GT(got[20801], 20);
    EXPECT_LT(got[20801], 90);
    EXPECT_GT(got[20803], got[20802]);
    EXPECT_GT(got[0], 600);

    // Eggs only: a pet of the stage's list (or nothing when the draw lands on an empty entry).
    const EnemyMember eggOnly = enemy(100, 0);
    int eggs = 0;
    for (uint32_t s = 0; s < 200; ++s) {
        seed(s, s);
        const ItemOrPetDropInfo drop = eggOnly.getItemDropByZone("wk", 3);
        if (drop.kind == "egg") {
            ++eggs;
            bool listed = false;
            // The list must be read for the same zone and level as the roll, since the lists
            // differ between levels.
            for (const PetDropInfo& p : PetDrop::getInstance()->getPetDropsByZoneAndLevel("wk", 3))
                listed = listed || p.id == drop.id;
            EXPECT_TRUE(listed) << drop.id;
        }
    }
    EXPECT_GT(eggs, 0);

    // The same seeds give the same drops.
    auto roll = [&](uint32_t device) {
        // Each drop becomes one string such as "item20801", so two runs compare as whole
        // sequences. Only the device seed varies between the calls.
        std::vector<std::string> out;
        seed(device, 5);
        const EnemyMember both = enemy(50, 50);
        for (int i = 0; i < 40; ++i) {
            const ItemOrPetDropInfo d = both.getItemDropByZone("wk", 1);
            out.push_back(d.kind + std::to_string(d.id));
        }
        return out;
    };
    EXPECT_EQ(roll(77), roll(77));
    EXPECT_NE(roll(77), roll(78));
}

TEST_F(DropTest, EggWeightIsCutTowardsZero) {
    useFixtureCampaign();
    // a1's second stage drops eggs at 25 %: "Dropegg" 10 gives 2 egg entries out of 100.
    seed(1, 1);
    PetDrop::getInstance();
    int eggKinds = 0;
    const EnemyMember e = enemy(10, 0);
    // The capture has to exist before the rolls, because the count is taken from their log lines.
    // The returned drop would not do: an egg entry can still end in nothing when the stage's pet
    // list yields an empty entry.
    engine::testing::LogCapture log;
    for (uint32_t s = 0; s < 20000; ++s) {
        seed(s, 3 * s);
        e.getItemDropByZone("a1", 1);
    }
    eggKinds = static_cast<int>(log.count("die with petID") + log.count("die with no drop item"));
    // The bounds lie about three standard deviations (20 each) either side of 400 and leave 500
    // well outside, so a weight that kept its fraction would fail.
    EXPECT_GT(eggKinds, 340);  // 2 % of 20000 is 400; 2.5 % would be 500
    EXPECT_LT(eggKinds, 460);
}
