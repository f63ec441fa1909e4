// The reward card: which pictures a drop shows, the timing of its reveal, and stopping it.
#include <gtest/gtest.h>

#include <string>

#include "DialogFixture.h"
#include "data/ItemOrPetDropInfo.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "ui/ItemCollected.h"

using engine::RefPtr;

namespace {

// A missing sprite and a sprite without a frame both give "", so a comparison with a frame name
// fails as a plain mismatch instead of crashing the test.
std::string frameOf(const engine::Sprite* sprite) {
    if (sprite == nullptr || sprite->getSpriteFrame() == nullptr)
        return "";
    return sprite->getSpriteFrame()->getName();
}

ItemOrPetDropInfo gift(int32_t item) {
    ItemOrPetDropInfo drop("gift", item);
    drop.friendUserId = "friend-1";
    drop.friendLeaderPetId = 900;
    return drop;
}

class ItemCollectedTest : public DialogFixture {
protected:
    // Gives a null pointer when create refuses the drop, so callers assert on it before use. The
    // card goes into the scene so that runFor can advance its reveal, and the returned reference
    // keeps it alive for the checks.
    RefPtr<ItemCollected> card(const ItemOrPetDropInfo& drop) {
        ItemCollected* made = ItemCollected::create(drop);
        if (made != nullptr)
            scene->addChild(made);
        return RefPtr<ItemCollected>(made);
    }
};

struct CardCase {
    const char* name;
    ItemOrPetDropInfo drop;
    const char* cover;
    const char* content;  // "" for a picture file
    int count;
};

class ItemCollectedCardTest : public ItemCollectedTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(ItemCollectedCardTest, CoverContentAndAmount) {
    const CardCase& c = GetParam();
    RefPtr<ItemCollected> item = card(c.drop);
    ASSERT_TRUE(item);
    EXPECT_EQ(frameOf(item->getCover()), c.cover);
    ASSERT_NE(item->getContent(), nullptr);
    // A picture file has no frame name to compare, so for such a row only the presence of the
    // content is checked.
    if (*c.content != '\0') {
        EXPECT_EQ(frameOf(item->getContent()), c.content);
    }
    EXPECT_EQ(item->getCount(), c.count);
    EXPECT_EQ(item->getContentSize(), item->getCover()->getContentSize());
    // Until open is called the content is transparent and half as large again; the reveal takes it
    // to opacity 255 and scale 1.
    EXPECT_EQ(item->getContent()->getOpacity(), 0);
    EXPECT_FLOAT_EQ(item->getContent()->getScale(), 1.5f);

    item->open(0);
    runFor(1.5f);
    EXPECT_FALSE(item->getCover()->isVisible());
    EXPECT_EQ(item->getContent()->getOpacity(), 255);
    EXPECT_FLOAT_EQ(item->getContent()->getScale(), 1.0f);
    // The amount is written only from two upwards: 3 gives "x3" and 20 gives "x20", while a count
    // of 1 must leave no label at all.
    if (c.count < 2) {
        EXPECT_EQ(item->getAmountLabel(), nullptr);
        return;
    }
    ASSERT_NE(item->getAmountLabel(), nullptr);
    EXPECT_EQ(item->getAmountLabel()->getString(), "x" + std::to_string(c.count));
    EXPECT_EQ(item->getAmountLabel()->getParent(), item->getContent());
}

INSTANTIATE_TEST_SUITE_P(
    Drops, ItemCollectedCardTest,
    ::testing::Values(
        CardCase{"GiftOfThreeBeans", gift(20808), "ico_giftbox.png", "icon_bean.png", 3},
        CardCase{"EggOfARarity4Pet", ItemOrPetDropInfo("egg", 905), "ico_egg4.png", "", 1},
        CardCase{"BeanPouch", ItemOrPetDropInfo("item", 20803), "ico_treasure1.png", "icon_bean.png", 20},
        CardCase{"Gem", ItemOrPetDropInfo("item", 20801), "ico_treasure2.png", "ico_gem.png", 1},
        CardCase{"Heart", ItemOrPetDropInfo("item", 20802), "ico_treasure1.png", "ico_heart.png", 1}),
    [](const ::testing::TestParamInfo<CardCase>& info) { return std::string(info.param.name); });

// The last drop reuses id 20801, which gives a card as an "item", so there it is the kind "key"
// alone that is refused.
TEST_F(ItemCollectedTest, DropsItCannotShowGiveNoCard) {
    for (const ItemOrPetDropInfo& drop :
         {ItemOrPetDropInfo("egg", 12345), ItemOrPetDropInfo("egg", 70000), ItemOrPetDropInfo("item", 20899),
          gift(-1), ItemOrPetDropInfo("null", 0), ItemOrPetDropInfo("key", 20801)})
        EXPECT_EQ(ItemCollected::create(drop), nullptr) << drop.kind << " " << drop.id;
}

// With the delay of 0.2 s the checks fall at 0.65, 1.05, 1.35 and 1.5 s, on either side of the
// cover's end at 1.0 s and the content's end at 1.4 s.
TEST_F(ItemCollectedTest, RevealKeepsItsTiming) {
    RefPtr<ItemCollected> item = card(gift(20808));
    ASSERT_TRUE(item);
    item->open(0.2f);
    runFor(0.65f);  // within the delay and the cover's wait
    EXPECT_EQ(item->getCover()->getOpacity(), 255);
    runFor(0.4f);  // the cover has faded (at 1.0 s)
    EXPECT_FALSE(item->getCover()->isVisible());
    EXPECT_EQ(item->getContent()->getOpacity(), 0);
    runFor(0.3f);  // the content is still coming (until 1.4 s)
    EXPECT_EQ(item->getAmountLabel(), nullptr);
    runFor(0.15f);
    EXPECT_NE(item->getAmountLabel(), nullptr);
}

// Without a delay the reveal would end at 1.2 s, so stopping at 0.6 s must jump straight to the
// end state, amount label included.
TEST_F(ItemCollectedTest, StoppingShowsTheEndStateWithOneAmountLabel) {
    RefPtr<ItemCollected> item = card(gift(20808));
    ASSERT_TRUE(item);
    item->open(0);
    runFor(0.6f);  // the cover is fading
    item->stop();
    EXPECT_FALSE(item->getCover()->isVisible());
    EXPECT_EQ(item->getContent()->getOpacity(), 255);
    EXPECT_FLOAT_EQ(item->getContent()->getScale(), 1.0f);
    ASSERT_NE(item->getAmountLabel(), nullptr);
    // Runs well past the time the reveal would have ended, so a step left over from it would show
    // as a second label in the count below.
    runFor(1.5f);
    item->stop();  // a touch after the reveal ended
    EXPECT_EQ(item->getContent()->getChildrenCount(), 1u);
}

}  // namespace
