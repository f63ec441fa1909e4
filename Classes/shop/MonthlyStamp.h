#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/base/Value.h"
#include "utils/QMtm.h"

class PetMember;

// One day of the login calendar.
struct DailyStamp {
    enum BonusType { NONE = 0, PET = 1, BEAN = 2, GEM = 3 };
    enum GotByType { NOT_GOT = 0, RETENTION = 1, GEM_PAID = 2 };

    // Beans or gems, or the pet kind id of a pet day.
    int bonusvalue = 0;
    BonusType bonustype = NONE;
    int day = 0;
    bool got = false;
    GotByType gotby = NOT_GOT;

    // "pet", "bean", "gem"; anything else is NONE (written as "").
    static BonusType ToBonusType(const std::string& text);
    static std::string ToString(BonusType type);
    // "retention", "gem"; anything else (also "") is NOT_GOT.
    static GotByType ToGotByType(const std::string& text);
    static std::string ToString(GotByType type);
};

// The current month's login calendar: its table of daily rewards, which days are collected, and the
// trusted date the network-time service hands in. Weeks are fixed runs of seven days from the 1st;
// days 7, 14, 21 and 28 are the weekend (pet spot) days. Stored in "monthlystamp.json".
class MonthlyStamp {
public:
    static constexpr const char* kFile = "monthlystamp.json";
    static constexpr const char* kGetPetEvent = "MONTHLY_STAMP_GET_PET";
    static constexpr const char* kGetPetWeekendEvent = "MONTHLY_STAMP_GET_PET_WEEKEND";

    static MonthlyStamp* Instance();
    // Between runs only, while nothing holds the pointer: the next Instance() reads the file again.
    static void resetInstance();
    virtual ~MonthlyStamp() = default;

    // Back to the initial values (no trusted date) and the file read again, in this same object.
    void reset();

    static bool isWeekend(int d) { return d % 7 == 0; }
    static int getWeekByDay(int d) { return (d - 1) / 7 + 1; }
    static int getWeekStartDayByMDay(int d) { return 7 * getWeekByDay(d) - 6; }
    static int daysPassToNowInThisWeek(int d) { return d % 7; }

    std::shared_ptr<DailyStamp> getDailyStamp(int day) const;
    int getDailyStampNum() const;

    bool isLastGotStampDateIsToday() const;
    // Against the device clock: the world map's badge, which may have no trusted date yet.
    bool isLastGotStampDateIsDeviceToday() const;
    bool isAllBonusPetVaild() const;
    // d in 1..28 and each of the six days before its week's weekend collected.
    bool is1To6WeekDayGotBonus(int d) const;
    // Uncollected days of d's week.
    int gemNeedForWholeWeekBonus(int d) const;
    // Over every day of d's week, collected or not: 1 per pet day, else the sum of the values.
    int totalBonusCanGetForWholeWeek(DailyStamp::BonusType type, int d) const;
    // The same over the days a purchase of d would credit (d's uncollected week days for a weekend
    // day, else d itself when uncollected).
    int bonusStillToGetByBuying(DailyStamp::BonusType type, int d) const;
    // The gems buying day d deducts: 1 for an ordinary day; for a weekend day its week's uncollected
    // days, today's own day not counted.
    int gemPriceForStampOnDay(int d) const;

    // False (nothing changed) for a day without a record, a collected day, or when a day was already
    // collected on the trusted date: one free collection per day, whatever the tables say.
    bool obtainAndSaveMonthlyStampOnDay(int d);
    void buyStampOnDay(int d);
    // False (nothing changed) for a day without a record, a collected day, or when the gems the
    // player has plus those the purchase credits do not cover its price.
    bool buyAndSaveMonthlyStampOnDay(int d);
    void UIReflect(int d);

    bool saveJson() const;
    void loadJson();
    bool isLocalMonthlyStampJsonMatch(const std::string& ym) const;
    // The month table as engine values, {"entry": [{"month", "yearMonth", "petID", "bonus"}]}. False
    // (nothing changed) when it is not a sound table: see isValidMonthTable.
    bool restoreFromValueMap(const engine::ValueMap& map);
    // "entry"[0] present, "yearMonth" of the form "YYYY-MM", days 1..31 and unique, bean and gem
    // values 1..65535.
    static bool isValidMonthTable(const engine::ValueMap& map);
    // The table's "yearMonth"; "" when it has none.
    static std::string yearMonthOf(const engine::ValueMap& map);

    int month = -1;
    std::shared_ptr<std::string> yearMonth;
    int petID = -1;
    std::shared_ptr<QMtm> lastGotStampTime;
    // The date of the last time-server reply (UTC); empty until one came. Only the network-time
    // service replaces it, with a new copy each time.
    std::shared_ptr<QMtm> today;
    std::shared_ptr<std::map<int, std::shared_ptr<DailyStamp>>> days;
    // The pet most recently awarded, until UIReflect hands it on.
    std::shared_ptr<PetMember> pendingPet;

private:
    MonthlyStamp();
    void setInitialValues();
    // The analytics parameters of both award paths.
    engine::ValueMap trackingParams() const;
    // Credits one day's reward (a pet goes to the box and to pendingPet).
    void credit(const DailyStamp& stamp);
};
