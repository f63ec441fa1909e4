// The calendar dialog over the built assets: the trusted date, the month table, the day cells, today's
// collection, missed-day purchases and the two pet rewards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CalendarFixture.h"
#include "data/PetMaster.h"
#include "data/PetMember.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/events/Event.h"
#include "engine/scene/Sprite.h"
#include "petbox/PetBoxScreen.h"
#include "shop/DailyStampBuyUI.h"
#include "shop/DailyStampUI.h"
#include "shop/MonthlyStampDialogGetPetUI.h"
#include "shop/MonthlyStampDialogUI.h"
#include "shop/PetEggGotUI.h"
#include "testing/FakeHttpClient.h"
#include "ui/ButtonQM.h"
#include "ui/NoGemsPopup.h"
#include "ui/NodeUtils.h"
#include "ui/PetBoxFullMsgUI.h"
#include "ui/PetBoxFullPopup.h"
#include "utils/GFFileUtils.h"
#include "utils/QMNetworkTime.h"

namespace {

// The .invalid ending is reserved and does not resolve, so these addresses cannot lead to a real
// server.
const char kPrimary[] = "https://time-a.glimmerfin.invalid/";
const char kFallback[] = "https://time-b.glimmerfin.invalid/";

// A test stores a month, opens the dialog with a chosen date and then works on the cells, which it
// finds by name. The two event lists keep the pointers the events carried, so a test can check who
// reported, the dialog or a particular cell, as well as how often.
class CalendarTest : public CalendarFixture {
protected:
    CalendarTest() {
        // Some tests empty the server names, and the service is shared, so the names are set again
        // for each test.
        QMNetworkTime::Instance()->setServers(kPrimary, kFallback);
        auto* events = director()->getEventDispatcher();
        events->addCustomEventListener(MonthlyStampDialogUI::kErrorEvent, [this](engine::CustomEvent* e) {
            errors.push_back(e->getUserData());
        });
        events->addCustomEventListener(
            MonthlyStampDialogUI::kGotTodayStampEvent,
            [this](engine::CustomEvent* e) { gotToday.push_back(e->getUserData()); });
    }
    void TearDown() override {
        // The time service is one for the whole run: no request may stay in flight into the next test.
        for (const char* server : {kPrimary, kFallback}) {
            if (engine::HttpRequest* pending = fake->findPending(server))
                fake->fail(pending, "test over");
        }
        // The failed requests are given frames to finish in before the base class takes its set-up
        // down.
        runFrames(2);
        CalendarFixture::TearDown();
    }

    // Opens the dialog and answers the time request with that date of January 2030.
    MonthlyStampDialogUI* open(int day) {
        // The dialog is checked with EXPECT and an early return because the fatal gtest assertions
        // cannot be used in a function that returns a value.
        dialog = MonthlyStampDialogUI::Create();
        EXPECT_TRUE(dialog);
        if (!dialog)
            return nullptr;
        scene->addChild(dialog.get(), 99);
        step();
        static const char* weekdays[] = {"Tue", "Wed", "Thu", "Fri", "Sat", "Sun", "Mon"};  // 1 Jan 2030: Tue
        // Day 1 takes index 0, Tue. Day 20 takes 19 % 7 = 5, Sun. The day is padded to two digits,
        // as the HTTP date form requires.
        const std::string date = std::string(weekdays[(day - 1) % 7]) + ", " + (day < 10 ? "0" : "") +
                                 std::to_string(day) + " Jan 2030 10:00:00 GMT";
        EXPECT_TRUE(
            fake->respond(fake->findPending(kPrimary), 200, "", "HTTP/1.1 200 OK\r\nDate: " + date + "\r\n"));
        runFor(0.5f);  // the date, the month table and the slide-in
        return dialog.get();
    }
    // A stored table of January 2030, so no download is needed.
    static void storeMonth(const engine::ValueMap& month) {
        // A failure here leaves this helper but not the calling test, which goes on with whatever
        // month the model holds.
        ASSERT_TRUE(model()->restoreFromValueMap(month));
    }

    engine::Node* slot(const char* name) const { return seekNodeByName(dialog->getRoot(), name); }
    DailyStampUI* cell(int day) const {
        // The search starts at the layout, and a name that is not found ends as a null pointer.
        // Tests call this again after a refresh instead of keeping an old cell pointer.
        return dynamic_cast<DailyStampUI*>(
            seekNodeByName(slot("DailyStampLayout"), "day" + std::to_string(day)));
    }
    size_t cellCount() const { return slot("DailyStampLayout")->getChildren().size(); }
    void tapCell(int day) {
        DailyStampUI* c = cell(day);
        // The assertion ends this helper alone, so a test goes on after a tap on a cell that does
        // not exist.
        ASSERT_NE(c, nullptr) << day;
        tapNode(c->getButton());
        step();
    }
    template <class T>
    T* onDialog() const {
        // Looks at direct children only and returns the first of the wanted type, or null when
        // that popup is not open.
        for (engine::Node* child : dialog->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child))
                return found;
        }
        return nullptr;
    }
    static std::string slotText(engine::Node* node, const char* slotName) {
        // A slot that is not there and a slot without children both give "<empty>", so a failed
        // comparison prints something readable instead of reading through a null pointer.
        engine::Node* s = seekNodeByName(node, slotName);
        return s != nullptr && !s->getChildren().empty() ? labelText(s->getChildren().front()) : "<empty>";
    }

    // Declared before the dialog, so it is destroyed after it, and the dialog's release still
    // finds the fake client in place.
    engine::testing::ScopedFakeHttpClient fake;
    // Shared with the scene, so a test can still inspect the dialog after it has left its parent.
    std::shared_ptr<MonthlyStampDialogUI> dialog;
    std::vector<void*> errors;
    std::vector<void*> gotToday;
};

TEST_F(CalendarTest, WithoutNetworkDateTheLoadingGoesAndError1IsReported) {
    // With both names empty there is no server to ask, so the date fails without an answer from
    // the fake client.
    QMNetworkTime::Instance()->setServers("", "");
    dialog = MonthlyStampDialogUI::Create();
    ASSERT_TRUE(dialog);
    scene->addChild(dialog.get());
    // Checked before the first frame runs: the loading graphic and text are there from creation,
    // and the failure has to remove them.
    EXPECT_FALSE(slot("loadingSpriteSlot")->getChildren().empty());
    EXPECT_EQ(slotText(dialog->getRoot(), "loadingLabelSlot"), "Loading...");
    runFrames(3);
    EXPECT_EQ(errors, std::vector<void*>{dialog.get()});
    EXPECT_EQ(dialog->getErrorCode(), MonthlyStampDialogUI::kErrorNoNetworkDate);
    EXPECT_TRUE(slot("loadingSpriteSlot")->getChildren().empty());
    EXPECT_TRUE(slot("loadingLabelSlot")->getChildren().empty());
    EXPECT_EQ(cellCount(), 0u);
}

TEST_F(CalendarTest, ADialogClosedWhileLoadingReportsNoLateError) {
    QMNetworkTime::Instance()->setServers("", "");
    dialog = MonthlyStampDialogUI::Create();
    ASSERT_TRUE(dialog);
    scene->addChild(dialog.get());
    // Closed before a frame has run. The three frames that follow are as many as the test above
    // gives the error to arrive, so an empty list means it was held back.
    dialog->close();  // the world map keeps holding it
    runFrames(3);
    EXPECT_TRUE(errors.empty());
}

TEST_F(CalendarTest, LastMonthsFileIsReplacedByTheDownloadedTableBeforeTheCellsAppear) {
    storeMonth(monthOf(31, "2029-12"));
    // The stored month is December and the answered date lies in January, so the dialog has to ask
    // for a table. The scripted table has 28 days against the stored 31, which makes the
    // replacement visible in the counts.
    open(20);
    ASSERT_EQ(javaSide.count(MonthlyStampDialogUI::kFetchMessage), 1u);
    EXPECT_EQ(
        engine::lookup(javaSide.lastParams(MonthlyStampDialogUI::kFetchMessage).asValueMap(), "yearMonth")
            .asString(),
        "2030-01");
    EXPECT_TRUE(model()->isLocalMonthlyStampJsonMatch("2030-01"));
    EXPECT_EQ(model()->getDailyStampNum(), 28) << "the fixture table replaced all 31 days";
    EXPECT_EQ(cellCount(), 28u);
    EXPECT_EQ(slotText(dialog->getRoot(), "TitleLabelSlot"), "January Stamps");
    EXPECT_EQ(dialog->getYearMonthText(), "2030-01");
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(events("Scene Monthly Stamp Popup Shown").size(), 1u);
}

TEST_F(CalendarTest, ARepeatedOrUnaskedTableReplyLeavesTheShownMonthAlone) {
    // Unasked: the stored month matched, so nothing was requested.
    storeMonth(monthOf(31));
    // The stored table is January's and so is the date, so the February table injected next
    // answers no request. If it were taken, the model would no longer match "2030-01".
    open(10);
    javaSide.inject(MonthlyStampDialogUI::kFetchedReply,
                    engine::ValueMap{{"StampsDesc", engine::Value(monthOf(31, "2030-02"))}});
    runFrames(3);
    EXPECT_TRUE(model()->isLocalMonthlyStampJsonMatch("2030-01"));
    EXPECT_EQ(cellCount(), 31u);
    // The scene and the test both hold the dialog. Both have to let go before the next one opens,
    // or two dialogs would receive the same replies.
    dialog->removeFromParent();
    dialog.reset();

    // Repeated: the table came once, today was collected, then the same reply again.
    storeMonth(monthOf(31, "2029-12"));
    open(20);
    ASSERT_EQ(cellCount(), 28u);
    tapCell(20);
    ASSERT_TRUE(model()->getDailyStamp(20)->got);
    // In this table day 20 is uncollected again. Taking it would undo the collection just made and
    // allow a second one.
    javaSide.inject(MonthlyStampDialogUI::kFetchedReply,
                    engine::ValueMap{{"StampsDesc", engine::Value(monthOf(28))}});
    runFrames(3);
    EXPECT_TRUE(model()->getDailyStamp(20)->got) << "the collection is kept";
    EXPECT_EQ(cellCount(), 28u) << "no second set of cells";
    EXPECT_EQ(slot("TitleLabelSlot")->getChildren().size(), 1u);
}

TEST_F(CalendarTest, TodayIsCollectedOncePerTrustedDayWhateverTheTablesSay) {
    setFunds(0, 0);
    // The Java side answers the January request with February's table: nothing of it is taken.
    storeMonth(monthOf(31, "2029-12"));
    // The rule answers under the right name and with a well-formed table, so the month inside the
    // table is the single reason to refuse it.
    javaSide.on(MonthlyStampDialogUI::kFetchMessage)
        .replyNamed(MonthlyStampDialogUI::kFetchedReply,
                    engine::ValueMap{{"StampsDesc", engine::Value(monthOf(28, "2030-02"))}});
    open(20);
    EXPECT_EQ(errors, std::vector<void*>{dialog.get()});
    // A table for the wrong month is reported with the same code as a date that could not be had.
    EXPECT_EQ(dialog->getErrorCode(), MonthlyStampDialogUI::kErrorNoNetworkDate);
    EXPECT_TRUE(model()->isLocalMonthlyStampJsonMatch("2029-12"));
    EXPECT_EQ(cellCount(), 0u);
    dialog->removeFromParent();
    dialog.reset();
    // Without the rule the request is answered by the default table of 28 days again.
    javaSide.clearRules();

    // January's own table: today is collected once.
    open(20);
    ASSERT_EQ(cellCount(), 28u);
    tapCell(20);
    // The 100 beans come from the default table. Day 20 of monthOf would give 200, so the amount
    // also shows which table was used.
    EXPECT_EQ(beans(), 100u);
    dialog->removeFromParent();
    dialog.reset();

    // A second download on the same day brings today back uncollected: the trusted date says no.
    storeMonth(monthOf(31, "2029-12"));
    // The December table forces a new download, so the collected flag of day 20 is lost with the
    // replaced table. What still blocks the day is the stored date of the last collection.
    open(20);
    ASSERT_EQ(cellCount(), 28u);
    EXPECT_FALSE(cell(20)->getButton()->isTouchEnabled());
    // The handler and then the model are called directly, past the disabled button. Each has to
    // refuse by itself, so the beans stay at 100 and no second event is sent.
    cell(20)->gotTodayBonusPressed();
    model()->obtainAndSaveMonthlyStampOnDay(20);
    EXPECT_EQ(beans(), 100u);
    EXPECT_EQ(gotToday.size(), 1u);
}

TEST_F(CalendarTest, StoredMonthIsShownWithoutDownload) {
    storeMonth(monthOf(31));
    open(20);
    // The month of the stored table matches the date, so no message goes to the Java side and the
    // 31 stored days are shown.
    EXPECT_EQ(javaSide.count(MonthlyStampDialogUI::kFetchMessage), 0u);
    EXPECT_EQ(cellCount(), 31u);
    EXPECT_TRUE(slot("loadingSpriteSlot")->getChildren().empty());
    EXPECT_FALSE(slot("MonthPetSlot")->getChildren().empty());
    EXPECT_EQ(slotText(dialog->getRoot(), "MonthPetNameLabelSlot"),
              PetMaster::Instance()->getPetMasterMemberById(900).Name);
}

TEST_F(CalendarTest, UnusableRepliesLeaveTheFileAndReportTheDateError) {
    struct Case {
        const char* what;
        std::function<void(engine::testing::ScriptedJavaSide&)> rule;
        size_t errorsWanted;
    };
    // The first two replies reach the dialog and are refused with an error. The null value is
    // dropped without one, and the dialog then shows neither cells nor an error.
    const Case cases[] = {
        {"no StampsDesc",
         [](engine::testing::ScriptedJavaSide& j) {
             j.on(MonthlyStampDialogUI::kFetchMessage).withoutKey("StampsDesc");
         },
         1},
        {"a repeated day",
         [](engine::testing::ScriptedJavaSide& j) {
             j.on(MonthlyStampDialogUI::kFetchMessage)
                 .replyNamed(MonthlyStampDialogUI::kFetchedReply,
                             engine::ValueMap{{"StampsDesc", engine::Value(table("2030-01", 900,
                                                                                 {dayValue(1, "bean", 5),
                                                                                  dayValue(1, "gem", 1)}))}});
         },
         1},
        {"a null value is ignored",
         [](engine::testing::ScriptedJavaSide& j) { j.on(MonthlyStampDialogUI::kFetchMessage).nullValue(); },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // December is stored anew for each case, so a request is sent each time, and a match with
        // "2029-12" afterwards proves that the refused reply changed nothing.
        storeMonth(monthOf(31, "2029-12"));
        errors.clear();
        c.rule(javaSide);
        open(20);
        EXPECT_EQ(errors.size(), c.errorsWanted);
        if (c.errorsWanted > 0) {
            EXPECT_EQ(dialog->getErrorCode(), MonthlyStampDialogUI::kErrorNoNetworkDate);
        }
        EXPECT_TRUE(model()->isLocalMonthlyStampJsonMatch("2029-12"));
        EXPECT_EQ(cellCount(), 0u);
        dialog->removeFromParent();
        dialog.reset();
        // A rule left in place would also answer the next case.
        javaSide.clearRules();
    }
}

TEST_F(CalendarTest, PetKindsTheTableLacksGiveError2AndKeepTheLoadingGraphic) {
    // The month matches, so no download takes place and the pet id is what fails. The check comes
    // before the cells are built: none are shown, although the table has 28 days.
    storeMonth(monthOf(28, "2030-01", 29999));
    open(20);
    EXPECT_EQ(errors, std::vector<void*>{dialog.get()});
    EXPECT_EQ(dialog->getErrorCode(), MonthlyStampDialogUI::kErrorInvalidPet);
    // Unlike the date error, this one leaves the loading graphic standing.
    EXPECT_FALSE(slot("loadingSpriteSlot")->getChildren().empty());
    EXPECT_EQ(cellCount(), 0u);
}

TEST_F(CalendarTest, CellsByRowTodayWeekendCollectedAndFutureDays) {
    storeMonth(monthOf(31));
    markGot(3);
    open(10);
    ASSERT_EQ(cellCount(), 31u);
    const engine::Size area = slot("DailyStampLayout")->getContentSize();
    // Distance between columns. For a width of 700 it is (700 - 100 + 10) / 6, about 101.7, which
    // puts day 1 at about 45.8 and day 7 six columns further at about 655.8.
    const float c = (area.width - area.width / 7 + 10) / 6;
    // Five rows share the height. For a height of 500 a row is 100, so day 1 sits at 450 and day
    // 29, four rows lower, at 50.
    const float r = area.height / 5;
    EXPECT_FLOAT_EQ(cell(1)->getPositionX(), c / 2 - 5);
    EXPECT_FLOAT_EQ(cell(1)->getPositionY(), area.height - r / 2);
    EXPECT_FLOAT_EQ(cell(7)->getPositionX(), c / 2 - 5 + 6 * c);
    EXPECT_FLOAT_EQ(cell(29)->getPositionX(), cell(1)->getPositionX());
    EXPECT_FLOAT_EQ(cell(29)->getPositionY(), cell(1)->getPositionY() - 4 * r) << "days 29-31 on a fifth row";
    EXPECT_FLOAT_EQ(cell(31)->getPositionY(), cell(29)->getPositionY());

    // Multiples of 7 are the weekend days and have their own button image.
    EXPECT_EQ(cell(7)->getButton()->getNormalFile(), "petspot.png");
    EXPECT_EQ(cell(8)->getButton()->getNormalFile(), "brownlittlebox.png");
    EXPECT_NE(cell(10)->getChildByName(DailyStampUI::kArrowName), nullptr);
    EXPECT_EQ(cell(9)->getChildByName(DailyStampUI::kArrowName), nullptr);
    // Today's reward keeps its full colour, while the missed day 9 is tinted grey.
    EXPECT_EQ(cell(10)->getChildByName(DailyStampUI::kRewardName)->getColor(),
              engine::Color3B(255, 255, 255));
    EXPECT_EQ(cell(9)->getChildByName(DailyStampUI::kRewardName)->getColor(), engine::Color3B(128, 128, 128));
    // Day 9 pays 10 × 9 beans. The amount is left off when it is one, as for day 7 with its single
    // gem.
    EXPECT_EQ(labelText(cell(9)->getChildByName(DailyStampUI::kAmountName)), "x90");
    EXPECT_EQ(cell(7)->getChildByName(DailyStampUI::kAmountName), nullptr) << "one gem";
    EXPECT_EQ(labelText(cell(9)->getChildByName(DailyStampUI::kDayLabelName)), "9");

    EXPECT_NE(cell(3)->getChildByName(DailyStampUI::kStampName), nullptr);
    EXPECT_FALSE(cell(3)->getButton()->isTouchEnabled()) << "collected";
    EXPECT_FALSE(cell(11)->getButton()->isTouchEnabled()) << "still to come";
    // A missed day stays touchable because it can still be bought.
    EXPECT_TRUE(cell(9)->getButton()->isTouchEnabled());
    EXPECT_TRUE(cell(10)->getButton()->isTouchEnabled());

    // Five gems would be enough to buy a day, so when nothing opens it is because day 11 lies
    // ahead, not because funds are short.
    setFunds(5, 0);
    tapCell(11);
    EXPECT_EQ(gems(), 5u);
    EXPECT_EQ(onDialog<DailyStampBuyUI>(), nullptr);
}

TEST_F(CalendarTest, TodaysTapCollectsTellsTheMapAndRefreshes) {
    storeMonth(monthOf(31));
    open(10);
    setFunds(0, 0);
    // Taken before the tap, because the refresh may put another cell in its place while the event
    // carries the one that was tapped.
    DailyStampUI* before = cell(10);
    tapCell(10);
    EXPECT_EQ(beans(), 100u);
    EXPECT_EQ(gotToday, std::vector<void*>{before});
    // This date, not the flag in the table, is what blocks a second collection after a new
    // download.
    EXPECT_TRUE(model()->isLastGotStampDateIsToday());
    ASSERT_NE(cell(10), nullptr);
    EXPECT_NE(cell(10)->getChildByName(DailyStampUI::kStampName), nullptr);
    EXPECT_FALSE(cell(10)->getButton()->isTouchEnabled());
    EXPECT_EQ(cellCount(), 31u);
    EXPECT_EQ(slot("TitleDescriptionLabelSlot")->getChildren().size(), 1u) << "texts are not doubled";
    EXPECT_EQ(slot("TitleLabelSlot")->getChildren().size(), 1u);
}

TEST_F(CalendarTest, MissedOrdinaryDay) {
    storeMonth(monthOf(31));
    open(10);

    // The reward of day 2 is beans, which cannot help to pay a price in gems, so with no gem the
    // purchase is not offered at all.
    setFunds(0, 0);
    tapCell(2);
    EXPECT_NE(onDialog<NoGemsPopup>(), nullptr) << "a bean day needs a gem";
    EXPECT_EQ(onDialog<DailyStampBuyUI>(), nullptr);
    // The popup is not closed by the second tap, so it is taken away before the purchase is tried
    // again.
    onDialog<NoGemsPopup>()->removeFromParent();

    setFunds(1, 0);
    tapCell(2);
    DailyStampBuyUI* buy = onDialog<DailyStampBuyUI>();
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(slotText(buy->getRoot(), "HeadLabelSlot"), "You missed this stamp");
    EXPECT_EQ(slotText(buy->getRoot(), "LabelSlot"), "Pay 1 gems to get?");
    auto* button = dynamic_cast<ButtonQM*>(seekNodeByName(buy->getRoot(), DailyStampBuyUI::kBuyButtonName));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getNormalFile(), "butt_getstamp1.png");
    // The purchase popup gets time to finish opening before its button is tapped.
    runFor(0.6f);
    tapNode(button);
    tapNode(button);  // a second tap before it has gone buys nothing more
    runFor(0.6f);
    // One gem is spent and day 2 pays 10 × 2 = 20 beans. A purchase counted twice would show as
    // 40.
    EXPECT_EQ(gems(), 0u);
    EXPECT_EQ(beans(), 20u);
    EXPECT_EQ(model()->getDailyStamp(2)->gotby, DailyStamp::GEM_PAID);
    EXPECT_EQ(onDialog<DailyStampBuyUI>(), nullptr) << "closed itself";
    EXPECT_NE(cell(2)->getChildByName(DailyStampUI::kStampName), nullptr) << "refreshed";
    // Buying a missed day is not today's collection, so the map is not told.
    EXPECT_TRUE(gotToday.empty());
}

TEST_F(CalendarTest, WeekendPurchaseShowsThePriceItDeducts) {
    struct Case {
        const char* what;
        int today;
        int day;
        std::vector<int> missed;  // of the day's week, besides the day
        unsigned gems;
        const char* head;
        int price;
    };
    // Day 21 closes the week of days 15 to 21. It was missed itself, so it counts along with 16
    // and 19, price 3. When the weekend day is today, it is not counted, and day 7 with day 3
    // missed costs 1.
    const Case cases[] = {
        {"day 21 missed with 16 and 19, today the 25th", 25, 21, {16, 19}, 3, "You missed 3 stamps", 3},
        {"today's day 7 with day 3 missed", 7, 7, {3}, 1, "You missed 1 stamps", 1},
        // The price is one gem, the day credits one: affordable with no gem at all.
        {"today's day 7 with day 3 missed, no gem", 7, 7, {3}, 0, "You missed 1 stamps", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storeMonth(monthOf(31));
        const int start = MonthlyStamp::getWeekStartDayByMDay(c.day);
        // The week's days before the weekend day are marked collected unless the case lists them,
        // so the price depends on the listed days alone.
        for (int d = start; d < c.day; ++d) {
            if (std::find(c.missed.begin(), c.missed.end(), d) == c.missed.end())
                markGot(d);
        }
        // Earlier weeks are marked as well, so the listed days are the sole gaps before the tapped
        // day.
        for (int d = 1; d < start; ++d)
            markGot(d);
        setFunds(c.gems, 0);
        open(c.today);
        tapCell(c.day);
        DailyStampBuyUI* buy = onDialog<DailyStampBuyUI>();
        ASSERT_NE(buy, nullptr);
        EXPECT_EQ(slotText(buy->getRoot(), "HeadLabelSlot"), c.head);
        EXPECT_EQ(buy->getPrice(), c.price);
        auto* button =
            dynamic_cast<ButtonQM*>(seekNodeByName(buy->getRoot(), DailyStampBuyUI::kBuyButtonName));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getNormalFile(), "butt_getstamp" + std::to_string(c.price) + ".png");
        runFor(0.6f);
        tapNode(button);
        runFor(0.6f);
        // The day's own gems are added before the price is taken off: 3 + 3 - 3 = 3 in the first
        // case and 0 + 1 - 1 = 0 in the last. In this order the unsigned sum does not drop below
        // zero.
        EXPECT_EQ(gems(), c.gems + static_cast<unsigned>(c.day / 7) - static_cast<unsigned>(c.price));
        // Paying for the weekend day buys the missed days of its week too, and they are marked as
        // paid.
        for (int d : c.missed)
            EXPECT_EQ(model()->getDailyStamp(d)->gotby, DailyStamp::GEM_PAID) << d;
        dialog->removeFromParent();
        dialog.reset();
    }
}

TEST_F(CalendarTest, WeekendPurchaseTheGemsCannotPayShowsNoGems) {
    storeMonth(monthOf(31));
    // The gems of the day count towards the price, but 2 + 3 = 5 still falls short of 7.
    setFunds(2, 0);  // week 3 all missed: price 7, day 21 credits 3
    open(25);
    tapCell(21);
    EXPECT_NE(onDialog<NoGemsPopup>(), nullptr);
    EXPECT_EQ(onDialog<DailyStampBuyUI>(), nullptr);
}

TEST_F(CalendarTest, TodaysWeekendPetIsFreeAfterTheWholeWeekAndItsRevealOpensThePetBox) {
    storeMonth(monthOf(31));
    // Days 22 to 27 are the rest of day 28's week. With none of them missed there is nothing to
    // pay, and the tap collects at once.
    for (int d = 22; d <= 27; ++d)
        markGot(d);
    open(28);
    const size_t before = PetBox::getInstance()->petArrSize();
    tapCell(28);
    EXPECT_EQ(PetBox::getInstance()->petArrSize(), before + 1);
    // A pet earned by a full week is recorded differently from one that was paid for.
    EXPECT_EQ(model()->getDailyStamp(28)->gotby, DailyStamp::RETENTION);
    EXPECT_EQ(gotToday.size(), 1u);
    PetEggGotUI* reveal = onDialog<PetEggGotUI>();
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(reveal->getPet()->getPetID(), 900);

    // Another reveal's close (the draw scene's) is not the calendar's.
    std::shared_ptr<PetEggGotUI> other = PetEggGotUI::Create(std::make_shared<PetMember>(*reveal->getPet()));
    scene->addChild(other.get());
    director()->getEventDispatcher()->dispatchCustomEvent(PetEggGotUI::kCloseEvent, other.get());
    // The calendar has to compare the pointer in the event with its own reveal. Reacting to the
    // name of the event alone would close the wrong one.
    EXPECT_EQ(onDialog<PetEggGotUI>(), reveal);
    other->removeFromParent();

    director()->getEventDispatcher()->dispatchCustomEvent(PetEggGotUI::kCloseEvent, reveal);
    EXPECT_EQ(menuState, MenuState::kPetBox);
    EXPECT_EQ(onDialog<PetEggGotUI>(), nullptr);
    // The change of screen runs as a transition, so the test waits up to two seconds for it to
    // end.
    EXPECT_TRUE(runUntil(
        [&] { return runningLayer<PetBoxScreen>() != nullptr && !director()->isTransitionRunning(); }, 2));
}

TEST_F(CalendarTest, TodaysWeekendPetWithAMissedWeekdayOpensThePurchase) {
    storeMonth(monthOf(31));
    // The loop stops at 26 and leaves day 27 missed. That one day is the price of 1, since today's
    // day 28 is not counted.
    for (int d = 22; d <= 26; ++d)
        markGot(d);
    setFunds(1, 0);
    open(28);
    tapCell(28);
    // The tap offers the purchase instead of collecting, so the day stays open and the map is not
    // told.
    EXPECT_FALSE(model()->getDailyStamp(28)->got);
    DailyStampBuyUI* buy = onDialog<DailyStampBuyUI>();
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->getPrice(), 1);
    EXPECT_TRUE(gotToday.empty());
}

TEST_F(CalendarTest, TodaysPetWithAFullBoxIsError3WithTheCell) {
    storeMonth(table("2030-01", 900, {dayValue(9, "bean", 5), dayValue(10, "pet", 900)}));
    // With no rows the box has no room for another pet.
    PlayerInfo::getInstance()->setPetBoxRow(0);
    open(10);
    tapCell(10);
    // This error carries the cell that was tapped, while the date and pet table errors carry the
    // dialog.
    EXPECT_EQ(errors, std::vector<void*>{cell(10)});
    EXPECT_EQ(dialog->getErrorCode(), MonthlyStampDialogUI::kErrorPetBoxFull);
    EXPECT_FALSE(model()->getDailyStamp(10)->got);
}

TEST_F(CalendarTest, MissedPetDayWithAFullBoxShowsTheMessage) {
    storeMonth(table("2030-01", 900, {dayValue(9, "pet", 900), dayValue(10, "bean", 5)}));
    PlayerInfo::getInstance()->setPetBoxRow(0);
    // Three gems would pay for the day, so the full box is what stops the purchase. It is noticed
    // before a price is offered.
    setFunds(3, 0);
    open(10);
    tapCell(9);
    EXPECT_NE(onDialog<PetBoxFullMsgUI>(), nullptr);
    EXPECT_EQ(onDialog<DailyStampBuyUI>(), nullptr);
}

TEST_F(CalendarTest, BoughtOrdinaryPetDayShowsThePetRewardDialogWhichPaysOneShareOnce) {
    // Day 9 is no multiple of 7, so the pet is bought as an ordinary day for one gem.
    storeMonth(table("2030-01", 900, {dayValue(9, "pet", 900), dayValue(10, "bean", 5)}));
    setFunds(1, 0);
    open(10);
    tapCell(9);
    DailyStampBuyUI* buy = onDialog<DailyStampBuyUI>();
    ASSERT_NE(buy, nullptr);
    runFor(0.6f);
    tapNode(seekNodeByName(buy->getRoot(), DailyStampBuyUI::kBuyButtonName));
    step();
    MonthlyStampDialogGetPetUI* reward = onDialog<MonthlyStampDialogGetPetUI>();
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->getPet()->getPetID(), 900);
    // Long enough for the title's animation to end, as the checks below read its final text and
    // scale.
    runFor(1.5f);
    engine::Node* title = seekNodeByName(reward->getRoot(), "title");
    EXPECT_EQ(labelText(title), "You got " + PetMaster::Instance()->getPetMasterMemberById(900).Name + "!");
    EXPECT_FLOAT_EQ(title->getScale(), 1.4f);
    EXPECT_FALSE(reward->getShareButton()->isVisible());
    // The button object still exists, so it can be asked for, but it is hidden and not part of the
    // tree.
    EXPECT_EQ(reward->getShareButton()->getParent(), nullptr) << "no share is offered";

    // The funds go back to zero so that the beans below can come from the share alone.
    setFunds(0, 0);
    javaSide.inject("MonthlyStampDialogGetPetUIShareDidComplete", engine::ValueMap{});
    // The second answer arrives while the dialog is still open. It must add nothing: 30 beans, not
    // 60.
    javaSide.inject("MonthlyStampDialogGetPetUIShareDidComplete", engine::ValueMap{}, 2);
    runFrames(4);
    EXPECT_EQ(beans(), 30u);
    // Reading the player back from the file shows that the reward was saved when it was paid.
    PlayerInfo::getInstance()->loadPlayerInfo();
    EXPECT_EQ(beans(), 30u) << "saved";

    tapNode(seekNodeByName(reward->getRoot(), "closeButton"));
    runFor(0.5f);
    EXPECT_EQ(onDialog<MonthlyStampDialogGetPetUI>(), nullptr);
    // The closed dialog has to take its reply group with it, or later share answers would still
    // find a receiver.
    EXPECT_FALSE(engine::JavaBridge::getInstance()->hasGroup(MonthlyStampDialogGetPetUI::kSelectors));
}

TEST_F(CalendarTest, CloseSlidesOutRemovesTheDialogAndItsReplyGroup) {
    storeMonth(monthOf(31));
    open(10);
    EXPECT_TRUE(engine::JavaBridge::getInstance()->hasGroup(MonthlyStampDialogUI::kSelectors));
    tapNode(seekNodeByName(dialog->getRoot(), "closeButton"));
    // The dialog slides out first and leaves its parent afterwards, so the time has to pass before
    // the parent is checked.
    runFor(1);
    EXPECT_EQ(dialog->getParent(), nullptr);
    // The test still owns the dialog after it has left the scene. The reply group is checked after
    // this last owner is gone.
    dialog.reset();
    EXPECT_FALSE(engine::JavaBridge::getInstance()->hasGroup(MonthlyStampDialogUI::kSelectors));
    EXPECT_EQ(playedCount("buttonback.mp3"), 1u);
}

}  // namespace
