/*
 * Prepares the shared player, pet box and calendar objects for a calendar test and builds month
 * tables for them. A table starts as single day values, which are wrapped into a month entry of
 * the kind the model restores from or a scripted reply carries. The remaining helpers change or
 * read the shared objects directly, so their effect lasts until the next reset.
 */
#pragma once
#include <memory>
#include <string>

#include "ShopFixture.h"
#include "data/PetBox.h"
#include "engine/base/Value.h"
#include "shop/MonthlyStamp.h"
#include "utils/QMtm.h"

// The shop's set-up with a fresh player, pet box and calendar read from the new writable folder.
class CalendarFixture : public ShopFixture {
protected:
    // The ShopFixture constructor has already run here, so the resets come after its part of the
    // set-up.
    CalendarFixture() {
        PlayerInfo::getInstance()->reset();
        PetBox::getInstance()->reset();
        model()->reset();
    }

    static MonthlyStamp* model() { return MonthlyStamp::Instance(); }

    // One day of a month table in the form the Java side sends.
    static engine::Value dayValue(int day, const std::string& type, int value, bool got = false,
                                  const std::string& gotBy = "") {
        // The collected flag travels as the text YES or NO, not as a boolean.
        return engine::Value(engine::ValueMap{{"bonusvalue", engine::Value(value)},
                                              {"bonustype", engine::Value(type)},
                                              {"day", engine::Value(day)},
                                              {"got", engine::Value(got ? "YES" : "NO")},
                                              {"gotby", engine::Value(gotBy)}});
    }
    static engine::ValueMap table(const std::string& yearMonth, int petId, engine::ValueVector days) {
        // The text must have the form "2030-01": the part from index 5, "01", becomes month 1.
        // Without digits there std::stoi throws.
        engine::ValueMap entry{{"month", engine::Value(std::stoi(yearMonth.substr(5)))},
                               {"yearMonth", engine::Value(yearMonth)},
                               {"petID", engine::Value(petId)},
                               {"bonus", engine::Value(std::move(days))}};
        return engine::ValueMap{
            {"entry", engine::Value(engine::ValueVector{engine::Value(std::move(entry))})}};
    }
    // n days: beans (10 × day) on ordinary days, gems (day / 7) on weekend days, the pet on day 28.
    static engine::ValueMap monthOf(int n, const std::string& yearMonth = "2030-01", int petId = 900) {
        engine::ValueVector days;
        for (int d = 1; d <= n; ++d) {
            // Day 28 is also a multiple of 7, so it has to be tested before the gem days. Day 10
            // gives 100 beans and day 21 gives 3 gems.
            if (d == 28)
                days.push_back(dayValue(d, "pet", petId));
            else if (d % 7 == 0)
                days.push_back(dayValue(d, "gem", d / 7));
            else
                days.push_back(dayValue(d, "bean", 10 * d));
        }
        return table(yearMonth, petId, std::move(days));
    }
    // Sets the date in the model directly, with no time request.
    static void setToday(int year, int month, int day) {
        auto today = std::make_shared<QMtm>();
        today->year = year;
        today->month = month;
        today->day = day;
        today->hour = 9;
        model()->today = today;
    }
    static void markGot(int day) {
        // A day the table lacks is skipped silently. Only the flag changes: gotby stays as it was
        // and nothing is saved here.
        if (std::shared_ptr<DailyStamp> stamp = model()->getDailyStamp(day))
            stamp->got = true;
    }
    static unsigned gems() { return PlayerInfo::getInstance()->getNumOfGems(); }
    static unsigned beans() { return PlayerInfo::getInstance()->getNumOfBeans(); }
};
