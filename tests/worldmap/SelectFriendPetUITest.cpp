// The friend-pet picker, its friend cells and the friend pet card.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "WorldMapFixture.h"
#include "data/PetLeader.h"
#include "data/PetMaster.h"
#include "data/ShopPet.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "petbox/PetBlastAreaUI.h"
#include "social/ArenaSeason.h"
#include "social/FriendData.h"
#include "social/FriendDataContainer.h"
#include "social/LevelZoneArena.h"
#include "testing/LogCapture.h"
#include "ui/ButtonQM.h"
#include "ui/ScrollViewQM.h"
#include "utils/QMtm.h"
#include "worldmap/SelectFriendPetDetailUI.h"
#include "worldmap/SelectFriendPetItemUI.h"
#include "worldmap/SelectFriendPetUI.h"
#include "worldmap/SelectFriendPetUIDelegate.h"

namespace {

// Keeps the delegate calls as short words in the order they arrive, so one vector comparison
// catches a missing, doubled or misplaced call.
struct PickerRecorder : SelectFriendPetUIDelegate {
    void onSelectFriendPetUIBackBtnClicked() override { calls.push_back("back"); }
    void onSelectFriendPetUIStartBtnClicked() override { calls.push_back("start"); }
    void onSelectFriendPetUIFacebookConnectBtnClicked() override { calls.push_back("connect"); }
    std::vector<std::string> calls;
};

// Gives "" alike when no node has that name, when the node is not a sprite and when the sprite has
// no frame. An expected "" therefore means that no picture is shown; it does not prove that the
// node exists.
std::string frameOf(engine::Node* slotNode, const std::string& name) {
    auto* sprite = dynamic_cast<engine::Sprite*>(seekNodeByName(slotNode, name));
    return sprite != nullptr && sprite->getSpriteFrame() != nullptr ? sprite->getSpriteFrame()->getName()
                                                                    : "";
}

// Both singletons are reset before and after each test, because friends or shop offers left in
// them would change which cells the next picker builds.
class SelectFriendPetUITest : public WorldMapFixture {
protected:
    SelectFriendPetUITest() {
        FriendDataContainer::resetInstance();
        ShopPet::resetInstance();
    }
    ~SelectFriendPetUITest() override {
        FriendDataContainer::resetInstance();
        ShopPet::resetInstance();
    }

    // A Facebook friend in the friends' map, last seen that many hours ago; pet 0 gives no leader.
    std::shared_ptr<FriendData> addFriend(const std::string& id, const std::string& name,
                                          unsigned short petId, double hoursAgo = 1, int avatar = 3) {
        // The friend is stored under its id, so adding the same id again replaces the earlier
        // entry; the card test adds "u1" twice that way.
        auto friendData = FriendData::Create();
        friendData->setFirstName(name);
        auto status = friendData->getPlayerStatus();
        status->UserID = id;
        status->Player->Avatar = avatar;
        // The age is counted back from clock(): 13 hours puts updatedAt 46800 seconds in the past.
        status->updatedAt = getQMTimeBySeconds(clock().nowUnixSeconds() - hoursAgo * 3600);
        if (petId != 0)
            status->TeamLeader->SetLeader(PetMaster::Instance()->getPetPtrById(petId), false);
        (*FriendDataContainer::Instance()->getContainer())[id] = friendData;
        return friendData;
    }
    // The flag has to be set before open() to decide which friends and buttons the picker is built
    // with. It matters again when the reachability answer comes in, which one test uses by
    // changing it in between.
    static void setConnected(bool connected) {
        engine::KeyValueStore::getInstance()->setBoolForKey(SelectFriendPetUI::kFacebookConnectedKey,
                                                            connected);
    }
    // The picker member holds a reference of its own, so a test can still question the picker
    // after removeFromParent(). A later open() replaces that reference, which is why tests that
    // open several pickers take the old one out of the scene first.
    SelectFriendPetUI* open(LevelZone* z) {
        picker = SelectFriendPetUI::Create(z);
        // A failed creation leaves the scene untouched and comes back as null, so callers assert
        // on the result before they use picker.
        if (!picker)
            return nullptr;
        picker->setDelegate(&delegate);
        scene->addChild(picker.get());
        step();
        return picker.get();
    }
    SelectFriendPetUI* open() { return open(zone("prologue1").get()); }
    // Names are listed in the picker's own order, so comparing them checks the sorting as well as
    // the choice of friends.
    std::vector<std::string> offeredNames() const {
        std::vector<std::string> names;
        for (const auto& f : picker->getFriends())
            names.push_back(*f->getFirstName());
        return names;
    }
    // at() throws for an index without a cell, so a picker with too few cells fails the test
    // instead of reading past the end.
    SelectFriendPetItemUI* cell(size_t i) const { return picker->getItems().at(i).get(); }
    // The pet and lender of the saved borrowed pet.
    static std::pair<int, std::string> savedFriendPet() {
        // Loading into a fresh FriendData checks what was really saved, not what the picker still
        // has in memory. A missing or invalid leader becomes pet 0, which the tests read as "no
        // pet lent".
        FriendData read;
        read.loadFromFriendPetLeaderJson();
        const auto leader = read.getPlayerStatus()->TeamLeader->GetLeader();
        return {leader && leader->isValid() ? leader->getPetID() : 0, read.getPlayerStatus()->UserID};
    }
    bool blocked() const { return seekNodeByName(picker.get(), "blockingLayout") != nullptr; }

    // Declared before picker, so on destruction the picker reference is dropped first, while the
    // delegate it was given still exists.
    PickerRecorder delegate;
    std::shared_ptr<SelectFriendPetUI> picker;
};

}  // namespace

TEST_F(SelectFriendPetUITest, FacebookFriendsWhileConnectedThenTheBuiltInFriendsOfBeatenBosses) {
    addFriend("u2", "Bea", 900);
    addFriend("u1", "Al", 935);
    struct Case {
        bool connected;
        std::vector<const char*> bosses;
        std::vector<std::string> names;
    };
    // Bea is added before Al but expected after her, so the order does not come from insertion.
    // Built-in friends follow the Facebook friends in a fixed order, Tolla, Oskevo, Pimbo, even
    // though the last case beats their bosses the other way round.
    const Case cases[] = {
        {false, {}, {}},
        {false, {"red1"}, {"Tolla"}},
        {false, {"red4"}, {"Oskevo"}},
        {true, {}, {"Al", "Bea"}},
        {true, {"blue4", "red4", "red1"}, {"Al", "Bea", "Tolla", "Oskevo", "Pimbo"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.names));
        // Boss kills must not carry over between cases: with red1 still beaten from the second
        // case, the third would offer Tolla beside Oskevo.
        LevelZoneContainer::Instance()->reload();
        for (const char* boss : c.bosses)
            zone(boss)->addBossKilledNum();
        setConnected(c.connected);
        ASSERT_NE(open(), nullptr);
        EXPECT_EQ(offeredNames(), c.names);
        EXPECT_EQ(picker->getItems().size(), c.names.size());
        // Rows of four, rounded up: 0 friends give 3 / 4 = 0 rows, 2 give 5 / 4 = 1, and 5 give 8
        // / 4 = 2.
        EXPECT_EQ(picker->getRowCount(), static_cast<int>((c.names.size() + 3) / 4));
        // The invite and connect buttons exist only while connected.
        EXPECT_EQ(picker->getInviteButton() != nullptr, c.connected);
        picker->removeFromParent();
    }
}

TEST_F(SelectFriendPetUITest, BuiltInFriendsCarryTheirPetsIdsAndPictures) {
    for (const char* boss : {"red1", "red4", "blue4"})
        zone(boss)->addBossKilledNum();
    ASSERT_NE(open(), nullptr);
    ASSERT_EQ(picker->getItems().size(), 3u);

    // Pimbo's expected pet is worked out from the current shop offers instead of being fixed. The
    // strict comparison keeps the first offer among equals, so rarities 3, 5, 5 pick the second
    // one. Pet 914 remains when there is no offer with a rarity above 0.
    unsigned bestRarity = 0;
    int bestPet = 914;
    for (ShopPetInfo* offer : ShopPet::getInstance()->getShopPets()) {
        if (offer->petMasterMember.PetRarity > bestRarity) {
            bestRarity = offer->petMasterMember.PetRarity;
            bestPet = offer->petMasterMember.ID;
        }
    }
    struct Expect {
        const char* id;
        int pet;
        const char* avatar;
    };
    // Listed in cell order, which is not the order of the ids. The ids are strings, so "0" and
    // "00" are two different friends. The empty avatar in the second row means that cell shows no
    // avatar frame.
    const Expect expects[] = {
        {"0", 935, "avatar_tolla.png"}, {"02", 1155, ""}, {"00", bestPet, "avatar_pimbo.png"}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expects[i].id);
        const auto f = cell(i)->getFriendData();
        EXPECT_TRUE(f->getFlag());
        EXPECT_EQ(f->getPlayerStatus()->UserID, expects[i].id);
        EXPECT_EQ(f->getLeaderPet()->getPetID(), expects[i].pet);
        EXPECT_EQ(frameOf(cell(i)->getSlot("avatorSlot"), "avatar"), expects[i].avatar);
        EXPECT_NE(cell(i)->getButton(), nullptr) << "seen just now";
    }
}

TEST_F(SelectFriendPetUITest, FiveFriendsFillARowOfFourAndOneBelowFromTheTop) {
    setConnected(true);
    for (int i = 1; i <= 5; ++i)
        addFriend("u" + std::to_string(i), "F" + std::to_string(i), 900);
    ASSERT_NE(open(), nullptr);
    ASSERT_EQ(picker->getRowCount(), 2);
    // Four cells share 320 units less five gaps of 15, so u = 245 / 4 = 61.25 and the cell height
    // h is 107.1875.
    const float u = (320.0f - 75) * 0.25f;
    const float h = 1.75f * u;
    const float view = picker->getScrollView()->getContentSize().height;
    const float height = picker->getContent()->getContentSize().height;
    // Two rows of cells still get a content height of four cell heights, 428.75, unless the scroll
    // view itself is taller.
    EXPECT_FLOAT_EQ(height, std::max(view, 4 * h));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const engine::Vec2 at = cell(static_cast<size_t>(i))->getPosition();
        // i % 4 is the column and positions are cut to whole units: column 0 gives 45.625, so 45,
        // and column 1 gives 121.875, so 121. The fifth friend is back at 45.
        EXPECT_FLOAT_EQ(at.x, std::trunc((i % 4) * (u + 15) + u * 0.5f + 15));
        // y grows upwards, so rows are measured down from the top of the content. With a height of
        // 428.75 the first row lies at 375 and the second, one h lower, at 267.
        EXPECT_FLOAT_EQ(at.y, std::trunc(height - h * 0.5f - (i / 4) * h));
    }
}

TEST_F(SelectFriendPetUITest, StaleOrPetlessFriendsAreGreyAndCannotBeTapped) {
    setConnected(true);
    // Ages of 11 and 13 hours lie on either side of the limit after which a friend counts as
    // offline. The cells are expected in the order of the ids a, b, c; sorting by name would put
    // NoPet first.
    addFriend("a", "Recent", 900, 11);
    addFriend("b", "Stale", 900, 13);
    addFriend("c", "NoPet", 0, 1);
    ASSERT_NE(open(), nullptr);
    struct Expect {
        bool tappable;
        bool offline;
    };
    // Being offline and being tappable are separate: the friend without a pet was seen an hour
    // ago, so it is not offline, yet it has no button because there is nothing to lend.
    const Expect expects[] = {{true, false}, {false, true}, {false, false}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(*cell(i)->getFriendData()->getFirstName());
        EXPECT_EQ(cell(i)->getButton() != nullptr, expects[i].tappable);
        EXPECT_EQ(cell(i)->isOffline(), expects[i].offline);
        // The second value is what text() returns when there is no such label, so a friend who is
        // not offline must have no label at all, not just an empty one.
        EXPECT_EQ(text(cell(i)->getSlot("offlineSlot"), "offline"),
                  expects[i].offline ? "Offline" : "<no label offline>");
        // The red channel stands for the whole tint here: 255 is the untinted picture, 128 the
        // grey one.
        const engine::Color3B base = cell(i)->getSlot("base")->getColor();
        EXPECT_EQ(base.r, expects[i].tappable ? 255 : 128);
    }
    // Avatar 3, the default of addFriend(), is padded to two digits in the frame name.
    EXPECT_EQ(frameOf(cell(0)->getSlot("avatorSlot"), "avatar"), "avatar_03.png");
}

TEST_F(SelectFriendPetUITest, StartLendsThePetOfTheFriendWhoseCardIsOpen) {
    setConnected(true);
    addFriend("u7", "Ann", 935);
    ASSERT_NE(open(), nullptr);
    EXPECT_FALSE(picker->getFriendPetArrowSlot()->isVisible());

    // Opening the card switches the picker off and puts up the blocking layout, but the start
    // panel stays visible and its button still has to work, as the tap on it below shows.
    tapNode(cell(0)->getButton());
    EXPECT_EQ(played().back(), "buttonpress.mp3");
    ASSERT_NE(picker->getDetail(), nullptr);
    EXPECT_EQ(picker->getChosenFriend(), cell(0)->getFriendData());
    EXPECT_FALSE(picker->isPickerEnabled());
    EXPECT_TRUE(blocked());
    EXPECT_TRUE(picker->getFriendPetArrowSlot()->isVisible());
    EXPECT_TRUE(picker->getStartPanelSlot()->isVisible());
    ASSERT_NE(picker->getFriendPetPicture(), nullptr);
    // Half a second lets the pet picture finish growing and the card finish sliding; before that
    // the scale and position are values from the middle of the animation.
    runFor(0.5f);
    EXPECT_FLOAT_EQ(picker->getFriendPetPicture()->getScale(), 1);
    EXPECT_FLOAT_EQ(picker->getDetail()->getPositionY(), 0) << "slid up into place";

    tapNode(picker->getStartButton());
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"start"});
    EXPECT_EQ(played().back(), "start.mp3");
    // The picker stays off after the start, so no other friend can be chosen while the delegate
    // handles it.
    EXPECT_FALSE(picker->isPickerEnabled());
    EXPECT_EQ(savedFriendPet(), (std::pair<int, std::string>{935, "u7"}));
}

TEST_F(SelectFriendPetUITest, ClosingTheCardReleasesTheFriendSoStartLendsNoPet) {
    // The borrowed pet of an earlier stage must not be lent again.
    FriendData earlier;
    earlier.getPlayerStatus()->UserID = "old";
    earlier.getPlayerStatus()->TeamLeader->SetLeader(PetMaster::Instance()->getPetPtrById(900), false);
    ASSERT_TRUE(earlier.saveFriendPetLeaderJson());
    // Makes sure the old pet is really saved; otherwise the 0 expected at the end would also hold
    // if Start never touched the save.
    ASSERT_EQ(savedFriendPet().first, 900);

    setConnected(true);
    addFriend("u7", "Ann", 935);
    ASSERT_NE(open(), nullptr);
    tapNode(cell(0)->getButton());
    runFor(0.5f);
    // Closing has two stages. The chosen friend, the arrow and the start panel go at once, while
    // the picker, the blocking layout and the panel change back only when the card has slid out.
    tapNode(picker->getDetail()->getCloseButton());
    EXPECT_EQ(picker->getChosenFriend(), nullptr);
    EXPECT_FALSE(picker->getFriendPetArrowSlot()->isVisible());
    EXPECT_FALSE(picker->getStartPanelSlot()->isVisible());
    EXPECT_FALSE(picker->isPickerEnabled()) << "until the card has left";
    // Long enough for the whole slide: the card's own test below finds it still moving after 0.3
    // seconds and gone after 0.4.
    runFor(0.4f);
    EXPECT_TRUE(picker->isPickerEnabled());
    EXPECT_FALSE(blocked());
    EXPECT_TRUE(picker->getStartPanelSlot()->isVisible());
    EXPECT_EQ(seekNodeByName(picker->getFriendPetSlot(), "friendPet"), nullptr) << "shrunk away";

    // With no friend chosen, Start still reports to the delegate, but it overwrites the saved pet
    // 900 with an empty leader.
    tapNode(picker->getStartButton());
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"start"});
    EXPECT_EQ(savedFriendPet().first, 0);
}

TEST_F(SelectFriendPetUITest, TheStageInfoNamesTheStageOrTheArenaTrial) {
    zone("prologue1")->selectStage(0);
    ASSERT_NE(open(), nullptr);
    const LevelZone::StageInfo info = zone("prologue1")->getSelectedStageInfo();
    EXPECT_FALSE(picker->isArena());
    EXPECT_EQ(text(seekNodeByName(picker->getInfoBase(), "levelNameSlot"), "text"), info.levelname);
    // The flags and the gem names below share one order, so the same index finds both.
    const bool colours[] = {info.red, info.orange, info.yellow, info.green, info.blue, info.purple};
    const char* gems[] = {"firegem.png",  "earthgem.png", "lightgem.png",
                          "grassgem.png", "watergem.png", "magicgem.png"};
    // Gems fill the slots without gaps, so the slot number counts only the colours that are set. A
    // stage with just red and green has firegem.png in gem0Slot, grassgem.png in gem1Slot and
    // nothing in gem2Slot.
    int filled = 0;
    for (int type = 0; type < 6; ++type) {
        if (colours[type]) {
            EXPECT_EQ(frameOf(seekNodeByName(picker->getInfoBase(), "gem" + std::to_string(filled) + "Slot"),
                              "gem"),
                      gems[type]);
            ++filled;
        }
    }
    // A stage without colours would pass the loop without a single comparison.
    ASSERT_GT(filled, 0);
    EXPECT_EQ(frameOf(seekNodeByName(picker->getInfoBase(), "gem" + std::to_string(filled) + "Slot"), "gem"),
              "");
    picker->removeFromParent();

    auto season = std::make_shared<ArenaSeason>();
    season->floors = std::make_shared<std::vector<int>>(std::vector<int>{1, 2, 3});
    const auto arena = makeSharedLevelZone(LevelZoneArena::create(season));
    ASSERT_TRUE(arena);
    // The index starts at 0 and the title at 1, so index 1 is shown as "Trial 2".
    arena->setSelectedIdx(1);
    const std::string trial = arena->getSelectedStageInfo().levelname;
    ASSERT_FALSE(trial.empty());
    ASSERT_NE(open(arena.get()), nullptr);
    EXPECT_TRUE(picker->isArena());
    EXPECT_EQ(text(seekNodeByName(picker->getInfoBase(), "levelNameSlot"), "text"), "Trial 2 - " + trial);
}

TEST_F(SelectFriendPetUITest, OnlyTheFirstReachabilityAnswerShowsTheInviteOrConnectButton) {
    setConnected(true);
    ASSERT_NE(open(), nullptr);
    ASSERT_NE(picker->getInviteButton(), nullptr);
    // While connected both buttons exist from the start but stay hidden until the network answer
    // tells which one fits.
    EXPECT_FALSE(picker->getInviteButton()->isVisible());
    EXPECT_FALSE(picker->getConnectButton()->isVisible());
    EXPECT_FALSE(picker->getOfflineLabel()->isVisible());

    // An answer without the REACHABLE key is ignored and does not count as the first, so the YES
    // after it still takes effect.
    picker->isNetworkAvailableSucceed(nullptr, engine::Value(engine::ValueMap{{"other", engine::Value(1)}}));
    picker->isNetworkAvailableSucceed(nullptr,
                                      engine::Value(engine::ValueMap{{"REACHABLE", engine::Value("YES")}}));
    EXPECT_TRUE(picker->getInviteButton()->isVisible());
    EXPECT_FALSE(picker->getConnectButton()->isVisible());
    // The first real answer has been used, so this contradicting one must change nothing.
    picker->isNetworkAvailableSucceed(nullptr,
                                      engine::Value(engine::ValueMap{{"REACHABLE", engine::Value("NO")}}));
    EXPECT_FALSE(picker->getOfflineLabel()->isVisible());
    picker->removeFromParent();

    // Connected flag dropped after the picker was built: the connect button is offered.
    ASSERT_NE(open(), nullptr);
    // The flag is read when the answer arrives, not remembered from building, so the same YES now
    // leads to the connect button.
    setConnected(false);
    picker->isNetworkAvailableSucceed(nullptr,
                                      engine::Value(engine::ValueMap{{"REACHABLE", engine::Value("YES")}}));
    EXPECT_FALSE(picker->getInviteButton()->isVisible());
    EXPECT_TRUE(picker->getConnectButton()->isVisible());
    picker->removeFromParent();

    setConnected(true);
    ASSERT_NE(open(), nullptr);
    picker->isNetworkAvailableSucceed(nullptr,
                                      engine::Value(engine::ValueMap{{"REACHABLE", engine::Value("NO")}}));
    EXPECT_TRUE(picker->getOfflineLabel()->isVisible());
    EXPECT_FALSE(picker->getInviteButton()->isVisible());
}

TEST_F(SelectFriendPetUITest, InviteKeepsThePickerOffUntilTheAnswerAndLeavingDropsTheReplies) {
    setConnected(true);
    ASSERT_NE(open(), nullptr);
    picker->isNetworkAvailableSucceed(nullptr,
                                      engine::Value(engine::ValueMap{{"REACHABLE", engine::Value("YES")}}));
    // The Java side is told not to reply, which leaves the picker waiting until the test injects
    // an answer itself.
    javaSide.on("inviteFriend").drop();
    tapNode(picker->getInviteButton());
    ASSERT_EQ(javaSide.count("inviteFriend"), 1u);
    const engine::Value params = javaSide.lastParams("inviteFriend");
    // The callback name is the stem of both replies: the Java side adds DidComplete or DidFail to
    // it, as the injected names below do.
    EXPECT_EQ(engine::lookup(params.asValueMap(), "Callback").asString(), "selectFriendPetUIInviteFriend");
    EXPECT_FALSE(picker->isPickerEnabled());
    EXPECT_TRUE(engine::JavaBridge::getInstance()->hasGroup(SelectFriendPetUI::kSelectors));

    // The invited ids are personal data: they never reach the log, whatever their shape.
    engine::testing::LogCapture logs;
    // One id is a plain string and the other sits in a map; both begin with "friend-47", so a
    // single search of the log covers the two shapes.
    javaSide.inject(
        "selectFriendPetUIInviteFriendDidComplete",
        engine::ValueMap{
            {"RequestList", engine::Value(engine::ValueVector{
                                engine::Value("friend-4711"),
                                engine::Value(engine::ValueMap{{"id", engine::Value("friend-4712")}})})}});
    // The injected reply is given a few frames to reach the picker before its state is read.
    runFrames(3);
    EXPECT_TRUE(picker->isPickerEnabled());
    EXPECT_FALSE(logs.contains("friend-47")) << logs.text();

    // A failed invitation must switch the picker on again too, or the player would be stuck in it.
    tapNode(picker->getInviteButton());
    javaSide.inject("selectFriendPetUIInviteFriendDidFail", engine::ValueMap{});
    runFrames(3);
    EXPECT_TRUE(picker->isPickerEnabled());

    // Leaving the scene unregisters the selectors, so a late reply finds no picker to call.
    picker->removeFromParent();
    EXPECT_FALSE(engine::JavaBridge::getInstance()->hasGroup(SelectFriendPetUI::kSelectors));
}

TEST_F(SelectFriendPetUITest, BackReportsOrRemovesThePicker) {
    ASSERT_NE(open(), nullptr);
    // With a delegate set, going back only reports and switches the picker off; closing is left to
    // the delegate. Without one, the picker has to take itself out of the scene, as the end of
    // this test checks.
    picker->onBackBtnClicked();
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"back"});
    EXPECT_EQ(played().back(), "buttonback.mp3");
    EXPECT_FALSE(picker->isPickerEnabled());
    // The handler is called directly, so it reports even though the picker is already off.
    picker->onFacebookConnectBtnClicked();
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"back", "connect"}));

    picker->setDelegate(nullptr);
    picker->onBackBtnClicked();
    EXPECT_EQ(picker->getParent(), nullptr);
}

TEST_F(SelectFriendPetUITest, TheCardShowsTheLeaderPetAtItsCardLevel) {
    struct Case {
        int trait;
    };
    // A pet with a trait and one without run through the same checks; only the three trait slots
    // differ, with one child each for trait 1 and none for trait 0.
    for (const Case c : {Case{1}, Case{0}}) {
        SCOPED_TRACE(c.trait);
        auto f = addFriend("u1", "Ann", 935);
        auto pet = PetMaster::Instance()->getPetPtrById(935);
        pet->TraitID = static_cast<uint16_t>(c.trait);
        // The leader is set again after the trait is changed, because addFriend() has already set
        // one before the change.
        f->getPlayerStatus()->TeamLeader->SetLeader(pet, false);
        const auto card = SelectFriendPetDetailUI::Create(f);
        ASSERT_TRUE(card);
        const auto shown = f->getLeaderPet();
        EXPECT_EQ(text(card->getSlot("fdNameSlot"), "text"), "Ann's Raduzev");
        EXPECT_EQ(text(card->getSlot("levelSlot"), "text"), "Lv " + std::to_string(shown->CardLevel));
        EXPECT_EQ(text(card->getSlot("petStageSlot"), "text"),
                  "Stage " + std::to_string(shown->master.Level));
        EXPECT_EQ(text(card->getSlot("statNumHpSlot"), "text"),
                  std::to_string(static_cast<int>(shown->getHpAtCurrentCardLevel())));
        // Fractions are dropped, not rounded: an attack of 12.7 is shown as 12.
        EXPECT_EQ(text(card->getSlot("statNumAtkSlot"), "text"),
                  std::to_string(static_cast<int>(std::floor(shown->getAttackAtCurrentCardLevel()))));
        EXPECT_EQ(frameOf(card->getSlot("petTypeSlot"), "picture"), "lightgem.png");
        engine::Node* pixel = card->getSlot("petPixel");
        ASSERT_EQ(pixel->getChildrenCount(), 1u);
        auto* blast = dynamic_cast<PetBlastAreaUI*>(pixel->getChildren().front());
        ASSERT_NE(blast, nullptr);
        EXPECT_EQ(blast->getPetId(), 935);
        // One cell of the blast area is as wide as the whole slot.
        EXPECT_FLOAT_EQ(blast->getCellSize(), pixel->getContentSize().width);
        for (const char* name : {"petTraitIconSlot", "petTraitNameSlot", "petTraitDescSlot"})
            EXPECT_EQ(card->getSlot(name)->getChildrenCount(), c.trait != 0 ? 1u : 0u) << name;
    }

    // A friend without a leader still gets a card. Its pet slots stay empty, but the close button
    // must be there so that the card can be left.
    const auto petless = SelectFriendPetDetailUI::Create(addFriend("u2", "Bo", 0));
    ASSERT_TRUE(petless);
    for (const char* name :
         {"fdNameSlot", "levelSlot", "petSlot", "petPixel", "statNumHpSlot", "petTypeSlot"})
        EXPECT_EQ(petless->getSlot(name)->getChildrenCount(), 0u) << name;
    EXPECT_NE(petless->getCloseButton(), nullptr);
}

TEST_F(SelectFriendPetUITest, TheCardPostsStartClosingAtOnceAndClosedWhenItHasSlidOut) {
    const auto card = SelectFriendPetDetailUI::Create(addFriend("u1", "Ann", 935));
    ASSERT_TRUE(card);
    scene->addChild(card.get());
    step();
    listen({SelectFriendPetDetailUI::kEventStartClosing, SelectFriendPetDetailUI::kEventClosed});
    tapNode(card->getCloseButton());
    EXPECT_EQ(postedNames(), std::vector<std::string>{SelectFriendPetDetailUI::kEventStartClosing});
    EXPECT_EQ(played().back(), "buttonback.mp3");
    // A second tap during the slide must neither post the start event again nor restart the
    // animation.
    tapNode(card->getCloseButton());  // on its way out
    runFor(0.3f);
    EXPECT_EQ(posted.size(), 1u);
    // Brings the total to 0.4 seconds. The closed event falls between the two checks, so it comes
    // with the end of the slide and not with the tap.
    runFor(0.1f);
    ASSERT_EQ(postedNames(), (std::vector<std::string>{SelectFriendPetDetailUI::kEventStartClosing,
                                                       SelectFriendPetDetailUI::kEventClosed}));
    // The event carries the card itself, so a listener can tell which card has closed.
    EXPECT_EQ(posted.back().data, card.get());
    // The base ends one and a half heights of 480 below its place, at -720.
    EXPECT_FLOAT_EQ(card->getBase()->getPositionY(), -1.5f * 480);
}
