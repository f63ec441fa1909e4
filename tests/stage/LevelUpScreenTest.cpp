// The result scene after a won stage: pay-out, the screen, its input gate and where its buttons lead.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "LevelUpFixture.h"
#include "MenuState.h"
#include "PlayerInfo.h"
#include "Settings.h"
#include "data/LevelZoneContainer.h"
#include "data/PetBox.h"
#include "data/PetMaster.h"
#include "engine/base/Random.h"
#include "engine/base/Recorder.h"
#include "engine/director/Director.h"
#include "engine/director/FadeTransition.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "stage/LevelUpPetPanelItem.h"
#include "stage/LevelUpScreen.h"
#include "testing/ScriptedJavaSide.h"
#include "testing/TouchInjector.h"
#include "tutorial/Tutorial.h"
#include "ui/CSB_GF.h"
#include "ui/ItemCollected.h"
#include "ui/NodeUtils.h"
#include "utils/DataBulletinBoard.h"
#include "utils/DataBulletinManager.h"
#include "utils/GFFileUtils.h"

namespace {

constexpr int kGemItem = 20801;    // 1 gem
constexpr int kHeartItem = 20802;  // 1 life
constexpr int kBeanItem = 20803;   // 20 beans
constexpr int kGiftItem = 20808;   // 3 beans
constexpr int kRedPet = 900;       // fire, rarity 1

// The defaults describe a drop that nobody sent: an empty friend id and pet -1. The two gift drops
// of the pay-out test pass both values, and the friend id decides there whether a gift message
// goes out.
ItemOrPetDropInfo drop(const std::string& kind, int id, const std::string& friendId = "",
                       int friendPet = -1) {
    ItemOrPetDropInfo info(kind, id);
    info.friendUserId = friendId;
    info.friendLeaderPetId = friendPet;
    return info;
}

// Custom events of the given names, in the order they are posted.
class PostedEvents {
public:
    // The callbacks capture this and write into posted, so the object must stay where it was built
    // while its listeners are registered. Create it before the screen under test, or events posted
    // during the build are missed.
    explicit PostedEvents(const std::vector<std::string>& names) {
        engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
        for (const std::string& name : names)
            listeners_.push_back(events->addCustomEventListener(
                name, [this](engine::CustomEvent* e) { posted.push_back(e->getEventName()); }));
    }
    // Removing the listeners here keeps a later event from calling into a destroyed object. The
    // director is asked for with getInstanceIfExists so that a teardown after its end doesn't go
    // through getInstance again.
    ~PostedEvents() {
        if (engine::Director* director = engine::Director::getInstanceIfExists())
            for (const auto& listener : listeners_)
                director->getEventDispatcher()->removeEventListener(listener.get());
    }
    // Public because tests read it directly and clear it between two phases of one test, which
    // makes the next count start from zero.
    std::vector<std::string> posted;

private:
    // These references keep the listeners alive until the destructor has handed their pointers to
    // the dispatcher.
    std::vector<engine::RefPtr<engine::CustomListener>> listeners_;
};

// Most tests here follow one path: prepare a zone, pass a StageResult to show(), which pays out
// and builds the screen, call skip() to open the buttons, tap one and ask headingFor() where the
// change leads. Pay-out tests stop at createScene, since the winnings are stored before anything
// is drawn. Player, pet box and zone container are singletons, so tests compare with counts taken
// at their start or set the state they need.
class LevelUpScreenTest : public LevelUpFixture {
protected:
    // The star count is a total for the whole zone, dealt out from the first stage at three per
    // stage. With 20 stars the first six stages get 3, the seventh gets 2 and the rest 0. An
    // unknown key gives null, which callers must check.
    std::shared_ptr<LevelZone> campaignZone(const std::string& key, uint16_t index, int stars) {
        std::shared_ptr<LevelZone> zone = LevelZoneContainer::Instance()->getLevelZone(key);
        if (!zone)
            return nullptr;
        // This is a copy of the progress list, so the changes below reach the zone through
        // setStageProgressList.
        std::vector<LevelZone::StageProgress> stages = zone->getAllStage();
        for (auto& stage : stages) {
            // At most what is left is given, and that same amount is subtracted, so the total
            // stops at zero and never goes negative. Stages after that point are set to 0, which
            // also clears stars from an earlier call.
            stage.stars = static_cast<uint16_t>(std::min(stars, 3));
            stars -= stage.stars;
        }
        zone->setStageProgressList(stages);
        zone->selectStage(index);
        return zone;
    }
    // This zone is built on its own, not fetched from the container, and the returned reference
    // owns it. Callers keep that reference in a variable while the screen works with the raw
    // pointer.
    static engine::RefPtr<LevelZone> arenaZone(int16_t index) {
        engine::RefPtr<LevelZone> zone(LevelZone::create());
        zone->setJsonFileName("arena");
        zone->setSelectedIdx(index);
        return zone;
    }

    // The result scene made running, built once its black cover has gone.
    LevelUpScreen* show(LevelZone* zone, StageResult result) {
        // The pay-out has already happened when this returns. The result was taken by value, so
        // the caller's copy stays usable for a second show().
        engine::Scene* scene = LevelUpScreen::createScene(zone, std::move(result));
        engine::Director* director = engine::Director::getInstance();
        director->replaceScene(scene);
        // A fade already under way finishes first.
        runUntil([director, scene] { return director->getRunningScene() == scene; }, 2);
        // The screen is built when the cover time is over; the extra 0.05 s makes sure the step
        // that builds it has run.
        runFor(LevelUpScreen::kCoverSeconds + 0.05f);
        // A scene without children gives null here, because calling front() on an empty list would
        // be undefined.
        return scene->getChildren().empty() ? nullptr
                                            : dynamic_cast<LevelUpScreen*>(scene->getChildren().front());
    }

    // The scene a change is heading for (through its fade), or the running one.
    std::string headingFor() {
        // One step lets a scene change requested by the last tap take effect before the running
        // scene is looked at.
        step();
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        // While a fade runs, the transition itself is the running scene. Its incoming scene
        // carries the name the tests want, so they needn't wait for the fade to end.
        if (auto* fade = dynamic_cast<engine::FadeTransition*>(running))
            return fade->getInScene() != nullptr ? fade->getInScene()->getName() : "";
        return running != nullptr ? running->getName() : "";
    }

    // A fatal assertion leaves just this helper. With a missing button the test is marked failed
    // and goes on without a tap, so the checks after it may fail as well.
    void tapNode(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        // The zero vector is the node's anchor point, and converting it to world space takes the
        // positions of all its parents into account.
        touches.tap(node->convertToWorldSpaceAR(engine::Vec2::ZERO));
    }
    // A touch at a fixed spot, for use as the first touch that opens the buttons. Tests call it
    // before tapping a button, since that tap would otherwise be used up as the first touch.
    void skip() { touches.tap(engine::Vec2(20, 300)); }

    // Reads the saved request file and not memory, so a user in this list proves that the request
    // was stored. The order is that of the file, and without an entry the list is empty.
    std::vector<std::string> requestLog(const std::string& type) const {
        std::vector<std::string> users;
        const rapidjson::Document doc = GFFileUtils::getInstance()->loadSaveFile("requestsent.json");
        if (const rapidjson::Value* entry = GFFileUtils::findEntry(doc)) {
            for (const auto& record : entry->GetArray()) {
                // The member test comes first because rapidjson doesn't allow reading a missing
                // member with the index operator. Records of another type are passed over.
                if (record.HasMember("type") && record["type"].GetString() == type)
                    users.emplace_back(record["toUserID"].GetString());
            }
        }
        return users;
    }

    // The base class is complete before this member is initialised, so stepper() can be called
    // here.
    engine::testing::TouchInjector touches{&stepper()};
};

// Calls createScene without making the scene run, which separates the pay-out from the drawing.
// The drops mix valid ones with two that must be ignored without stopping the others.
TEST_F(LevelUpScreenTest, PaysOutEveryDropBeforeTheScreenIsDrawn) {
    PlayerInfo* player = PlayerInfo::getInstance();
    // A life is spent first, so the heart drop has one to give back and the count can rise by
    // exactly one.
    ASSERT_TRUE(player->deductLive());
    const unsigned gems = player->getNumOfGems();
    const unsigned beans = player->getNumOfBeans();
    const unsigned lives = player->getNumOfLives();
    const size_t pets = PetBox::getInstance()->petArrSize();

    StageResult result;
    result.drops = {
        drop("egg", kRedPet),
        drop("item", kGemItem),
        drop("item", kHeartItem),
        drop("item", kBeanItem),
        drop("gift", kGiftItem, "friendA", kRedPet),  // a real friend: request and gift
        drop("gift", kGiftItem, "02", kRedPet),       // a built-in friend: request only
        drop("item", 12345),                          // not in the table
        drop("egg", 65536 + kRedPet),                 // beyond the pet ids: must not wrap onto 900
    };
    std::shared_ptr<LevelZone> zone = campaignZone("red1", 0, 0);
    ASSERT_NE(zone, nullptr);
    engine::Scene* scene = LevelUpScreen::createScene(zone.get(), result);
    ASSERT_NE(scene, nullptr);

    // Nothing is drawn yet, everything is stored.
    EXPECT_EQ(player->getNumOfGems(), gems + 1);
    // 20 beans come from the bean item and 3 from each gift, 26 in all. The built-in friend's gift
    // pays beans too, even though no message is sent for it.
    EXPECT_EQ(player->getNumOfBeans(), beans + 20 + 3 + 3);
    EXPECT_EQ(player->getNumOfLives(), lives + 1);
    // Just the plain egg may add a pet. 65536 + 900 is 66436, which cut to 16 bits would be 900
    // again, and the box would then hold pets + 2.
    ASSERT_EQ(PetBox::getInstance()->petArrSize(), pets + 1);
    EXPECT_EQ(PetBox::getInstance()->getPetArr().back().getPetID(), kRedPet);
    // Both friends are logged, in the order of their drops.
    EXPECT_EQ(requestLog(LevelUpScreen::kGiftRequestType), (std::vector<std::string>{"friendA", "02"}));
    const auto gifts = javaSide.sent("sendFriendGift");
    // One message with a one-entry list is expected: the built-in friend "02" must neither get a
    // message of its own nor appear in this one.
    ASSERT_EQ(gifts.size(), 1u);
    const engine::ValueVector& list = gifts[0].params.asValueMap().at("List").asValueVector();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].asValueMap().at("FromFriendID").asString(), "friendA");

    // Saved, not only in memory.
    player->loadPlayerInfo();
    EXPECT_EQ(player->getNumOfBeans(), beans + 26);
    const rapidjson::Document box = GFFileUtils::getInstance()->loadSaveFile(PetBox::kPetBoxFile);
    const rapidjson::Value* entry = GFFileUtils::findEntry(box);
    ASSERT_TRUE(entry != nullptr && entry->IsArray());
    // Fatal on purpose: the next line indexes with Size() - 1, which would wrap around for an
    // empty array.
    ASSERT_EQ(entry->Size(), pets + 1);
    EXPECT_EQ((*entry)[entry->Size() - 1]["ID"].GetInt(), kRedPet);

    // Without its zone nothing can be shown, but the winnings are still the player's.
    StageResult beansOnly;
    // Each createScene call pays out its own result, so these 20 beans come on top of the 26,
    // making 46 over the start.
    beansOnly.drops = {drop("item", kBeanItem)};
    engine::Scene* bare = LevelUpScreen::createScene(nullptr, beansOnly);
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->getChildren().empty());
    EXPECT_EQ(player->getNumOfBeans(), beans + 26 + 20);
}

TEST_F(LevelUpScreenTest, TheEggGemsPetGoesIntoThePetBoxAsAnEggDropDoesAlsoWhenTheBoxIsFull) {
    PetBox* box = PetBox::getInstance();
    std::shared_ptr<LevelZone> zone = campaignZone("red1", 2, 0);
    ASSERT_NE(zone, nullptr);
    // Each row states whether the box must grow. The last row has the egg flag set but a pet id
    // the table doesn't know, so the flag alone must not add a pet.
    struct Case {
        const char* what;
        bool eggGot;
        uint16_t eggPetId;
        bool hatches;
    } const cases[] = {
        {"an egg gem", true, kRedPet, true},
        {"no egg gem", false, kRedPet, false},
        {"an egg gem of no known pet", true, 1, false},
    };
    for (const Case& c : cases) {
        // Taken anew for each row, because a row that hatches leaves its pet in the box for the
        // next one.
        const size_t pets = box->petArrSize();
        StageResult result;
        result.eggGot = c.eggGot;
        result.eggPetId = c.eggPetId;
        ASSERT_NE(LevelUpScreen::createScene(zone.get(), result), nullptr) << c.what;
        const size_t added = c.hatches ? 1 : 0;
        ASSERT_EQ(box->petArrSize(), pets + added) << c.what;
        if (c.hatches) {
            EXPECT_EQ(box->getPetArr().back().getPetID(), kRedPet) << c.what;
        }
        const rapidjson::Document saved = GFFileUtils::getInstance()->loadSaveFile(PetBox::kPetBoxFile);
        const rapidjson::Value* entry = GFFileUtils::findEntry(saved);
        // The file must agree with memory after every row, also when nothing was added. A missing
        // entry counts as 0.
        EXPECT_EQ(entry != nullptr && entry->IsArray() ? entry->Size() : 0, box->petArrSize()) << c.what;
    }

    // A full box takes the stage's eggs all the same: won, they are the player's.
    while (!box->isFull())
        box->addPetToPetBoxById(kRedPet);
    const size_t full = box->petArrSize();
    StageResult result;
    result.eggGot = true;
    result.eggPetId = kRedPet;
    result.drops = {drop("egg", 903)};
    ASSERT_NE(LevelUpScreen::createScene(zone.get(), result), nullptr);
    // Neither pet may be turned away by the full box. The order is fixed as well: drops are added
    // first, so 903 sits at index full, and the egg gem's pet follows at full + 1.
    ASSERT_EQ(box->petArrSize(), full + 2);
    EXPECT_EQ(box->getPetArr()[full].getPetID(), 903);
    EXPECT_EQ(box->getPetArr()[full + 1].getPetID(), kRedPet);
}

TEST_F(LevelUpScreenTest, AResultWithoutDropsShowsNoCardsAndSendsNothing) {
    // Returns the whole text of a save file, so the comparisons below catch a change in any field
    // and not just in the ones a test would think of.
    auto saved = [this](const std::string& file) {
        return engine::FileUtils::getInstance()->getStringFromFile(writablePath() + file);
    };
    // Both snapshots are taken before the screen exists; taken later they would already contain
    // whatever it had written.
    const std::string player = saved("player.json");
    const std::string box = saved(PetBox::kPetBoxFile);
    std::shared_ptr<LevelZone> zone = campaignZone("red1", 0, 0);
    LevelUpScreen* screen = show(zone.get(), StageResult());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->isScreenBuilt());
    EXPECT_TRUE(screen->getRewardCards().empty());
    EXPECT_TRUE(javaSide.sent("sendFriendGift").empty());
    EXPECT_TRUE(requestLog(LevelUpScreen::kGiftRequestType).empty());
    EXPECT_EQ(saved("player.json"), player);
    EXPECT_EQ(saved(PetBox::kPetBoxFile), box);
}

TEST_F(LevelUpScreenTest, ShowsTheScoreStarsRecordAndOneCardPerDrop) {
    StageResult result;
    result.score = 4321;
    result.stars = 2;
    result.newRecord = true;
    // Nine drops are one more than fits in a row of eight, which forces a second row with a single
    // card.
    for (int i = 0; i < 9; ++i)
        result.drops.push_back(drop("item", kBeanItem));
    std::shared_ptr<LevelZone> zone = campaignZone("red1", 0, 0);
    LevelUpScreen* screen = show(zone.get(), result);
    ASSERT_NE(screen, nullptr);
    engine::Node* bar = screen->getChildByName("itemsBar");
    ASSERT_NE(bar, nullptr);
    auto* score = dynamic_cast<engine::Label*>(bar->getChildByName("scoreLabel"));
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->getString(), "4321");
    // Two stars give a star1 but no star2, as the names count from zero.
    EXPECT_NE(bar->getChildByName("star1"), nullptr);
    EXPECT_EQ(bar->getChildByName("star2"), nullptr);
    engine::Node* record = bar->getChildByName("newRecord");
    ASSERT_NE(record, nullptr);
    // The record mark needs time to reach its place, so its position is measured after 0.6 s.
    runFor(0.6f);
    const float win = engine::Director::getInstance()->getWinSize().width;
    EXPECT_NEAR(record->getPositionX(), win - record->getContentSize().width / 3.4f, 0.5f);

    // Eight cards a row, revealed one after another.
    const auto& cards = screen->getRewardCards();
    ASSERT_EQ(cards.size(), 9u);
    // Index 8 is the ninth card, first of the second row: it has the same x as card 0 and a
    // smaller y, since y grows upwards.
    EXPECT_FLOAT_EQ(cards[8]->getPositionX(), cards[0]->getPositionX());
    EXPECT_LT(cards[8]->getPositionY(), cards[0]->getPositionY());
    EXPECT_GT(cards[1]->getPositionX(), cards[0]->getPositionX());

    std::vector<std::string> events;
    for (const auto& message : javaSide.sent("logFlurryEvent"))
        events.push_back(message.params.asValueMap().at("eventName").asString());
    // The list is searched, not compared as a whole, so other logged events may stand between
    // these two.
    EXPECT_NE(std::find(events.begin(), events.end(), "Action Level Up Higher Score"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "Action Level Up Star Got"), events.end());
}

TEST_F(LevelUpScreenTest, ButtonsWaitForTheFirstTouchWhichSkipsToTheEnd) {
    // The red row exists just when the team has a red pet. The pet must be in the box before
    // addPetToTeam can refer to it by its index.
    PetBox::getInstance()->addPetToPetBoxById(kRedPet);
    PetBox::getInstance()->addPetToTeam(0);
    StageResult result;
    result.gemCount[0] = 40;
    result.drops = {drop("item", kBeanItem), drop("item", kGemItem)};
    std::shared_ptr<LevelZone> zone = campaignZone("red1", 0, 0);
    LevelUpScreen* screen = show(zone.get(), result);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->getButtonMenu(), nullptr);
    const auto& red = screen->getPetItems()[0];
    ASSERT_TRUE(red);
    runFor(0.3f);
    // After 0.3 s the count must be strictly between its ends. That proves it is under way, so the
    // zero found after the touch comes from the skip and not from a finished count.
    EXPECT_GT(red->getGemsLeft(), 0);
    EXPECT_LT(red->getGemsLeft(), 40);

    // A press on Next before the first touch does nothing but count as that touch.
    tapNode(screen->getButtonMenu()->getChildByName("nextBtn"));
    EXPECT_EQ(headingFor(), "LevelUpScreen scene");
    EXPECT_TRUE(screen->isSkipped());
    EXPECT_TRUE(screen->getButtonMenu()->isEnabled());
    EXPECT_EQ(red->getGemsLeft(), 0);
    EXPECT_EQ(red->getGemCountLabel()->getString(), "");
    // The skip must also jump to the final level, not just empty the gem counter, or the row would
    // stay at a level the pet has already passed.
    EXPECT_EQ(red->getPetShown().CardLevel, red->getPetAfter().CardLevel);
    for (const auto& card : screen->getRewardCards())
        EXPECT_EQ(card->getNumberOfRunningActions(), 0u);
    // The counting has stopped for good.
    const size_t ticks = soundsPlayed().size();
    runFor(0.5f);
    EXPECT_EQ(soundsPlayed().size(), ticks);
}

// One row of the leave table. The star total goes to campaignZone and has no effect for an arena
// row.
struct Leave {
    const char* name;
    std::string zone;  // "arena" for a trial
    int index;
    int zoneStars;
    const char* button;
    std::string expected;  // a scene name, or the event posted while the scene stays
};

// The fixture already derives from the gtest Test class, so the parameter interface is added
// alone. TestWithParam would bring in a second Test base.
class LevelUpLeaveTest : public LevelUpScreenTest, public ::testing::WithParamInterface<Leave> {};

TEST_P(LevelUpLeaveTest, ButtonLeadsWhereTheZoneAllows) {
    const Leave& c = GetParam();
    // Both owners are declared outside the branches, so the raw zone pointer stays valid until the
    // test ends, whichever branch set it.
    engine::RefPtr<LevelZone> arena;
    std::shared_ptr<LevelZone> campaign;
    LevelZone* zone = nullptr;
    if (c.zone == "arena") {
        arena = arenaZone(static_cast<int16_t>(c.index));
        zone = arena.get();
    } else {
        campaign = campaignZone(c.zone, static_cast<uint16_t>(c.index), c.zoneStars);
        zone = campaign.get();
    }
    ASSERT_NE(zone, nullptr);
    PostedEvents events({LevelUpScreen::kNextArenaLevelEvent});
    LevelUpScreen* screen = show(zone, StageResult());
    ASSERT_NE(screen, nullptr);
    skip();
    tapNode(screen->getButtonMenu()->getChildByName(c.button));
    // An accepted press locks the menu, so a second one can't ask for another scene change while
    // the first is under way.
    EXPECT_FALSE(screen->getButtonMenu()->isEnabled());
    // Going to the next trial is announced by an event and the result scene keeps running. All
    // other rows must change the scene and post nothing.
    if (c.expected == LevelUpScreen::kNextArenaLevelEvent) {
        EXPECT_EQ(events.posted, std::vector<std::string>{c.expected});
        EXPECT_EQ(headingFor(), "LevelUpScreen scene");
        return;
    }
    EXPECT_TRUE(events.posted.empty());
    EXPECT_EQ(headingFor(), c.expected);
    if (c.expected == "WorldMap scene") {
        EXPECT_EQ(menuState, MenuState::kWorldMap);
    }
}

// gcastle has ten stages, so 30 stars means all are won and replay goes to the world map, while 29
// still allows the stage. Index 9 is its last stage. For the arena, 68 has one more trial after it
// and 69 has none. Row names become test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Zones, LevelUpLeaveTest,
    ::testing::Values(Leave{"ReplayAllStarsWon", "gcastle", 3, 30, "replayBtn", "WorldMap scene"},
                      Leave{"ReplayStarsLeft", "gcastle", 3, 29, "replayBtn", "StageScreen scene"},
                      Leave{"NextOnLastStage", "gcastle", 9, 20, "nextBtn", "WorldMap scene"},
                      Leave{"NextAllStarsWon", "gcastle", 3, 30, "nextBtn", "WorldMap scene"},
                      Leave{"NextStage", "gcastle", 3, 20, "nextBtn", "StageScreen scene"},
                      Leave{"ArenaNextTrial", "arena", 68, 0, "nextBtn", LevelUpScreen::kNextArenaLevelEvent},
                      Leave{"ArenaAfterLastTrial", "arena", 69, 0, "nextBtn", "WorldMap scene"},
                      Leave{"WorldMap", "red1", 0, 0, "worldMapBtn", "WorldMap scene"}),
    [](const ::testing::TestParamInfo<Leave>& info) { return std::string(info.param.name); });

TEST_F(LevelUpScreenTest, ReplayAsksTheNextStageToSkipItsTutorialAndNextSelectsTheFollowingStage) {
    std::shared_ptr<LevelZone> zone = campaignZone("gcastle", 3, 20);
    LevelUpScreen* screen = show(zone.get(), StageResult());
    ASSERT_NE(screen, nullptr);
    skip();
    tapNode(screen->getButtonMenu()->getChildByName("replayBtn"));
    // The flag goes through the key-value store, where it outlives the result scene and can be
    // read by the stage that follows.
    EXPECT_TRUE(engine::KeyValueStore::getInstance()->getBoolForKey(LevelUpScreen::kTutorialSkipKey));
    EXPECT_EQ(zone->getSelectedIdx(), 3);

    // A second zone is used so that the move from index 1 to 2 can't be confused with the index
    // the replay left alone.
    std::shared_ptr<LevelZone> other = campaignZone("red1", 1, 0);
    screen = show(other.get(), StageResult());
    ASSERT_NE(screen, nullptr);
    skip();
    tapNode(screen->getButtonMenu()->getChildByName("nextBtn"));
    EXPECT_EQ(other->getSelectedIdx(), 2);
}

TEST_F(LevelUpScreenTest, ArenaHasNoReplayAndAFullPetBoxEndsTheCampaignRun) {
    engine::RefPtr<LevelZone> arena = arenaZone(3);
    LevelUpScreen* screen = show(arena.get(), StageResult());
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isArena());
    EXPECT_EQ(screen->getButtonMenu()->getChildByName("replayBtn"), nullptr);

    // With 20 of 30 stars a replay would normally lead to the stage, so the full box is the one
    // reason left for the world map.
    while (!PetBox::getInstance()->isFull())
        PetBox::getInstance()->addPetToPetBoxById(kRedPet);
    std::shared_ptr<LevelZone> zone = campaignZone("gcastle", 3, 20);
    screen = show(zone.get(), StageResult());
    ASSERT_NE(screen, nullptr);
    skip();
    tapNode(screen->getButtonMenu()->getChildByName("replayBtn"));
    EXPECT_EQ(headingFor(), "WorldMap scene");
}

TEST_F(LevelUpScreenTest, LeavingATrialForTheWorldMapDropsTheScenesPushedUnderIt) {
    // A trial's result runs over the world map that hosts the arena screen.
    engine::RefPtr<LevelZone> arena = arenaZone(69);
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* result = LevelUpScreen::createScene(arena.get(), StageResult());
    // Pushed, not replaced as in show(), so that the earlier scene stays on the stack beneath the
    // result.
    director->pushScene(result);
    ASSERT_TRUE(runUntil([director, result] { return director->getRunningScene() == result; }, 2));
    runFor(LevelUpScreen::kCoverSeconds + 0.05f);
    auto* screen = dynamic_cast<LevelUpScreen*>(result->getChildren().front());
    ASSERT_NE(screen, nullptr);
    skip();
    tapNode(screen->getButtonMenu()->getChildByName("nextBtn"));
    // Waits for the world map itself to run instead of using headingFor(), because the pop below
    // must act on the finished change and not on its fade.
    ASSERT_TRUE(
        runUntil([director] { return director->getRunningScene()->getName() == "WorldMap scene"; }, 3));
    // If the start scene were still on the stack, this pop would bring it back.
    director->popScene();
    runFor(0.1f);
    EXPECT_NE(director->getRunningScene(), start);
}

TEST_F(LevelUpScreenTest, PetBoxButtonNeedsTheStarterAndGivesWayToTheBossStory) {
    std::shared_ptr<LevelZone> zone = campaignZone("red1", 0, 0);
    LevelUpScreen* screen = show(zone.get(), StageResult());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getPetBoxMenu(), nullptr);

    Settings::getInstance()->setStarterPickerd();
    // The screen is built again because the one above was made before the starter was picked and
    // has no pet box menu.
    screen = show(zone.get(), StageResult());
    ASSERT_NE(screen->getPetBoxMenu(), nullptr);
    EXPECT_FALSE(screen->getPetBoxMenu()->isVisible());
    skip();
    EXPECT_TRUE(screen->getPetBoxMenu()->isVisible());
    tapNode(screen->getPetBoxMenu()->getChildByName("petBoxBtn"));
    EXPECT_EQ(headingFor(), "PetBoxScreen scene");
    EXPECT_EQ(menuState, MenuState::kPetBox);

    // Posted the way the stage posts it.
    DataBulletinBoard<std::string>::Instance()->post(LevelUpScreen::kBossKilledOnceTitle, std::string("red1"));
    screen = show(zone.get(), StageResult());
    skip();
    tapNode(screen->getPetBoxMenu()->getChildByName("petBoxBtn"));
    EXPECT_EQ(headingFor(), "WorldMap scene");
}

TEST_F(LevelUpScreenTest, ABrokenLayoutStillFeedsAndSavesTheTeamAndShowsTheRest) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<std::string> paths = files->getSearchPaths();
    paths.insert(paths.begin(), writablePath());  // the broken copy comes before the shipped one
    files->setSearchPaths(paths);
    std::shared_ptr<LevelZone> zone = campaignZone("red1", 0, 0);
    // Each pass breaks one layout: first the panel that holds the rows, then the layout of a
    // single row. Both must end with no rows but with everything else in place.
    for (const char* broken : {LevelUpScreen::kPetStatsLayout, LevelUpPetPanelItem::kLayout}) {
        const std::string file = writablePath() + broken;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the screen tries to read it.
        std::ofstream(file) << "not a layout";
        // Without this a path found earlier could still be answered from the cache, and the
        // shipped layout would be loaded instead of the broken one.
        files->purgeCachedEntries();
        std::vector<PetMember> team(PetBox::kTeamSize);
        // The team is set afresh in each pass. Otherwise the second would start with the 30 points
        // of the first and not with 10.
        team[0] = PetMaster::Instance()->getPetById(kRedPet);
        team[0].CardLevel = 1;
        team[0].CardCurrent = 10;
        PetBox::getInstance()->setTeamArr(team);
        PetBox::getInstance()->saveTeam();
        StageResult result;
        result.gemCount[0] = 20;
        result.drops = {drop("item", kGemItem)};
        LevelUpScreen* screen = show(zone.get(), result);
        ASSERT_NE(screen, nullptr) << broken;

        PetBox::getInstance()->loadPetTeam();  // read back what was saved
        // 10 points plus 20 red gems make 30. The value comes from the reloaded team, so feeding
        // and saving can't depend on the rows being drawn.
        EXPECT_EQ(PetBox::getInstance()->getTypeInTeam(PetTypeRed).CardCurrent, 30u) << broken;
        for (const auto& item : screen->getPetItems())
            EXPECT_EQ(item, nullptr) << broken;
        EXPECT_EQ(screen->getRewardCards().size(), 1u) << broken;
        EXPECT_NE(screen->getButtonMenu()->getChildByName("nextBtn"), nullptr) << broken;
        // Removed so that the next pass has just its own layout broken.
        std::filesystem::remove(file);
    }
}

TEST_F(LevelUpScreenTest, EggRevealHatchesTheEggPetAndTellsTheTutorial) {
    PostedEvents events({LevelUpScreen::kEggPetShownEvent});
    StageResult result;
    result.eggGot = true;
    result.eggPetId = kRedPet;
    std::shared_ptr<LevelZone> zone = campaignZone("red1", 0, 0);
    LevelUpScreen* screen = show(zone.get(), result);
    ASSERT_NE(screen, nullptr);
    engine::Node* frame = screen->getChildByName("darkFrame");
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->getChildByName(LevelUpScreen::kEggNode), nullptr);
    engine::Node* pet = frame->getChildByName("eggPet");
    ASSERT_NE(pet, nullptr);
    // The pet is in place from the start but fully transparent, with the egg shown instead. The
    // checks after 1.3 s expect the reverse: egg node gone, pet opaque and at full size.
    EXPECT_EQ(pet->getOpacity(), 0);
    runFor(1.3f);
    EXPECT_EQ(events.posted.size(), 1u);
    EXPECT_EQ(frame->getChildByName(LevelUpScreen::kEggNode), nullptr);
    EXPECT_EQ(pet->getOpacity(), 255);
    EXPECT_FLOAT_EQ(pet->getScale(), 1);

    // A pet the table does not know has nothing to hatch; the end is still told.
    result.eggPetId = 1;
    // Cleared so that the count of 1 below belongs to the second screen alone.
    events.posted.clear();
    screen = show(zone.get(), result);
    EXPECT_EQ(screen->getChildByName("darkFrame")->getChildByName(LevelUpScreen::kEggNode), nullptr);
    EXPECT_EQ(events.posted.size(), 1u);
}

TEST_F(LevelUpScreenTest, CastleTutorialHoldsTheButtonsAndTheEggUntilItsStepEnds) {
    PostedEvents events({LevelUpScreen::kEggPetShownEvent});
    StageResult result;
    result.eggGot = true;
    result.eggPetId = kRedPet;
    std::shared_ptr<LevelZone> zone = campaignZone("gcastle", 0, 3);
    LevelUpScreen* screen = show(zone.get(), result);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->hasTutorial());
    runFor(0.5f);
    // The step starts on the scene's own start event (its runner takes that event's listeners).
    Tutorial* runner = nullptr;
    // The runner is found by its type among the screen's children.
    for (engine::Node* child : screen->getChildren()) {
        if (auto* t = dynamic_cast<Tutorial*>(child))
            runner = t;
    }
    ASSERT_NE(runner, nullptr);
    EXPECT_NE(runner->getCurrentTutorialSequence(), nullptr);
    // At this point neither the egg nor its event may appear, although the result has an egg: the
    // reveal waits for the tutorial step.
    EXPECT_EQ(screen->getChildByName("darkFrame")->getChildByName(LevelUpScreen::kEggNode), nullptr);

    // The first touch skips the counting but the step keeps the buttons; the next one ends the step.
    skip();
    runFor(0.5f);
    EXPECT_TRUE(screen->isSkipped());
    ASSERT_NE(runner->getCurrentTutorialSequence(), nullptr);
    EXPECT_FALSE(screen->getButtonMenu()->isEnabled());
    EXPECT_TRUE(events.posted.empty());
    skip();
    runFor(0.5f);
    EXPECT_EQ(runner->getCurrentTutorialSequence(), nullptr);
    EXPECT_TRUE(screen->getButtonMenu()->isEnabled());
    // The reveal starts after the step has ended, so it needs its own time before the event can be
    // expected.
    runFor(1.5f);
    EXPECT_EQ(events.posted.back(), LevelUpScreen::kEggPetShownEvent);

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // The dark frame's corner lies at the left edge, 58 below half the window height: a window 480
    // high would give y = 182.
    EXPECT_EQ(screen->getReferenceFramePosition("FRAME_LEVEL_UP_DARK_TOP_LEFT"),
              engine::Vec2(0, win.height * 0.5f - 58));
    // The top of the colour rows sits on the items bar's bottom edge (84 + 21 below the top).
    EXPECT_NEAR(screen->getReferenceFramePosition("FRAME_LEVEL_UP_PET_PANEL_TOP_LEFT").y, 105, 0.5f);
}

}  // namespace
