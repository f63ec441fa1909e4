// The login calendar's weekend pet over the world map: the egg reveal, and its close opening the pet
// box on the new pet's card.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FlowFixture.h"
#include "data/PetMember.h"
#include "game/WorldMapView.h"
#include "petbox/PetBoxScreen.h"
#include "petbox/PetDetail.h"
#include "shop/DailyStampUI.h"
#include "shop/MonthlyStamp.h"
#include "shop/MonthlyStampDialogUI.h"
#include "shop/PetEggGotUI.h"
#include "testing/FakeHttpClient.h"
#include "ui/ButtonQM.h"
#include "ui/NodeUtils.h"
#include "utils/QMNetworkTime.h"

namespace {

// These strings serve twice: as the servers given to QMNetworkTime and as the keys by which the
// tests find its requests in the fake client. The .invalid domain is reserved, so neither can
// resolve to a real host.
const char kPrimary[] = "https://time-a.glimmerfin.invalid/";
const char kFallback[] = "https://time-b.glimmerfin.invalid/";

// The collected flag travels as the text YES or NO, not as a boolean, so a true passed for got
// becomes "YES".
engine::Value dayValue(int day, const std::string& type, int value, bool got) {
    return engine::Value(engine::ValueMap{{"bonusvalue", engine::Value(value)},
                                          {"bonustype", engine::Value(type)},
                                          {"day", engine::Value(day)},
                                          {"got", engine::Value(got ? "YES" : "NO")},
                                          {"gotby", engine::Value("")}});
}

// January 2030: beans on ordinary days, the pet 900 on Monday the 28th; the week before it collected.
engine::ValueMap january() {
    engine::ValueVector days;
    // The range d >= 22 && d < 28 marks six days as got, the 22nd to the 27th. The 21st and the
    // 29th fall outside it and stay at NO, and so does the 28th, whose pet the test has to collect
    // itself.
    for (int d = 1; d <= 31; ++d)
        days.push_back(d == 28 ? dayValue(d, "pet", 900, false) : dayValue(d, "bean", 10, d >= 22 && d < 28));
    engine::ValueMap entry{{"month", engine::Value(1)},
                           {"yearMonth", engine::Value("2030-01")},
                           {"petID", engine::Value(900)},
                           {"bonus", engine::Value(std::move(days))}};
    return engine::ValueMap{{"entry", engine::Value(engine::ValueVector{engine::Value(std::move(entry))})}};
}

class CalendarFlowTest : public FlowFixture {
protected:
    // The base fixture and the fake client are built before this body runs, so the time service
    // gets its servers with the fake already in place.
    CalendarFlowTest() {
        QMNetworkTime::Instance()->setServers(kPrimary, kFallback);
        MonthlyStamp::Instance()->reset();
    }
    void TearDown() override {
        // The time service lives for the whole run: no request may stay in flight.
        for (const char* server : {kPrimary, kFallback}) {
            // A server without a request gives null and is passed over. The primary is failed
            // first, so a fallback request started at once by that failure would still be met by
            // the second pass.
            if (engine::HttpRequest* pending = fake->findPending(server))
                fake->fail(pending, "test over");
        }
        // Two more frames run while the fake still exists, before the base class tears the engine
        // down.
        runFrames(2);
        FlowFixture::TearDown();
    }

    engine::testing::ScopedFakeHttpClient fake;
};

}  // namespace

TEST_F(CalendarFlowTest, TheWeekendPetsRevealClosesIntoThePetBoxOnThatPetsCard) {
    // The calendar button shows once the second prologue's last stage is done.
    std::vector<LevelZone::StageProgress> stages = zone("prologue2")->getAllStage();
    // The list is a copy, so these edits count only once setStageProgressList hands it back below.
    // Index 4 is the fifth stage, and at() throws if the zone has fewer.
    stages.at(4).lmaxscore = 1000;
    stages.at(4).stars = 1;
    stages.at(4).locked = false;
    zone("prologue2")->setStageProgressList(stages);
    zone("prologue2")->saveStageProgress();
    ASSERT_TRUE(MonthlyStamp::Instance()->restoreFromValueMap(january()));

    director()->replaceScene(WorldMap::createScene());
    runFrames(3);
    WorldMap* map = running<WorldMap>();
    ASSERT_NE(map, nullptr);
    ASSERT_NE(gftest::worldmap::calendarButton(map), nullptr);
    tapNode(gftest::worldmap::calendarButton(map));
    MonthlyStampDialogUI* calendar = gftest::worldmap::calendar(map);
    ASSERT_NE(calendar, nullptr);
    step();
    // The body is empty: the time comes from the Date header alone. It names 28 January 2030, the
    // day that carries pet 900, so that day's button can be collected.
    ASSERT_TRUE(fake->respond(fake->findPending(kPrimary), 200, "",
                              "HTTP/1.1 200 OK\r\nDate: Mon, 28 Jan 2030 10:00:00 GMT\r\n"));
    runFor(0.5f);

    auto* today = dynamic_cast<DailyStampUI*>(
        seekNodeByName(seekNodeByName(calendar->getRoot(), "DailyStampLayout"), "day28"));
    ASSERT_NE(today, nullptr);
    // The old size is also the index of a pet added at the end: with 3 pets before, the new one
    // makes 4 and sits at index 3. The last check relies on this.
    const size_t before = PetBox::getInstance()->petArrSize();
    tapNode(today->getButton());
    step();
    ASSERT_EQ(PetBox::getInstance()->petArrSize(), before + 1);

    PetEggGotUI* reveal = nullptr;
    for (engine::Node* child : calendar->getChildren()) {
        // Each failed cast sets reveal back to null, so after a loop without a match the assertion
        // below catches it.
        if ((reveal = dynamic_cast<PetEggGotUI*>(child)) != nullptr)
            break;
    }
    ASSERT_NE(reveal, nullptr);
    // The first tap skips the show, the next one closes the reveal.
    runFor(1.0f);
    touches.tap(engine::Vec2(160, 240));
    runFor(1.0f);
    // Checked between the two taps, because the second one closes the reveal and the pointer is
    // not used after it.
    ASSERT_TRUE(reveal->isFinished());
    touches.tap(engine::Vec2(160, 240));

    // Both conditions must hold in the same check, so the card is inspected after the transition
    // has ended and not halfway through it.
    ASSERT_TRUE(
        runUntil([] { return running<PetBoxScreen>() != nullptr && !director()->isTransitionRunning(); }, 2));
    EXPECT_EQ(menuState, MenuState::kPetBox);
    PetBoxScreen* box = running<PetBoxScreen>();
    ASSERT_NE(box->getPetDetail(), nullptr) << "the new pet's card is open";
    EXPECT_EQ(box->getPetDetail()->getPetMember().getPetID(), 900);
    EXPECT_EQ(box->getPetDetail()->getMode(), PetDetail::ModePetBox);
    EXPECT_EQ(box->getSelectedBoxIndex(), static_cast<int>(before));
}
