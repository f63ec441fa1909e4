/*
 * Checks the ticket-weighted pet draw, the shuffle and the draw offers. The first tests pass
 * hand-made rows straight to the selection; later ones go through doPetDraw, which picks a source
 * by mode. The pet that comes back does not name its table, so the log is read for the file name.
 * Chances are checked by counting many draws against a tolerance.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "PetTest.h"
#include "data/DrawItem.h"
#include "data/LuckyDraw.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "testing/LogCapture.h"

namespace {

class LuckyDrawTest : public PetTest {};

TEST_F(LuckyDrawTest, WeightsAreTicketsOfTheSeededGenerator) {
    // Four tickets in all, three of them for 1001, so its share is 3/4. The tolerance of 0.03 is a
    // little over four standard deviations at 4000 draws.
    const std::vector<DrawEntity> rows = {{1001, 3}, {1002, 1}, {1003, 0}};
    std::map<int, int> counts;
    for (int i = 0; i < 4000; ++i)
        ++counts[LuckyDraw::luckyDrawRandomSelect(rows)];
    // Asked with count(), because counts[1003] would itself insert the key.
    EXPECT_EQ(counts.count(1003), 0u);
    EXPECT_NEAR(counts[1001] / 4000.0, 0.75, 0.03);
    EXPECT_EQ(counts[1001] + counts[1002], 4000);

    // The same seed gives the same draws.
    engine::Random::seed(99);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i)
        first.push_back(LuckyDraw::luckyDrawRandomSelect(rows));
    engine::Random::seed(99);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(LuckyDraw::luckyDrawRandomSelect(rows), first[static_cast<size_t>(i)]);

    // Only the low 16 bits of an id name a kind; no tickets draw nothing.
    EXPECT_EQ(LuckyDraw::luckyDrawRandomSelect({{0x10000u + 900u, 1}}), 900);
    EXPECT_EQ(LuckyDraw::luckyDrawRandomSelect({{900, 0}}), 0);
    EXPECT_EQ(LuckyDraw::luckyDrawRandomSelect({}), 0);
}

TEST_F(LuckyDrawTest, ShuffleIsAPermutation) {
    std::vector<uint16_t> ids = {1, 2, 3, 4, 5, 6, 7, 8};
    LuckyDraw::luckyDrawSuffle(ids);
    // Compared as multisets, the order is ignored but a lost or doubled id still shows.
    EXPECT_EQ(std::multiset<uint16_t>(ids.begin(), ids.end()),
              (std::multiset<uint16_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    std::vector<uint16_t> one = {5};
    // One element needs no random number, so such a shuffle must not shift a seeded sequence.
    const uint64_t before = engine::Random::drawCount();
    LuckyDraw::luckyDrawSuffle(one);
    EXPECT_EQ(engine::Random::drawCount(), before);
    // Every position can take every id.
    std::set<uint16_t> firsts;
    // A fair shuffle keeps a given id out of first place with chance 3/4 per round, so 200 rounds
    // missing one is practically impossible.
    for (int i = 0; i < 200; ++i) {
        std::vector<uint16_t> v = {1, 2, 3, 4};
        LuckyDraw::luckyDrawSuffle(v);
        firsts.insert(v[0]);
    }
    EXPECT_EQ(firsts.size(), 4u);
}

TEST_F(LuckyDrawTest, ModesChooseTheirTables) {
    // An empty kinds set stands for whatever draw.json lists, read below.
    struct Row {
        LuckyDraw::Mode mode;
        const char* file;
        std::set<int> kinds;
    };
    const Row rows[] = {
        {LuckyDraw::StartersDraw, "startersdraw.json", {900, 909, 912}},
        {LuckyDraw::OtherDraw, "freedraw.json", {900, 983, 909, 912, 1147, 836}},
        {LuckyDraw::GemDraw, "draw.json", {}},
        {static_cast<LuckyDraw::Mode>(7), "draw.json", {}},
    };
    const std::vector<DrawEntity> gemRows = LuckyDraw::readDrawTable("draw.json");
    std::set<int> gemKinds;
    for (const DrawEntity& r : gemRows)
        gemKinds.insert(static_cast<int>(r.petId));
    for (const Row& r : rows) {
        engine::testing::LogCapture log;
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) {
            const PetMember pet = LuckyDraw::doPetDraw(r.mode);
            EXPECT_TRUE(pet.isValid());
            EXPECT_EQ(pet.Version, 4);
            seen.insert(pet.getPetID());
        }
        EXPECT_TRUE(log.contains(std::string("LuckyDraw::doPetDraw fileName: ") + r.file)) << r.file;
        for (int id : seen)
            EXPECT_TRUE((r.kinds.empty() ? gemKinds : r.kinds).count(id)) << r.file << " drew " << id;
        // Fixed lists must be drawn in full; for draw.json a drawn kind only has to be a listed
        // one.
        if (!r.kinds.empty()) {
            EXPECT_EQ(seen, r.kinds) << r.file;
        }
    }
}

TEST_F(LuckyDrawTest, BuiltInListDrawsEachKindAlike) {
    std::map<int, int> counts;
    engine::testing::LogCapture log;
    // 1600 draws over eight kinds give 200 each, and 60 is about four and a half standard
    // deviations.
    for (int i = 0; i < 1600; ++i)
        ++counts[LuckyDraw::doPetDraw(LuckyDraw::GodlyDraw).getPetID()];
    EXPECT_FALSE(log.contains("fileName"));
    // Checked before the loop, where counts[id] would add missing kinds.
    ASSERT_EQ(counts.size(), 8u);
    for (int id : {872, 875, 878, 881, 884, 887, 997, 1075})
        EXPECT_NEAR(counts[id], 200, 60) << id;
}

TEST_F(LuckyDrawTest, UnreadableTableDrawsAnEmptyPet) {
    writeAsset("freedraw.json", R"({"rows":[]})");
    EXPECT_FALSE(LuckyDraw::doPetDraw(LuckyDraw::OtherDraw).isValid());
    // 909 has no Weight and so brings no ticket; 912 holds both, which makes a single draw
    // certain.
    writeAsset("freedraw.json", R"({"entry":[{"PetID":909},{"PetID":912,"Weight":2}]})");
    EXPECT_EQ(LuckyDraw::doPetDraw(LuckyDraw::OtherDraw).getPetID(), 912);
}

TEST_F(LuckyDrawTest, DrawOffers) {
    // The offers are made with plain new and not deleted here; the pool holds them and must exist
    // before the first one.
    engine::ScopedAutoreleasePool pool;
    auto* item = new DrawItem(DrawItem::KingTypeLuckyDraw, DrawItem::CostTypeGems, 5);
    EXPECT_TRUE(pool.pool().contains(item));
    EXPECT_EQ(item->getKingType(), DrawItem::KingTypeLuckyDraw);
    EXPECT_EQ(item->getCostType(), DrawItem::CostTypeGems);
    EXPECT_EQ(item->getCost(), 5);
    EXPECT_EQ(item->getKingTypeName(), "Lucky Draw");
    EXPECT_EQ((new DrawItem(DrawItem::KingTypeSmallDip, DrawItem::CostTypeBeans, 50))->getKingTypeName(),
              "Small Dip");
    EXPECT_EQ((new DrawItem(DrawItem::KingTypeTenLuckyDraw, DrawItem::CostTypeGems, 50))->getKingTypeName(),
              "10x Lucky Draw");
    EXPECT_EQ((new DrawItem(DrawItem::KingTypeFreeDraw, DrawItem::CostTypeBeans, 0))->getKingTypeName(), "");
}

}  // namespace
