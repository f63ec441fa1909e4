// The avatar picker, its cells and the "More Stars Required" card.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PlayerInfo.h"
#include "WorldMapFixture.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "ui/ButtonQM.h"
#include "ui/ScrollViewQM.h"
#include "utils/GFFileUtils.h"
#include "worldmap/AvatarSelectorDetailUI.h"
#include "worldmap/AvatarSelectorItemUI.h"
#include "worldmap/AvatarSelectorUI.h"
#include "worldmap/AvatarSelectorUIDelegate.h"

namespace {

// Counts the reports instead of setting a flag, so a test can tell no report from exactly one.
struct BackRecorder : AvatarSelectorUIDelegate {
    void onAvatarSelectorBackBtnClicked() override { ++backs; }
    int backs = 0;
};

class AvatarSelectorUITest : public WorldMapFixture {
protected:
    // Returns null when the picker cannot be created, so callers check the result before using
    // picker. The step after addChild lets the scene run once before cells are touched. Opening
    // again replaces the shared pointer but does not take the old picker off the scene; a test
    // that reopens removes it first.
    AvatarSelectorUI* open(int totalStars) {
        picker = AvatarSelectorUI::Create(totalStars);
        if (!picker)
            return nullptr;
        picker->setDelegate(&delegate);
        scene->addChild(picker.get());
        step();
        return picker.get();
    }
    // Avatar ids start at 1 and the items at 0. An id outside the grid makes at() throw instead of
    // reading past the end.
    AvatarSelectorItemUI* cell(int id) const {
        return picker->getItems().at(static_cast<size_t>(id - 1)).get();
    }
    void touch(int id) { tapNode(cell(id)->getButton()); }
    // The avatar in the saved player record.
    int savedAvatar() const {
        const rapidjson::Document doc = GFFileUtils::getInstance()->loadSaveFile("player.json");
        return doc["entry"][0]["Avatar"].GetInt();
    }

    BackRecorder delegate;
    std::shared_ptr<AvatarSelectorUI> picker;
};

}  // namespace

TEST_F(AvatarSelectorUITest, TwelveAvatarsTheLastSixUnlockedByStars) {
    // The pairs stand on both sides of a limit: avatar 7 is locked at 49 stars and open at 50,
    // avatar 12 at 399 and 400. Avatar 6 needs no stars.
    const struct {
        int stars;
        int id;
        bool unlocked;
    } cases[] = {{0, 6, true},   {49, 7, false},   {50, 7, true},  {79, 8, false},
                 {130, 9, true}, {399, 12, false}, {400, 12, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stars) + " stars, avatar " + std::to_string(c.id));
        ASSERT_NE(open(c.stars), nullptr);
        ASSERT_EQ(picker->getItems().size(), 12u);
        AvatarSelectorItemUI* item = cell(c.id);
        EXPECT_EQ(item->isEnoughStar(), c.unlocked);
        // The lock and the star count are shown together, and just for a locked avatar.
        EXPECT_EQ(item->getSlot("lockSlot")->isVisible(), !c.unlocked);
        EXPECT_EQ(item->getSlot("starSlot")->isVisible(), !c.unlocked);
        if (!c.unlocked) {
            EXPECT_EQ(text(item->getSlot("starSlot"), "stars"),
                      std::to_string(item->getAvatarInfo().starsRequired));
        }
        // Each case opens a new picker with its own star total, so the old one leaves the scene
        // first.
        picker->removeFromParent();
    }
}

TEST_F(AvatarSelectorUITest, CellsStandSixARowFromTheTop) {
    ASSERT_NE(open(0), nullptr);
    // Positions are measured from the bottom, so rows are counted down from the height of the
    // scrolled content.
    const float height = picker->getScrollView()->getInnerContainerSize().height;
    const float width = 320.0f / 6;
    // Six columns share 320 points, about 53.33 each, and a cell stands at the middle of its
    // column. Avatar 7 has i = 6, which is column 0 of the second row: x is about 26.67 and y is
    // height - 35 - 61.
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(cell(i + 1)->getPositionX(), static_cast<float>(i % 6) * width + width / 2);
        EXPECT_FLOAT_EQ(cell(i + 1)->getPositionY(), height - 35 - static_cast<float>(i / 6) * 61);
    }
}

TEST_F(AvatarSelectorUITest, ChoosingAnAvatarMovesTheMarkAndSavesAtOnce) {
    // 60 stars are enough for avatar 7, which needs 50, so the tap chooses it instead of opening a
    // card.
    ASSERT_NE(open(60), nullptr);
    EXPECT_TRUE(cell(1)->isChecked());
    touch(7);
    EXPECT_EQ(played().back(), "buttonpress.mp3");
    EXPECT_FALSE(cell(1)->isChecked());
    EXPECT_TRUE(cell(7)->isChecked());
    EXPECT_EQ(PlayerInfo::getInstance()->getAvatar(), 7);
    EXPECT_EQ(savedAvatar(), 7);
}

TEST_F(AvatarSelectorUITest, ALockedAvatarOpensItsCardAndThePickerWaitsForIt) {
    // 130 stars leave 400 - 130 = 270 missing for avatar 12, the number shown on the card.
    ASSERT_NE(open(130), nullptr);
    touch(12);
    EXPECT_EQ(PlayerInfo::getInstance()->getAvatar(), 1);
    EXPECT_TRUE(cell(1)->isChecked());
    AvatarSelectorDetailUI* card = picker->getDetail();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getLocalZOrder(), AvatarSelectorUI::kDetailZ);
    EXPECT_FALSE(picker->isPickerEnabled());
    EXPECT_EQ(text(card->getSlot("titleSlot"), "text"), "More Stars Required");
    EXPECT_EQ(text(card->getSlot("needStarSlot"), "text"), "You need 400 Stars to unlock this avatar!");
    EXPECT_EQ(text(card->getSlot("moreToGoSlot"), "text"), "(270 more to go)");
    EXPECT_EQ(card->getCloseButton()->getContentSize(), engine::Size(51, 51));

    // Neither the grid nor Back reacts while the card is open.
    EXPECT_FALSE(card->getCloseButton()->isEnabled());
    runFor(0.4f);
    EXPECT_EQ(card->getBase()->getPosition(), engine::Vec2(160, 240));
    // Avatar 2 needs no stars and would be chosen at once if the grid still reacted.
    touch(2);
    tapNode(picker->getBackItem());
    EXPECT_EQ(PlayerInfo::getInstance()->getAvatar(), 1);
    EXPECT_EQ(delegate.backs, 0);

    listen({AvatarSelectorDetailUI::kEventStartClosing, AvatarSelectorDetailUI::kEventClosed});
    tapNode(card->getBackButton());
    // Closing has two stages. The first event comes with the tap and the picker stays disabled; it
    // is enabled again when the card has moved out and the second event is posted.
    EXPECT_EQ(postedNames(), std::vector<std::string>{AvatarSelectorDetailUI::kEventStartClosing});
    EXPECT_FALSE(picker->isPickerEnabled());
    runFor(0.4f);
    EXPECT_EQ(postedNames().back(), AvatarSelectorDetailUI::kEventClosed);
    EXPECT_TRUE(picker->isPickerEnabled());
    EXPECT_EQ(card->getBase()->getPositionY(), -1.5f * 480);

    // The same tap that did nothing while the card was open now reports once.
    tapNode(picker->getBackItem());
    EXPECT_EQ(delegate.backs, 1);
    EXPECT_EQ(played().back(), "buttonback.mp3");
}
