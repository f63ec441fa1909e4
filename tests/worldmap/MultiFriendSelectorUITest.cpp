// The friend multi-picker asking friends for zone keys or lives, and its cells.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "WorldMapFixture.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "social/FriendData.h"
#include "social/FriendDataContainer.h"
#include "social/MultiFriendSelectorItemUI.h"
#include "social/MultiFriendSelectorUI.h"
#include "social/MultiFriendSelectorUIDelegate.h"
#include "ui/ButtonQM.h"
#include "ui/ScrollViewQM.h"
#include "utils/GFFileUtils.h"

namespace {

// Keeps the reports by name and in order, so a test can check both which ones came and that no
// others did.
struct ReportRecorder : MultiFriendSelectorUIDelegate {
    void onMultiFriendSelectorUIBackBtnClicked() override { calls.push_back("back"); }
    void onMultiFriendSelectorUIStartBtnClicked() override { calls.push_back("start"); }
    std::vector<std::string> calls;
};

class MultiFriendSelectorUITest : public WorldMapFixture {
protected:
    // The friend container is shared by the whole process. It is reset before and after each test,
    // so friends added in one do not appear in another's grid.
    MultiFriendSelectorUITest() { FriendDataContainer::resetInstance(); }
    ~MultiFriendSelectorUITest() override { FriendDataContainer::resetInstance(); }

    // The first name is "N" followed by the id, which lets a test recognise a friend's cell by its
    // label. Adding the same id again replaces the earlier friend.
    void addFriend(const std::string& id, int avatar = 2) {
        auto friendData = FriendData::Create();
        friendData->setFirstName("N" + id);
        friendData->getPlayerStatus()->UserID = id;
        friendData->getPlayerStatus()->Player->Avatar = avatar;
        (*FriendDataContainer::Instance()->getContainer())[id] = friendData;
    }
    // "requestsent.json" with one record per (type, friend, hours ago).
    void writeRequests(const std::vector<std::tuple<std::string, std::string, double>>& records) {
        rapidjson::Document doc(rapidjson::kObjectType);
        auto& a = doc.GetAllocator();
        rapidjson::Value entry(rapidjson::kArrayType);
        for (const auto& [type, to, hoursAgo] : records) {
            rapidjson::Value record(rapidjson::kObjectType);
            // Type and id are copied into the document's allocator, because the record must not
            // depend on the caller's strings. AddMember and PushBack move their values, so record
            // is empty after it has been pushed.
            record.AddMember("type", rapidjson::Value(type.c_str(), a), a);
            record.AddMember("toUserID", rapidjson::Value(to.c_str(), a), a);
            record.AddMember("requestTime", clock().nowUnixSeconds() - hoursAgo * 3600, a);
            entry.PushBack(record, a);
        }
        // A record of another shape is passed by.
        rapidjson::Value odd(rapidjson::kObjectType);
        odd.AddMember("type", 5, a);
        odd.AddMember("toUserID", rapidjson::Value(rapidjson::kArrayType), a);
        odd.AddMember("requestTime", "soon", a);
        entry.PushBack(odd, a);
        doc.AddMember("entry", entry, a);
        ASSERT_TRUE(GFFileUtils::getInstance()->writeJsonToFile("requestsent.json", doc, true));
    }
    // Creates the key picker for zone red1 or the lives picker, and returns null if that fails.
    // The delegate is set before the picker joins the scene. A test that opens several pickers
    // removes the previous one itself, since replacing the shared pointer leaves it on the scene.
    MultiFriendSelectorUI* open(short mode) {
        picker = mode == MultiFriendSelectorUI::kModeKey ? MultiFriendSelectorForKeyUI::Create(zone("red1"))
                                                         : MultiFriendSelectorForLiveUI::Create();
        if (!picker)
            return nullptr;
        picker->setDelegate(&delegate);
        scene->addChild(picker.get());
        step();
        return picker.get();
    }
    MultiFriendSelectorItemUI* cell(size_t i) const { return picker->getItems().at(i).get(); }
    // Keyed by friend id, so the expectations do not depend on where a friend stands in the grid.
    std::map<std::string, bool> expiredById() const {
        std::map<std::string, bool> expired;
        for (const auto& item : picker->getItems())
            expired[item->getFriendInfo()->getPlayerStatus()->UserID] = item->getExpired();
        return expired;
    }
    // Keeps the ids in the order they were sent, which is what the grid order test compares.
    std::vector<std::string> askedIds(const std::string& message) const {
        std::vector<std::string> ids;
        const engine::Value params = javaSide.lastParams(message);
        for (const auto& id : engine::lookup(params.asValueMap(), "FriendIds").asValueVector())
            ids.push_back(id.asString());
        return ids;
    }

    ReportRecorder delegate;
    std::shared_ptr<MultiFriendSelectorUI> picker;
};

}  // namespace

TEST_F(MultiFriendSelectorUITest, TwelveFriendsStandInRowsOfFiveFiveAndTwo) {
    // The ids run from u10 to u21. Equal length makes their text order the same as their number
    // order, so u10, the friend with avatar 0, stands in the first cell.
    for (int i = 10; i < 22; ++i)
        addFriend("u" + std::to_string(i), i == 10 ? 0 : 2);
    ASSERT_NE(open(MultiFriendSelectorUI::kModeLives), nullptr);
    ASSERT_EQ(picker->getItems().size(), 12u);
    EXPECT_EQ(picker->getRowCount(), 3);
    // Cells with the same y form a row. The map sorts by y and larger values are higher up, so
    // rbegin is the top row and begin the bottom one.
    std::map<float, int> perRow;
    for (const auto& item : picker->getItems())
        ++perRow[item->getPositionY()];
    ASSERT_EQ(perRow.size(), 3u);
    EXPECT_EQ((std::vector<int>{perRow.rbegin()->second, std::next(perRow.rbegin())->second,
                                perRow.begin()->second}),
              (std::vector<int>{5, 5, 2}));
    // v = (320 - 90) / 5 = 46. The first cell stands at x = 23 + 15 = 38 and the fifth at 4 * 61 +
    // 38 = 282. The sixth starts a new row at 38 again, 1.6 * 46 + 10 = 83.6 lower.
    const float v = (320.0f - 90) / 5;
    EXPECT_FLOAT_EQ(cell(0)->getPositionX(), v * 0.5f + 15);
    EXPECT_FLOAT_EQ(cell(4)->getPositionX(), 4 * (v + 15) + v * 0.5f + 15);
    EXPECT_FLOAT_EQ(cell(5)->getPositionX(), cell(0)->getPositionX());
    EXPECT_FLOAT_EQ(cell(0)->getPositionY() - cell(5)->getPositionY(), 1.6f * v + 10);

    // Avatar 0 shows the first avatar.
    auto* avatar = dynamic_cast<engine::Sprite*>(seekNodeByName(cell(0), "avatar"));
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->getSpriteFrame()->getName(), "avatar_01.png");
    EXPECT_EQ(text(cell(0), "name"), "Nu10");
}

TEST_F(MultiFriendSelectorUITest, RecentRequestsOfTheSameKindAndReceivedKeysDisableAFriend) {
    for (const char* id : {"a", "b", "c", "d", "e"})
        addFriend(id);
    // The ages lie on both sides of the limit: requests 1 and 11 hours old still block a friend,
    // those of 12.5 and 13 hours do not. Each kind is used on both sides, so the two modes can be
    // told apart.
    writeRequests({{"life", "a", 11}, {"life", "b", 13}, {"key", "c", 1}, {"key", "d", 12.5}});
    ZoneLock* red1 = lock("red1");
    ASSERT_NE(red1, nullptr);
    // The zone's lock is changed in place, so its keys are put aside here and put back after the
    // last picker has been opened.
    const std::vector<std::string> keys = red1->keys;
    red1->keys = {"e"};

    ASSERT_NE(open(MultiFriendSelectorUI::kModeLives), nullptr);
    // Only a is blocked for lives. The key requests to c and d do not count here, nor does the key
    // received from e.
    EXPECT_EQ(expiredById(), (std::map<std::string, bool>{
                                 {"a", true}, {"b", false}, {"c", false}, {"d", false}, {"e", false}}));
    picker->removeFromParent();
    ASSERT_NE(open(MultiFriendSelectorUI::kModeKey), nullptr);
    // For keys, c is blocked by its recent request and e because its key is already in the lock.
    // The life request to a has no effect.
    EXPECT_EQ(expiredById(), (std::map<std::string, bool>{
                                 {"a", false}, {"b", false}, {"c", true}, {"d", false}, {"e", true}}));
    red1->keys = keys;

    // A disabled cell has no button and ignores selection.
    MultiFriendSelectorItemUI* expired = cell(2);
    EXPECT_EQ(expired->getButton(), nullptr);
    expired->setSelected(true);
    EXPECT_FALSE(expired->getSelected());
    EXPECT_FALSE(expired->getSlot("iconCheckSlot")->isVisible());
}

TEST_F(MultiFriendSelectorUITest, TappingACellTurnsItsSelectionOver) {
    addFriend("a");
    ASSERT_NE(open(MultiFriendSelectorUI::kModeLives), nullptr);
    MultiFriendSelectorItemUI* item = cell(0);
    // A friend with no recent request has a button; a disabled one has none, so this is checked
    // before the tap.
    ASSERT_NE(item->getButton(), nullptr);
    tapNode(item->getButton());
    EXPECT_EQ(played().back(), "buttonpress.mp3");
    EXPECT_TRUE(item->getSelected());
    EXPECT_TRUE(item->getSlot("iconCheckSlot")->isVisible());
    // The blue and the neutral spotlight exclude each other and change together with the check
    // mark.
    EXPECT_TRUE(item->getSlot("spotlightBlueSlot")->isVisible());
    EXPECT_FALSE(item->getSlot("spotlightNeutralSlot")->isVisible());
    tapNode(item->getButton());
    EXPECT_FALSE(item->getSelected());
    EXPECT_TRUE(item->getSlot("spotlightNeutralSlot")->isVisible());
}

TEST_F(MultiFriendSelectorUITest, SelectAllAsksEveryFriendNotDisabledInGridOrder) {
    // Added out of order on purpose: the request must list them as the grid does, a, c, d, and not
    // as they were added.
    for (const char* id : {"d", "a", "c", "b"})
        addFriend(id);
    // A key request two hours old disables b, so selecting all takes three of the four friends.
    writeRequests({{"key", "b", 2}});
    // The message is left unanswered, so the picker stays in its waiting state and can be examined
    // at the end.
    javaSide.on("askFriendForKey").drop();
    ASSERT_NE(open(MultiFriendSelectorUI::kModeKey), nullptr);

    // With nobody selected the tap sends nothing and leaves the picker enabled, so the player can
    // still choose.
    tapNode(picker->getRequestButton());
    EXPECT_EQ(javaSide.count("askFriendForKey"), 0u) << "nobody selected";
    EXPECT_TRUE(picker->isPickerEnabled());

    // Two buttons share the job and one is visible at a time. Tapping the "off" one selects
    // everybody and shows the "on" one; tapping that clears the selection again.
    ASSERT_TRUE(picker->getCheckAllOffButton()->isVisible());
    EXPECT_FALSE(picker->getCheckAllOnButton()->isVisible());
    tapNode(picker->getCheckAllOffButton());
    EXPECT_TRUE(picker->getCheckAllOnButton()->isVisible());
    EXPECT_FALSE(picker->getCheckAllOffButton()->isVisible());
    tapNode(picker->getCheckAllOnButton());
    EXPECT_TRUE(picker->getSelectedFriends().empty());
    tapNode(picker->getCheckAllOffButton());
    ASSERT_EQ(picker->getSelectedFriends().size(), 3u);

    tapNode(picker->getRequestButton());
    ASSERT_EQ(javaSide.count("askFriendForKey"), 1u);
    EXPECT_EQ(askedIds("askFriendForKey"), (std::vector<std::string>{"a", "c", "d"}));
    const engine::Value params = javaSide.lastParams("askFriendForKey");
    // The zone is named with its file ending, red1.json, so that is the form the Java side
    // receives.
    EXPECT_EQ(engine::lookup(params.asValueMap(), "Area").asString(), "red1.json");
    // While an answer is awaited the whole picker is locked, its menu and request button included,
    // so a second tap cannot send the request twice.
    EXPECT_FALSE(picker->isPickerEnabled());
    EXPECT_FALSE(picker->getMenu()->isEnabled());
    EXPECT_FALSE(picker->getRequestButton()->isEnabled());
}

TEST_F(MultiFriendSelectorUITest, ACompletedRequestIsRecordedOnlyWithADelegate) {
    for (const char* id : {"a", "b"})
        addFriend(id);
    // Builds the answer of a completed request: one entry per friend, with the kind nested under
    // messageObject. That kind decides which mode the record later blocks.
    auto requestList = [](const char* type) {
        engine::ValueVector list;
        for (const char* id : {"a", "b"})
            list.push_back(engine::Value(engine::ValueMap{
                {"toUserID", engine::Value(id)},
                {"messageObject", engine::Value(engine::ValueMap{{"type", engine::Value(type)}})}}));
        return engine::Value(
            engine::ValueMap{{"RequestList", engine::Value(list)}, {"success", engine::Value(true)}});
    };
    javaSide.on("askFriendForLife").replyNamed("askFriendForLifeDidComplete", requestList("life"));
    ASSERT_NE(open(MultiFriendSelectorUI::kModeLives), nullptr);
    // First round: the request completes but no delegate is set, so nothing is recorded and both
    // friends are free when the picker is opened again.
    picker->setDelegate(nullptr);
    tapNode(picker->getCheckAllOffButton());
    tapNode(picker->getRequestButton());
    // The answer arrives over the next frames, so the picker must stay on the scene until they
    // have run.
    runFrames(3);
    picker->removeFromParent();
    ASSERT_NE(open(MultiFriendSelectorUI::kModeLives), nullptr);
    EXPECT_EQ(expiredById(), (std::map<std::string, bool>{{"a", false}, {"b", false}}));

    tapNode(picker->getCheckAllOffButton());
    tapNode(picker->getRequestButton());
    runFrames(3);
    // One report in all: the first round had no delegate to tell, and the second reports its
    // completion once.
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"start"});
    picker->removeFromParent();
    // Leaving the scene removes the picker's reply handlers from the bridge.
    EXPECT_FALSE(engine::JavaBridge::getInstance()->hasGroup(MultiFriendSelectorUI::kSelectors));
    // The disabled state comes from the recorded requests, so a new picker is needed to see it.
    // The same friends stay free in key mode.
    ASSERT_NE(open(MultiFriendSelectorUI::kModeLives), nullptr);
    EXPECT_EQ(expiredById(), (std::map<std::string, bool>{{"a", true}, {"b", true}}));
    picker->removeFromParent();
    ASSERT_NE(open(MultiFriendSelectorUI::kModeKey), nullptr);
    EXPECT_EQ(expiredById(), (std::map<std::string, bool>{{"a", false}, {"b", false}}))
        << "lives are not keys";
}

TEST_F(MultiFriendSelectorUITest, CancelOrFailReportsWithoutRecording) {
    addFriend("a");
    for (const char* outcome : {"askFriendForKeyDidCancel", "askFriendForKeyDidFail"}) {
        SCOPED_TRACE(outcome);
        // The fixture and its delegate serve both turns of the loop, so the reports of the first
        // outcome are cleared before the second.
        delegate.calls.clear();
        javaSide.on("askFriendForKey")
            .replyNamed(outcome, engine::ValueMap{{"success", engine::Value(false)}});
        ASSERT_NE(open(MultiFriendSelectorUI::kModeKey), nullptr);
        tapNode(picker->getCheckAllOffButton());
        tapNode(picker->getRequestButton());
        runFrames(3);
        // A cancelled or failed request gives the delegate the same "start" report as a completed
        // one. The report alone therefore does not tell the outcome; the difference lies in what
        // is recorded.
        EXPECT_EQ(delegate.calls, std::vector<std::string>{"start"});
        picker->removeFromParent();
    }
    ASSERT_NE(open(MultiFriendSelectorUI::kModeKey), nullptr);
    // After both outcomes a new key picker still offers the friend, so neither left a record that
    // would block it.
    EXPECT_FALSE(cell(0)->getExpired());
}

TEST_F(MultiFriendSelectorUITest, BackReportsOrClosesThePicker) {
    // No friends are added, so this also shows that the picker opens with an empty grid.
    ASSERT_NE(open(MultiFriendSelectorUI::kModeKey), nullptr);
    EXPECT_EQ(text(picker->getBackItem(), "title"), "Ask for Keys");
    tapNode(picker->getBackItem());
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"back"});
    EXPECT_EQ(played().back(), "buttonback.mp3");
    // With a delegate the picker reports and disables itself but stays on the scene; taking it
    // away is left to the delegate's side, here the test.
    EXPECT_FALSE(picker->isPickerEnabled());
    picker->removeFromParent();

    ASSERT_NE(open(MultiFriendSelectorUI::kModeLives), nullptr);
    EXPECT_EQ(text(picker->getBackItem(), "title"), "Ask for Lives");
    listen({MultiFriendSelectorUI::kEventClosed});
    // Without a delegate the picker closes by itself: it posts the closed event with itself as
    // data and leaves its parent. The test's shared pointer keeps it alive, so it can still be
    // compared and asked for its parent afterwards.
    picker->setDelegate(nullptr);
    tapNode(picker->getBackItem());
    ASSERT_EQ(postedNames(), std::vector<std::string>{MultiFriendSelectorUI::kEventClosed});
    EXPECT_EQ(posted[0].data, picker.get());
    EXPECT_EQ(picker->getParent(), nullptr);
}
