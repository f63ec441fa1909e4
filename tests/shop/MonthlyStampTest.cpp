// The login calendar model: its file, its week rules, free collection and missed-day purchases.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CalendarFixture.h"
#include "data/PetMember.h"
#include "engine/events/Event.h"
#include "testing/CrashPoints.h"
#include "testing/LogCapture.h"
#include "utils/GFFileUtils.h"
#include "utils/PetUtils.h"

namespace {

// Runs the login calendar model against real save files. A test restores a month table, sets the
// date and the funds, collects or buys a day, then checks the model in memory and often again
// after reset(), which reads the file back. Since reset() also drops today's date, setToday() has
// to follow it before a day is collected again. Pet rewards are announced by two custom events,
// which the constructor gathers in posted. Further tests block a save or cut the writes short to
// see that a player is never left charged or marked without the reward.
class MonthlyStampTest : public CalendarFixture {
protected:
    MonthlyStampTest() {
        for (const char* name : {MonthlyStamp::kGetPetEvent, MonthlyStamp::kGetPetWeekendEvent}) {
            director()->getEventDispatcher()->addCustomEventListener(name, [this](engine::CustomEvent* e) {
                // The user data is a pointer to a shared_ptr, not to the pet itself, so the cast
                // has to name that exact type. A missing or empty pet is noted as id 0 and not
                // dereferenced.
                const auto* pet = static_cast<const std::shared_ptr<PetMember>*>(e->getUserData());
                posted.push_back({e->getEventName(), pet != nullptr && *pet ? (*pet)->getPetID() : 0});
            });
        }
    }
    static rapidjson::Document savedFile() {
        return GFFileUtils::getInstance()->loadSaveFile(MonthlyStamp::kFile);
    }
    // The text is parsed before it is written, so a slip in a test's JSON shows up here and not as
    // odd model behaviour. A failed ASSERT leaves only this helper; the test that called it goes
    // on.
    static void writeFile(const std::string& json) {
        rapidjson::Document doc;
        doc.Parse(json.c_str());
        ASSERT_FALSE(doc.HasParseError());
        ASSERT_TRUE(GFFileUtils::getInstance()->writeJsonToFile(MonthlyStamp::kFile, doc, true));
    }
    // Counts the box in memory; tests compare it with savedPetCount() to see that a new pet was
    // also stored.
    static size_t boxSize() { return PetBox::getInstance()->petArrSize(); }

    struct Posted {
        std::string name;
        int petId;
        // Lets EXPECT_EQ compare whole vectors, so the number and order of the events are checked
        // along with their contents.
        bool operator==(const Posted& o) const { return name == o.name && petId == o.petId; }
    };
    std::vector<Posted> posted;
};

TEST_F(MonthlyStampTest, TableIsStoredInItsFileFormatAndReadBack) {
    // Day 2 is given before day 1, so the ascending order found in the file below has to come from
    // the model.
    ASSERT_TRUE(model()->restoreFromValueMap(table(
        "2030-01", 900,
        {dayValue(2, "gem", 2), dayValue(1, "bean", 100, true, "retention"), dayValue(7, "pet", 900)})));
    setToday(2030, 1, 3);
    // Day 2 is collected on the 3rd: the stored collection date must be the 3rd, the day it
    // happened, not the day of the stamp.
    model()->obtainAndSaveMonthlyStampOnDay(2);

    const rapidjson::Document doc = savedFile();
    const rapidjson::Value* entry = GFFileUtils::findEntry(doc);
    ASSERT_NE(entry, nullptr);
    const rapidjson::Value& record = (*entry)[0];
    std::vector<std::string> keys;
    for (const auto& m : record.GetObject())
        keys.push_back(m.name.GetString());
    // Comparing vectors pins the order of the keys as well as their names.
    EXPECT_EQ(keys, (std::vector<std::string>{"month", "yearMonth", "petID", "lastGotStampTime", "bonus"}));
    EXPECT_EQ(record["month"].GetInt(), 1);
    EXPECT_STREQ(record["yearMonth"].GetString(), "2030-01");
    EXPECT_STREQ(record["lastGotStampTime"].GetString(), "2030-01-03T09:00:00");
    const rapidjson::Value& bonus = record["bonus"];
    ASSERT_EQ(bonus.Size(), 3u);
    std::vector<std::string> dayKeys;
    for (const auto& m : bonus[0].GetObject())
        dayKeys.push_back(m.name.GetString());
    EXPECT_EQ(dayKeys, (std::vector<std::string>{"bonusvalue", "bonustype", "day", "got", "gotby"}));
    EXPECT_EQ(bonus[0]["day"].GetInt(), 1) << "ascending day order";
    EXPECT_STREQ(bonus[1]["bonustype"].GetString(), "gem");
    EXPECT_STREQ(bonus[1]["got"].GetString(), "YES");
    EXPECT_STREQ(bonus[1]["gotby"].GetString(), "retention");
    EXPECT_STREQ(bonus[2]["got"].GetString(), "NO");
    EXPECT_STREQ(bonus[2]["gotby"].GetString(), "");

    model()->reset();  // read back from the file
    EXPECT_EQ(model()->today, nullptr);
    EXPECT_EQ(*model()->yearMonth, "2030-01");
    EXPECT_EQ(model()->petID, 900);
    EXPECT_EQ(ToStringWithoutMS(*model()->lastGotStampTime), "2030-01-03T09:00:00");
    ASSERT_EQ(model()->getDailyStampNum(), 3);
    const std::shared_ptr<DailyStamp> two = model()->getDailyStamp(2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->bonustype, DailyStamp::GEM);
    EXPECT_TRUE(two->got);
    EXPECT_EQ(two->gotby, DailyStamp::RETENTION);
    EXPECT_EQ(model()->getDailyStamp(7)->bonustype, DailyStamp::PET);
    // Days are looked up by number, not by position: the third record is day 7, so asking for day
    // 3 finds nothing.
    EXPECT_EQ(model()->getDailyStamp(3), nullptr);
}

TEST_F(MonthlyStampTest, FileWithoutLastDateRepeatedDayAndOddTexts) {
    // Day 1 occurs twice and there is no lastGotStampTime. Day 2 carries a type, a got text and a
    // gotby text that the model does not know.
    writeFile(R"({"entry":[{"month":5,"yearMonth":"2024-05","petID":935,"bonus":[
        {"bonusvalue":100,"bonustype":"bean","day":1,"got":"YES","gotby":"retention"},
        {"bonusvalue":5,"bonustype":"gem","day":1,"got":"NO","gotby":""},
        {"bonusvalue":3,"bonustype":"coin","day":2,"got":"yes","gotby":"gift"}]}]})");
    model()->reset();
    // A missing date is read as 1900-01-01, so there is a date to compare that no current day can
    // equal.
    EXPECT_EQ(ToStringWithoutMS(*model()->lastGotStampTime), "1900-01-01T00:00:00");
    setToday(2024, 5, 1);
    EXPECT_FALSE(model()->isLastGotStampDateIsToday());
    model()->today.reset();
    EXPECT_FALSE(model()->isLastGotStampDateIsToday()) << "no trusted date";

    // Three records make two days, because both records of day 1 count as one.
    ASSERT_EQ(model()->getDailyStampNum(), 2);
    EXPECT_EQ(model()->getDailyStamp(1)->bonusvalue, 100) << "the first record of a day wins";
    const std::shared_ptr<DailyStamp> two = model()->getDailyStamp(2);
    EXPECT_EQ(two->bonustype, DailyStamp::NONE);
    EXPECT_FALSE(two->got) << "only \"YES\" is collected";
    EXPECT_EQ(two->gotby, DailyStamp::NOT_GOT);

    EXPECT_TRUE(model()->isLocalMonthlyStampJsonMatch("2024-05"));
    EXPECT_FALSE(model()->isLocalMonthlyStampJsonMatch("2024-06"));
}

TEST_F(MonthlyStampTest, MissingFileTakesTheDefaultWithNoMonth) {
    // A month of -1 with an empty yearMonth stands for having no table yet; such a state matches
    // no real month, as the last check shows.
    EXPECT_EQ(model()->month, -1);
    EXPECT_EQ(*model()->yearMonth, "");
    EXPECT_EQ(model()->getDailyStampNum(), 0);
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(writablePath() + MonthlyStamp::kFile))
        << "the default is copied to the writable folder";
    EXPECT_FALSE(model()->isLocalMonthlyStampJsonMatch("2030-01"));
}

TEST_F(MonthlyStampTest, WeekRules) {
    ASSERT_TRUE(model()->restoreFromValueMap(monthOf(30)));
    // Week 2 runs from day 8 to 14. Its six ordinary days are marked and day 14 stays open; of
    // days 29 and 30 only the first is marked.
    for (int d : {8, 9, 10, 11, 12, 13})
        markGot(d);
    markGot(29);
    struct Case {
        const char* what;
        // Yes-or-no answers are kept as 1 or 0, so that one table can hold them beside the
        // amounts.
        int got;
        int want;
    };
    // The model is asked while this array is being built, so all marks must be set before it. Week
    // 1 has beans on days 1 to 6 at ten times the day number: 10 * (1 + 2 + 3 + 4 + 5 + 6) = 210.
    // Week 2 needs 1 gem because only day 14 is open, week 1 needs 7. Day 29 falls in week 5, as
    // (29 - 1) / 7 + 1, and day 16 is the second day of the week that starts on 15.
    const Case cases[] = {
        {"days 8-13 collected, whatever day 14", model()->is1To6WeekDayGotBonus(14), 1},
        {"days 8-13 collected, asked by a weekday", model()->is1To6WeekDayGotBonus(10), 1},
        {"week 1 not collected", model()->is1To6WeekDayGotBonus(7), 0},
        {"the fifth week has no weekend", model()->is1To6WeekDayGotBonus(29), 0},
        {"need of week 2", model()->gemNeedForWholeWeekBonus(14), 1},
        {"need of week 1", model()->gemNeedForWholeWeekBonus(3), 7},
        {"need of days 29-30 only", model()->gemNeedForWholeWeekBonus(30), 1},
        {"beans of week 1, collected or not", model()->totalBonusCanGetForWholeWeek(DailyStamp::BEAN, 7),
         210},
        {"gems of week 2", model()->totalBonusCanGetForWholeWeek(DailyStamp::GEM, 9), 2},
        {"pets of week 4", model()->totalBonusCanGetForWholeWeek(DailyStamp::PET, 22), 1},
        {"beans a week-2 purchase still credits", model()->bonusStillToGetByBuying(DailyStamp::BEAN, 14), 0},
        {"week number", MonthlyStamp::getWeekByDay(29), 5},
        {"week start", MonthlyStamp::getWeekStartDayByMDay(21), 15},
        {"days into the week", MonthlyStamp::daysPassToNowInThisWeek(16), 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
}

TEST_F(MonthlyStampTest, TodaysCollectionCreditsSavesOnceAndReportsPets) {
    ASSERT_TRUE(model()->restoreFromValueMap(monthOf(31)));
    setToday(2030, 1, 5);
    setFunds(0, 0);
    model()->obtainAndSaveMonthlyStampOnDay(5);
    // A bean day of this table pays ten beans times its number: 5 * 10 = 50.
    EXPECT_EQ(beans(), 50u);
    EXPECT_EQ(model()->getDailyStamp(5)->gotby, DailyStamp::RETENTION);
    // Compares the pointers: the collection date is the very object that today points to.
    EXPECT_EQ(model()->lastGotStampTime, model()->today);
    EXPECT_TRUE(model()->isLastGotStampDateIsToday());
    const std::vector<engine::ValueMap> got = events("Action Monthly Stamp Got Today Bean");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(engine::lookup(got[0], "Params").asString(), "2030-01");
    EXPECT_EQ(events("Action Monthly Stamp Got Day 5 Stamp Bean").size(), 1u);

    model()->obtainAndSaveMonthlyStampOnDay(5);
    EXPECT_EQ(beans(), 50u) << "a collected day pays once";

    model()->reset();
    EXPECT_TRUE(model()->getDailyStamp(5)->got) << "saved";
    EXPECT_EQ(PlayerInfo::getInstance()->getNumOfBeans(), 50u);

    // A pet day puts the pet in the box, saves the box and hands the pet on.
    setToday(2030, 1, 28);
    const size_t before = boxSize();
    model()->obtainAndSaveMonthlyStampOnDay(28);
    EXPECT_EQ(boxSize(), before + 1);
    EXPECT_EQ(savedPetCount(), before + 1);
    // Day 28 closes the week of days 22 to 28, so its pet goes out with the weekend event; the day
    // 3 pet in the next test uses the ordinary one.
    EXPECT_EQ(posted, (std::vector<Posted>{{MonthlyStamp::kGetPetWeekendEvent, 900}}));
    // Nothing may stay pending once the event has handed the pet on.
    EXPECT_EQ(model()->pendingPet, nullptr);
}

TEST_F(MonthlyStampTest, OrdinaryPetDayBoughtPostsTheOrdinaryEvent) {
    ASSERT_TRUE(model()->restoreFromValueMap(table("2030-01", 900, {dayValue(3, "pet", 900)})));
    setToday(2030, 1, 10);
    // The first number is gems, the second beans. One gem is the price of a single missed day, so
    // the purchase leaves none.
    setFunds(1, 0);
    ASSERT_TRUE(model()->buyAndSaveMonthlyStampOnDay(3));
    EXPECT_EQ(gems(), 0u);
    EXPECT_EQ(posted, (std::vector<Posted>{{MonthlyStamp::kGetPetEvent, 900}}));
    EXPECT_EQ(model()->getDailyStamp(3)->gotby, DailyStamp::GEM_PAID);
    EXPECT_EQ(events("Action Monthly Stamp Buy Day 3 Stamp Pet").size(), 1u);
}

TEST_F(MonthlyStampTest, WeekendPurchaseCreditsTheWeeksMissedDaysForItsPrice) {
    struct Case {
        const char* what;
        int today;
        std::vector<int> missed;  // of week 2, besides day 14
        // One gem for each missed day. On the 20th that is days 9, 12 and 14, so 3; on the 14th
        // itself day 14 is not missed and only day 12 costs, so 1.
        unsigned price;
    };
    const Case cases[] = {
        {"today the 20th, days 9 and 12 missed", 20, {9, 12}, 3},
        {"on the 14th itself, day 12 missed", 14, {12}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(model()->restoreFromValueMap(monthOf(31)));
        // Marks each ordinary day of week 2 that the case does not list as missed, which leaves
        // those and day 14 open.
        for (int d = 8; d <= 13; ++d) {
            if (std::find(c.missed.begin(), c.missed.end(), d) == c.missed.end())
                markGot(d);
        }
        setToday(2030, 1, c.today);
        setFunds(10, 0);
        EXPECT_EQ(model()->gemPriceForStampOnDay(14), static_cast<int>(c.price));
        ASSERT_TRUE(model()->buyAndSaveMonthlyStampOnDay(14));
        unsigned beansWanted = 0;
        for (int d : c.missed) {
            EXPECT_EQ(model()->getDailyStamp(d)->gotby, DailyStamp::GEM_PAID) << d;
            // For days 9 and 12 this adds up to 90 + 120 = 210 beans.
            beansWanted += 10 * d;
        }
        EXPECT_EQ(model()->getDailyStamp(14)->gotby, DailyStamp::GEM_PAID);
        // markGot() leaves gotby alone, so NOT_GOT shows that the purchase did not touch a day
        // that was already collected.
        EXPECT_EQ(model()->getDailyStamp(13)->gotby, DailyStamp::NOT_GOT)
            << "collected days stay as they were";
        EXPECT_EQ(beans(), beansWanted);
        // With 10 gems to start, the cases end at 10 + 2 - 3 = 9 and 10 + 2 - 1 = 11.
        EXPECT_EQ(gems(), 10u + 2u - c.price) << "day 14's 2 gems credited, the price deducted";
        model()->reset();
        EXPECT_TRUE(model()->getDailyStamp(14)->got) << "saved";
    }
}

TEST_F(MonthlyStampTest, AMissedPetDayWhoseLaterSavesNeverLandLeavesThePetNotTheCharge) {
    PlayerInfo* player = PlayerInfo::getInstance();
    // Each round loses the save of one file, the pet box, the calendar or the player, while the
    // other two are written as usual.
    for (const char* lost : {PetBox::kPetBoxFile, MonthlyStamp::kFile, "player.json"}) {
        SCOPED_TRACE(lost);
        ASSERT_TRUE(model()->restoreFromValueMap(table("2030-01", 900, {dayValue(3, "pet", 900)})));
        setToday(2030, 1, 10);
        setFunds(1, 0);
        // The starting funds and box have to be on disk before saves are blocked, or the state
        // read back later would have nothing firm to be compared with.
        player->savePlayerInfo();
        PetBox::getInstance()->savePetBox();
        const size_t pets = savedPetCount();
        {
            // Blocks the file only inside this scope. The purchase still reports success, since
            // the model has changed in memory; what counts is what the files hold afterwards.
            BlockedSave blocked(writablePath(), lost);
            ASSERT_TRUE(model()->buyAndSaveMonthlyStampOnDay(3));
        }
        // Reading the player back drops the funds in memory, so gems() now gives what a restart
        // would find.
        player->loadPlayerInfo();
        const bool charged = gems() == 0;
        const bool credited = savedPetCount() > pets;
        // Being charged and credited, neither, or credited for nothing all pass. Only a gem gone
        // without its pet fails.
        EXPECT_TRUE(credited || !charged) << "charged " << charged << ", credited " << credited;
    }
}

TEST_F(MonthlyStampTest, AKillAsADayIsCollectedOrBoughtNeverLeavesItMarkedWithoutItsReward) {
    PlayerInfo* player = PlayerInfo::getInstance();
    struct Case {
        const char* what;
        int today;
        int day;
        bool buy;
        // Both reward fields are lower bounds, checked only when the day is found marked.
        unsigned beans;  // the reward's beans
        size_t pets;     // the reward's pets
    };
    const Case cases[] = {
        {"today's beans", 5, 5, false, 50, 0},
        {"today's pet", 28, 28, false, 0, 1},
        {"a week bought on its seventh day, days 9 and 12 missed", 20, 14, true, 90 + 120, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(model()->restoreFromValueMap(monthOf(31)));
        for (int d = 1; d < c.day; ++d) {
            // Days 9 and 12 stay open for the bought week, whose beans are therefore 90 + 120.
            if (d != 9 && d != 12)
                markGot(d);
        }
        // The marks exist only in memory until this save, and every run below starts by reading
        // the files.
        ASSERT_TRUE(model()->saveJson());
        setFunds(10, 0);
        player->savePlayerInfo();
        PetBox::getInstance()->savePetBox();
        const size_t pets = savedPetCount();
        // Stands for a restart. The order matters, because reset() drops the date that setToday()
        // then supplies.
        const auto fromTheFiles = [&] {
            model()->reset();
            setToday(2030, 1, c.today);
            player->loadPlayerInfo();
        };
        // Repeats the action, stopped after a different number of writes each time. The first
        // lambda loads the starting state, the second collects or buys the day, and the third
        // looks at what the stopped run left in the files.
        engine::testing::forEachCrashPoint(
            writablePath(), fromTheFiles,
            [&] {
                if (c.buy)
                    model()->buyAndSaveMonthlyStampOnDay(c.day);
                else
                    model()->obtainAndSaveMonthlyStampOnDay(c.day);
            },
            [&](int writes) {
                fromTheFiles();
                // A day not yet marked can still be collected after the restart, so nothing is
                // lost and there is nothing more to check.
                if (!model()->getDailyStamp(c.day)->got)
                    return;
                // At least, not exactly: a stop between storing the reward and storing the mark
                // may leave more than the marked days account for.
                EXPECT_GE(beans(), c.beans) << "after a kill after " << writes << " writes";
                EXPECT_GE(savedPetCount(), pets + c.pets) << "after a kill after " << writes << " writes";
            });
    }
}

TEST_F(MonthlyStampTest, PurchaseTheGemsCannotCoverChangesNothing) {
    ASSERT_TRUE(model()->restoreFromValueMap(monthOf(31)));
    setToday(2030, 1, 20);
    setFunds(2, 0);  // day 14's week: 7 missed days, 2 gems credited, price 7
    engine::testing::LogCapture logs;
    // 2 gems held and 2 credited by day 14 make 4, short of the 7 needed. The refusal must come
    // before any day is marked, which the unchanged need of 7 below confirms.
    EXPECT_FALSE(model()->buyAndSaveMonthlyStampOnDay(14));
    EXPECT_EQ(gems(), 2u);
    EXPECT_EQ(beans(), 0u);
    EXPECT_EQ(model()->gemNeedForWholeWeekBonus(14), 7);
    EXPECT_TRUE(logs.contains("7 gems needed for day 14"));

    setFunds(3, 0);  // 3 + 2 credited = 5 < 7 still; with 5 the gem reward pays the rest
    EXPECT_FALSE(model()->buyAndSaveMonthlyStampOnDay(14));
    setFunds(5, 0);
    EXPECT_TRUE(model()->buyAndSaveMonthlyStampOnDay(14));
    EXPECT_EQ(gems(), 0u);

    // An ordinary gem day pays for itself; a collected day cannot be bought again.
    ASSERT_TRUE(model()->restoreFromValueMap(
        table("2030-01", 900, {dayValue(1, "bean", 10), dayValue(3, "gem", 1)})));
    // With no gems at all the purchase still works, because the day's own gem is counted first: 0
    // + 1 - 1 = 0.
    setFunds(0, 0);
    EXPECT_TRUE(model()->buyAndSaveMonthlyStampOnDay(3));
    EXPECT_EQ(gems(), 0u);
    EXPECT_FALSE(model()->buyAndSaveMonthlyStampOnDay(3));
    EXPECT_FALSE(model()->buyAndSaveMonthlyStampOnDay(1)) << "bean day without a gem";
    EXPECT_FALSE(model()->getDailyStamp(1)->got);
    EXPECT_EQ(beans(), 0u);
}

TEST_F(MonthlyStampTest, PetDaysMustNameKindsOfThePetTable) {
    ASSERT_TRUE(model()->restoreFromValueMap(monthOf(28)));
    EXPECT_TRUE(model()->isAllBonusPetVaild());
    for (int id : {700, 29999}) {
        SCOPED_TRACE(id);
        // Restoring accepts a table whose pet id is unknown, so a caller has to ask
        // isAllBonusPetVaild() as a separate step.
        ASSERT_TRUE(model()->restoreFromValueMap(monthOf(28, "2030-01", id)));
        EXPECT_FALSE(model()->isAllBonusPetVaild());
        // Even bought, such a day hands out nothing.
        setToday(2030, 1, 28);
        const size_t before = boxSize();
        model()->obtainAndSaveMonthlyStampOnDay(28);
        EXPECT_EQ(boxSize(), before);
        EXPECT_TRUE(posted.empty());
    }
}

TEST_F(MonthlyStampTest, UnsoundTablesAreRefusedAndLeaveTheFileAlone) {
    // This is the sound table of three days that must outlast every refusal below.
    ASSERT_TRUE(model()->restoreFromValueMap(monthOf(3, "2030-01")));
    // Puts the day under test beside a sound day 1, in another month than the stored table, so a
    // table wrongly accepted would show in yearMonth.
    auto withDay = [](engine::Value day) {
        return table("2030-02", 900, {dayValue(1, "bean", 10), std::move(day)});
    };
    engine::ValueMap badYearMonth = monthOf(3, "2030-01");
    badYearMonth["entry"].asValueVector()[0].asValueMap()["yearMonth"] = engine::Value("2030-1");
    engine::ValueMap badMonthNumber = monthOf(3, "2030-01");
    // Has the right form, four digits, a dash and two digits, but names no month; the form alone
    // is not enough.
    badMonthNumber["entry"].asValueVector()[0].asValueMap()["yearMonth"] = engine::Value("2030-13");
    struct Case {
        const char* what;
        engine::ValueMap map;
    };
    const Case cases[] = {
        {"no entry", engine::ValueMap{}},
        {"empty entry", engine::ValueMap{{"entry", engine::Value(engine::ValueVector{})}}},
        {"yearMonth not YYYY-MM", badYearMonth},
        {"month 13", badMonthNumber},
        {"repeated day", withDay(dayValue(1, "gem", 1))},
        {"day 32", withDay(dayValue(32, "gem", 1))},
        {"day 0", withDay(dayValue(0, "gem", 1))},
        {"no beans", withDay(dayValue(2, "bean", 0))},
        {"too many gems", withDay(dayValue(2, "gem", 65536))},
        {"day of the wrong kind", withDay(engine::Value("day 2"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(model()->restoreFromValueMap(c.map));
        EXPECT_EQ(*model()->yearMonth, "2030-01");
        EXPECT_EQ(model()->getDailyStampNum(), 3);
        EXPECT_TRUE(model()->isLocalMonthlyStampJsonMatch("2030-01"));
    }
    // Day 31 and 65535 gems are accepted where 32 and 65536 were refused. It also shows that the
    // table from withDay() is otherwise sound, so the refusals were due to the added day.
    EXPECT_TRUE(model()->restoreFromValueMap(withDay(dayValue(31, "gem", 65535)))) << "the limits themselves";
    EXPECT_TRUE(model()->isLocalMonthlyStampJsonMatch("2030-02"));
}

TEST_F(MonthlyStampTest, NewTableKeepsTheLastCollectionDate) {
    ASSERT_TRUE(model()->restoreFromValueMap(monthOf(31, "2030-01")));
    setToday(2030, 1, 31);
    model()->obtainAndSaveMonthlyStampOnDay(31);
    setToday(2030, 2, 1);
    ASSERT_TRUE(model()->restoreFromValueMap(monthOf(28, "2030-02")));
    // The new table replaces month and days but not the date of the last collection, which stays
    // at 31 January. As today is 1 February, the new day 1 is still open.
    EXPECT_EQ(ToStringWithoutMS(*model()->lastGotStampTime), "2030-01-31T09:00:00");
    EXPECT_EQ(model()->getDailyStampNum(), 28);
    EXPECT_FALSE(model()->getDailyStamp(1)->got);
    EXPECT_FALSE(model()->isLastGotStampDateIsToday());
}

}  // namespace
