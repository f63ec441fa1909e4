/*
 * Tests the daily pet shop: the offers drawn for a local day, the price rise on each purchase, and
 * when shoppet.json is reused or replaced. A test fixes the clock, may write a save or master
 * file, then asks the ShopPet singleton for its offers and checks the returned objects, the saved
 * text or both. The singleton keeps the day's offers in memory, so a file written after they were
 * loaded is seen only once resetInstance has dropped them.
 */
#include <gtest/gtest.h>

#include <string>

#include "PetTest.h"
#include "data/ShopPet.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"

namespace {

// 2024-05-03 10:00:00 UTC, a Friday.
constexpr double kMay3 = 1714730400.0;

class ShopPetTest : public PetTest {
protected:
    // The saves written below carry the key "2024-05-03", so the clock must stand on that day
    // before a test body runs, or they would count as another day's file.
    ShopPetTest() { clock().setNow(kMay3); }
    // As a member, the pool outlives the test body and is destroyed before the PetTest base.
    engine::ScopedAutoreleasePool pool_;
};

TEST_F(ShopPetTest, ThreeOffersOfRaritiesOneThreeAndFourForTheDay) {
    const engine::Vector<ShopPetInfo*> offers = ShopPet::getInstance()->getShopPets();
    // This stops the test on a short list, because the loop indexes three elements.
    ASSERT_EQ(offers.size(), 3u);
    const unsigned rarities[] = {1, 3, 4};
    const uint32_t prices[] = {80, 800, 3000};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(offers.at(i)->petMasterMember.PetRarity, rarities[i]);
        EXPECT_EQ(offers.at(i)->petMasterMember.Level, 1);
        EXPECT_TRUE(offers.at(i)->petMasterMember.CanBuyInShop);
        EXPECT_EQ(offers.at(i)->ShopPrice, prices[i]);
        EXPECT_EQ(offers.at(i)->getNumberOfPetLeft(), 3);
        EXPECT_FALSE(offers.at(i)->isSoldOut());
    }
    EXPECT_EQ(offers.at(0)->petMasterMember.ID, 900);  // the only buyable kind of each rarity
    EXPECT_EQ(offers.at(1)->petMasterMember.ID, 935);
    EXPECT_EQ(offers.at(2)->petMasterMember.ID, 914);
    // The exact text shows that drawing alone saves the offers, before any purchase, and that only
    // price, purchase count and ID are stored.
    EXPECT_EQ(readSaveText("shoppet.json"),
              R"({"entry":[{"yearMonthDay":"2024-05-03","pets":[{"ShopPrice":80,"ShopTime":0,"ID":900},)"
              R"({"ShopPrice":800,"ShopTime":0,"ID":935},{"ShopPrice":3000,"ShopTime":0,"ID":914}]}]})");

    // The same day keeps them, even in a new run.
    EXPECT_EQ(ShopPet::getInstance()->getShopPets().at(1), offers.at(1));
    // Without the singleton the offers must come from the file. It holds no names, so "Coralord"
    // shows that the rest of the pet is looked up again by its ID.
    ShopPet::resetInstance();
    const engine::Vector<ShopPetInfo*> again = ShopPet::getInstance()->getShopPets();
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again.at(2)->petMasterMember.ID, 914);
    EXPECT_EQ(again.at(2)->petMasterMember.Name, "Coralord");
}

TEST_F(ShopPetTest, EveryPurchaseRaisesThePrice) {
    ShopPet* shop = ShopPet::getInstance();
    engine::Vector<ShopPetInfo*> offers = shop->getShopPets();
    // Rarity 1 rises by 5, so 80 becomes 85.
    shop->updateShopPet(900);
    EXPECT_EQ(offers.at(0)->ShopPrice, 85u);
    ShopPetInfo* rare = offers.at(1);
    // Rarity 3 rises by 50 from 800. The offer is still open before the third purchase and sold
    // out right after it, when ShopTime reaches 3.
    for (uint32_t price : {850u, 900u, 950u}) {
        EXPECT_FALSE(rare->isSoldOut());
        shop->updateShopPet(935);
        EXPECT_EQ(rare->ShopPrice, price);
    }
    EXPECT_TRUE(rare->isSoldOut());
    EXPECT_EQ(rare->getNumberOfPetLeft(), 0);
    // Purchases of other kinds leave this offer's price alone.
    EXPECT_EQ(offers.at(2)->ShopPrice, 3000u);
    EXPECT_NE(readSaveText("shoppet.json").find(R"({"ShopPrice":950,"ShopTime":3,"ID":935})"),
              std::string::npos);

    struct Rise {
        unsigned rarity;
        uint32_t rise;
    };
    // Rarity 0 lies outside the five real steps and gets the same rise as rarity 1.
    for (const Rise& r : {Rise{1, 5}, Rise{2, 10}, Rise{3, 50}, Rise{4, 200}, Rise{5, 500}, Rise{0, 5}})
        EXPECT_EQ(ShopPet::priceRise(r.rarity), r.rise) << r.rarity;
}

TEST_F(ShopPetTest, OffersOfOneKindCountTogether) {
    // The first two offers share ID 935 but start with different prices and counts, so the test
    // can tell whether a purchase reaches both.
    writeSave("shoppet.json",
              R"({"entry":[{"yearMonthDay":"2024-05-03","pets":[{"ShopPrice":800,"ShopTime":1,"ID":935},)"
              R"({"ShopPrice":900,"ShopTime":0,"ID":935},{"ShopTime":2}]}]})");
    ShopPet* shop = ShopPet::getInstance();
    engine::Vector<ShopPetInfo*> offers = shop->getShopPets();
    ASSERT_EQ(offers.size(), 3u);
    EXPECT_EQ(offers.at(2)->petMasterMember.ID, 0);  // missing keys keep 0 and an empty kind
    EXPECT_EQ(offers.at(2)->ShopPrice, 0u);
    // One call updates each offer with this ID from its own state: 800 with count 1 becomes 850
    // with 2, and 900 with count 0 becomes 950 with 1.
    shop->updateShopPet(935);
    EXPECT_EQ(offers.at(0)->ShopPrice, 850u);
    EXPECT_EQ(offers.at(0)->ShopTime, 2u);
    EXPECT_EQ(offers.at(1)->ShopPrice, 950u);
    EXPECT_EQ(offers.at(1)->ShopTime, 1u);
}

TEST_F(ShopPetTest, NewLocalDayDrawsAgain) {
    clock().setUtcOffset(9 * 3600);  // 19:00 local
    ShopPet* shop = ShopPet::getInstance();
    engine::Vector<ShopPetInfo*> offers = shop->getShopPets();
    shop->updateShopPet(900);
    EXPECT_EQ(ShopPet::todayKey(), "2024-05-03");

    clock().setNow(kMay3 + 4.5 * 3600);  // 23:30 local: still the same day
    // Comparing pointers shows that the offers were kept, not read again into equal objects.
    EXPECT_EQ(shop->getShopPets().at(0), offers.at(0));

    clock().setNow(kMay3 + 5.5 * 3600);  // 00:30 local, while UTC is still May 3rd
    const engine::Vector<ShopPetInfo*> next = shop->getShopPets();
    ASSERT_EQ(next.size(), 3u);
    // IDs could not show a new draw, since each rarity has a single buyable kind and the same pets
    // come back. A different object does.
    EXPECT_NE(next.at(0), offers.at(0));
    for (ShopPetInfo* offer : next)
        EXPECT_EQ(offer->ShopTime, 0u);
    // The purchase made yesterday had raised this price to 85; the new day starts from the base
    // price again.
    EXPECT_EQ(next.at(0)->ShopPrice, 80u);
    EXPECT_NE(readSaveText("shoppet.json").find("\"2024-05-04\""), std::string::npos);
}

TEST_F(ShopPetTest, YesterdaysOrUnreadableFileIsRedrawnAtOnce) {
    // The files are, in order, yesterday's offers, one without "entry", one with an empty "entry",
    // and today's key without a "pets" list. Each must lead to a full new draw.
    for (
        const std::string& file :
        {std::string(
             R"({"entry":[{"yearMonthDay":"2024-05-02","pets":[{"ShopPrice":950,"ShopTime":3,"ID":935}]}]})"),
         std::string(R"({"pets":[]})"), std::string(R"({"entry":[]})"),
         std::string(R"({"entry":[{"yearMonthDay":"2024-05-03"}]})")}) {
        // The reset comes first in each round, otherwise the offers of the round before would
        // still be in memory and the new file would not be read.
        ShopPet::resetInstance();
        writeSave("shoppet.json", file);
        const engine::Vector<ShopPetInfo*> offers = ShopPet::getInstance()->getShopPets();
        ASSERT_EQ(offers.size(), 3u) << file;
        // Yesterday's file has this pet at 950 with 3 purchases, so 0 and 800 prove that nothing
        // of it is carried over.
        EXPECT_EQ(offers.at(1)->ShopTime, 0u) << file;
        EXPECT_EQ(offers.at(1)->ShopPrice, 800u) << file;
        EXPECT_NE(readSaveText("shoppet.json").find("\"2024-05-03\""), std::string::npos) << file;
    }
    ShopPet::resetInstance();
    // Text that is not JSON at all also ends in three fresh offers.
    writeRawSave("shoppet.json", "not a save file");
    EXPECT_EQ(ShopPet::getInstance()->getShopPets().size(), 3u);
}

TEST_F(ShopPetTest, RarityWithoutKindsGetsNoOffer) {
    // Only 900 qualifies. 901 is buyable but has Level 2, and 914 has Level 1 but no CanBuyInShop,
    // so rarities 3 and 4 are left without a candidate.
    writeAsset("master.json", R"({"entry":[{"ID":900,"Level":1,"PetRarity":1,"Type":1,"CanBuyInShop":1},
        {"ID":901,"Level":2,"PetRarity":3,"Type":1,"CanBuyInShop":1},{"ID":914,"Level":1,"PetRarity":4,"Type":5}]})");
    const engine::Vector<ShopPetInfo*> offers = ShopPet::getInstance()->getShopPets();
    // A rarity without candidates is left out of the list, so the position of an offer does not
    // tell its rarity.
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers.at(0)->petMasterMember.ID, 900);
}

}  // namespace
