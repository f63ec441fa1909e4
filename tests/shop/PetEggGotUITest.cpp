// The egg reveal: its look by rarity, the taps that skip and close it, and the typed congratulation.
#include <gtest/gtest.h>

#include <memory>

#include "ShopFixture.h"
#include "data/PetMaster.h"
#include "engine/events/Event.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Layout.h"
#include "shop/PetEggGotUI.h"

namespace {

// Shows one egg reveal at a time in the fixture's scene and lets time and taps drive it. An early
// tap is ignored, a later one skips to the finished state, and taps after that post the close
// event, whose user data the constructor's listener collects in closes. The reveals stay held by
// the shared_ptr that show() returns, so tests can inspect them and compare their address with
// what was posted.
class PetEggGotUITest : public ShopFixture {
protected:
    PetEggGotUITest() {
        director()->getEventDispatcher()->addCustomEventListener(
            PetEggGotUI::kCloseEvent, [this](engine::CustomEvent* e) { closes.push_back(e->getUserData()); });
    }
    // A fresh pet of the first kind of that rarity; empty when the table has none.
    static std::shared_ptr<PetMember> petOfRarity(unsigned rarity) {
        for (const auto& [id, kind] : PetMaster::Instance()->get()) {
            if (kind.PetRarity == rarity)
                return PetMaster::Instance()->getPetPtrById(id);
        }
        return nullptr;
    }
    std::shared_ptr<PetEggGotUI> show(unsigned rarity) {
        std::shared_ptr<PetMember> pet = petOfRarity(rarity);
        EXPECT_TRUE(pet) << "no kind of rarity " << rarity;
        // An empty pet takes the place of a missing one, so that Create() never receives null; the
        // failure has already been recorded above.
        std::shared_ptr<PetEggGotUI> reveal = PetEggGotUI::Create(pet ? pet : std::make_shared<PetMember>());
        scene->addChild(reveal.get());
        return reveal;
    }
    void tap() { touches.tap(engine::Vec2(160, 240)); }
    static int stars(engine::Node* reveal) {
        engine::Node* bar = reveal->getChildByName("rarityBar");
        int n = 0;
        // Without a rarity bar the loop runs over an empty list and the count is 0.
        for (engine::Node* child : bar != nullptr ? bar->getChildren() : std::vector<engine::Node*>{})
            n += child->getName() == "star" ? 1 : 0;
        return n;
    }

    std::vector<void*> closes;
};

TEST_F(PetEggGotUITest, EggStarsAndBackdropFollowTheRarity) {
    const engine::Color3B colours[] = {
        {68, 179, 251}, {150, 234, 31}, {27, 91, 222}, {187, 150, 0}, {255, 208, 20}};
    // Rarities start at 1 and the colours at index 0, so rarity 3 uses colours[2] and egg3.png.
    for (unsigned rarity = 1; rarity <= 5; ++rarity) {
        SCOPED_TRACE(rarity);
        std::shared_ptr<PetEggGotUI> reveal = show(rarity);
        auto* egg = dynamic_cast<engine::Sprite*>(reveal->getChildByName("eggy"));
        ASSERT_NE(egg, nullptr);
        EXPECT_EQ(egg->getSpriteFrame()->getName(), "egg" + std::to_string(rarity) + ".png");
        EXPECT_EQ(reveal->getBackdropColor(), colours[rarity - 1]);
        // Long enough for the show to end by itself, with all stars in place and the layout
        // coloured.
        runFor(2.5f);
        EXPECT_EQ(stars(reveal.get()), static_cast<int>(rarity));
        EXPECT_EQ(reveal->getLayout()->getColor(), colours[rarity - 1]);
        // Takes this reveal out of the scene before the next rarity adds its own.
        reveal->removeFromParent();
    }
}

TEST_F(PetEggGotUITest, ATapSkipsTheShowAndTheNextOnePostsTheClose) {
    std::shared_ptr<PetEggGotUI> reveal = show(5);
    runFor(0.5f);
    // Half a second in, the tap must change nothing: the egg is still there and the show goes on.
    tap();
    EXPECT_FALSE(reveal->isFinished());
    EXPECT_NE(reveal->getChildByName("eggy"), nullptr);

    runFor(0.5f);  // 1.0 s
    tap();
    EXPECT_TRUE(reveal->isFinished());
    // The tap that skips must not close as well; that takes another tap.
    EXPECT_TRUE(closes.empty());
    EXPECT_EQ(reveal->getChildByName("eggy"), nullptr);
    EXPECT_EQ(stars(reveal.get()), 5);
    EXPECT_EQ(reveal->getLayout()->getColor(), engine::Color3B(255, 208, 20));
    ASSERT_NE(reveal->getPetSprite(), nullptr);
    EXPECT_EQ(reveal->getPetSprite()->getOpacity(), 255);
    ASSERT_NE(reveal->getChildByName("dialogue"), nullptr);
    EXPECT_NE(reveal->getChildByName("dialogue")->getChildByName("congratText"), nullptr);

    step();
    tap();
    tap();
    ASSERT_EQ(closes.size(), 2u);  // every tap at the end posts it again
    EXPECT_EQ(closes[0], reveal.get());
    // Runs past the time the skipped show would have taken, to see that its fanfare does not sound
    // a second time.
    runFor(3);
    EXPECT_EQ(playedCount("kingeggtada.mp3"), 1u);
}

TEST_F(PetEggGotUITest, OnceTheTextTypesATapClosesAndTheNameTakesItsTypeColour) {
    std::shared_ptr<PetEggGotUI> reveal = show(3);
    // Without a tap the reveal is finished within 2 s, so the first tap already closes it.
    runFor(2.0f);
    EXPECT_TRUE(reveal->isFinished());
    tap();
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0], reveal.get());

    auto* text =
        dynamic_cast<engine::Label*>(reveal->getChildByName("dialogue")->getChildByName("congratText"));
    ASSERT_NE(text, nullptr);
    runFor(1.0f);
    const engine::Color3B typeColour = PetUtils::getPetTypeColor(reveal->getPet()->getType());
    for (int i = 0; i < text->getStringLength(); ++i) {
        engine::Sprite* letter = text->getLetter(i);
        // A character without a sprite of its own has no colour to check.
        if (letter == nullptr)
            continue;
        EXPECT_TRUE(letter->isVisible()) << i;
        // Tests both sides at once: letters from kNameLetter on have the type's colour, and those
        // before it must not.
        EXPECT_EQ(letter->getColor() == typeColour, i >= PetEggGotUI::kNameLetter) << i;
    }
    EXPECT_EQ(playedCount("dialogue.mp3"), 1u);
}

}  // namespace
