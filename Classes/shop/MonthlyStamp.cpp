/*
 * Keeps one month's table of daily rewards, each day giving beans, gems or a pet, together with a
 * record of which days were collected or bought. The table comes from the save file through
 * loadJson() or from an engine value map through restoreFromValueMap(), and both fill the days map
 * that the price and week queries read. Collecting and buying share one path: check, credit the
 * reward in memory through credit(), mark the day, write the reward's file before the month's
 * file, then announce a pet through UIReflect(). The free collection is limited to one a date by
 * comparing lastGotStampTime with today, so today has to be set before collecting for that limit
 * to hold.
 */
#include "shop/MonthlyStamp.h"

#include <rapidjson/document.h>

#include <cstdio>
#include <new>
#include <set>

#include "PlayerInfo.h"
#include "data/PetBox.h"
#include "data/PetMaster.h"
#include "data/PetMember.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "utils/GFFileUtils.h"
#include "utils/TrackingManager.h"

namespace {

// The largest amount that fits the uint16_t credit() casts to; 65536 would wrap round to 0.
constexpr int kMaxBonus = 65535;

// "Action Monthly Stamp <verb> Day <d> Stamp<suffix>".
std::string dayEvent(const char* verb, int d, const char* suffix) {
    // The suffix brings its own leading space: ("Got", 3, " Bean") gives "Action Monthly Stamp Got
    // Day 3 Stamp Bean", and an empty suffix ends the name at "Stamp".
    return std::string("Action Monthly Stamp ") + verb + " Day " + std::to_string(d) + " Stamp" + suffix;
}

// An empty result marks a day without a reward type; callers test its first character to skip the
// events that name a type.
const char* typeSuffix(DailyStamp::BonusType type) {
    switch (type) {
        case DailyStamp::BEAN:
            return "Bean";
        case DailyStamp::GEM:
            return "Gem";
        case DailyStamp::PET:
            return "Pet";
        default:
            return "";
    }
}

// A missing key and a value of another type both give the fallback. A number written as 3.0 is
// parsed as a double, so it falls back too.
int intMember(const rapidjson::Value& object, const char* key, int fallback) {
    const auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : fallback;
}

// The empty text given for a missing or non-text member turns into NONE or NOT_GOT in the
// DailyStamp parsers.
std::string stringMember(const rapidjson::Value& object, const char* key) {
    const auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
}

// A whole number among engine values (the bridge may carry it as a double).
bool wholeNumber(const engine::Value& value, int* out) {
    switch (value.getType()) {
        case engine::Value::Type::INTEGER:
        case engine::Value::Type::BYTE:
            *out = value.asInt();
            return true;
        case engine::Value::Type::FLOAT:
        case engine::Value::Type::DOUBLE: {
            const double d = value.asDouble();
            // The range is tested before the cast, because converting a double outside int is
            // undefined. The round trip then refuses fractions: 3.0 comes back as 3.0 and passes,
            // while 3.5 comes back as 3.0 and fails.
            if (d < -2147483648.0 || d > 2147483647.0 || d != static_cast<double>(static_cast<int>(d)))
                return false;
            *out = static_cast<int>(d);
            return true;
        }
        default:
            // The output is left untouched on failure, so a caller that presets it keeps its own
            // default.
            return false;
    }
}

bool isYearMonthText(const std::string& text) {
    // The length is tested first, which keeps text[4] and the digit positions below within bounds.
    if (text.size() != 7 || text[4] != '-')
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i != 4 && (text[i] < '0' || text[i] > '9'))
            return false;
    }
    // Positions 5 and 6 are known to be digits by now: "2024-07" gives 0 * 10 + 7 = 7 and passes,
    // "2024-13" gives 13 and fails.
    const int month = (text[5] - '0') * 10 + (text[6] - '0');
    return month >= 1 && month <= 12;
}

// Finds the month record, the first element of the "entry" list, or null when the list is absent,
// empty or doesn't start with a map. The caller gets a pointer and not a copy, so the map must
// outlive its use.
const engine::ValueMap* firstEntry(const engine::ValueMap& map) {
    const engine::Value& entry = engine::lookup(map, "entry");
    if (entry.getType() != engine::Value::Type::VECTOR || entry.asValueVector().empty())
        return nullptr;
    const engine::Value& first = entry.asValueVector().front();
    return first.getType() == engine::Value::Type::MAP ? &first.asValueMap() : nullptr;
}

// The time of day is ignored, so two moments on the same calendar day count as equal.
bool sameDate(const QMtm& a, const QMtm& b) {
    return a.day == b.day && a.month == b.month && a.year == b.year;
}

}  // namespace

// ---------------------------------------------------------------- DailyStamp

DailyStamp::BonusType DailyStamp::ToBonusType(const std::string& text) {
    // The match is exact and case-sensitive; other text becomes NONE. ToString() below writes the
    // same words, and the two must stay in step or saved days would lose their type on loading.
    if (text == "pet")
        return PET;
    if (text == "bean")
        return BEAN;
    if (text == "gem")
        return GEM;
    return NONE;
}

std::string DailyStamp::ToString(BonusType type) {
    switch (type) {
        case PET:
            return "pet";
        case BEAN:
            return "bean";
        case GEM:
            return "gem";
        default:
            return "";
    }
}

DailyStamp::GotByType DailyStamp::ToGotByType(const std::string& text) {
    if (text == "retention")
        return RETENTION;
    // In this field "gem" says how the day was obtained, not what it gives; the reward type uses
    // the same word separately.
    if (text == "gem")
        return GEM_PAID;
    return NOT_GOT;
}

std::string DailyStamp::ToString(GotByType type) {
    switch (type) {
        case RETENTION:
            return "retention";
        case GEM_PAID:
            return "gem";
        default:
            return "";
    }
}

// ---------------------------------------------------------------- MonthlyStamp

namespace {
MonthlyStamp* gInstance = nullptr;
}  // namespace

MonthlyStamp* MonthlyStamp::Instance() {
    // Never destroyed while the game runs: reset() renews it in place, so every holder of the pointer
    // stays valid.
    if (gInstance == nullptr)
        gInstance = new (std::nothrow) MonthlyStamp();
    // The first call also reads the save file, through the constructor. If the allocation fails
    // the result is null, and the next call tries again.
    return gInstance;
}

// Unlike reset(), this invalidates every pointer handed out by Instance(). The next Instance()
// call builds a new object from the save file.
void MonthlyStamp::resetInstance() {
    delete gInstance;
    gInstance = nullptr;
}

MonthlyStamp::MonthlyStamp() {
    // The defaults come first because loadJson() returns early when the file holds no month and
    // then leaves the fields as they are.
    setInitialValues();
    loadJson();
}

// yearMonth, lastGotStampTime and days get fresh objects, never null, because the other methods
// dereference them unchecked. today becomes null and loadJson() doesn't fill it, so it has to be
// set again after a reset.
void MonthlyStamp::setInitialValues() {
    month = -1;
    yearMonth = std::make_shared<std::string>();
    petID = -1;
    lastGotStampTime = std::make_shared<QMtm>();
    today.reset();
    days = std::make_shared<std::map<int, std::shared_ptr<DailyStamp>>>();
    pendingPet.reset();
}

void MonthlyStamp::reset() {
    setInitialValues();
    loadJson();
}

std::shared_ptr<DailyStamp> MonthlyStamp::getDailyStamp(int day) const {
    // find() is used so that asking for an unknown day adds no empty entry, which the loops over
    // days would dereference. The returned pointer shares the stored stamp, so changes made
    // through it change the table.
    const auto it = days->find(day);
    return it != days->end() ? it->second : std::shared_ptr<DailyStamp>();
}

int MonthlyStamp::getDailyStampNum() const {
    return static_cast<int>(days->size());
}

// Without a known today the answer is false, which means the date check in
// obtainAndSaveMonthlyStampOnDay() doesn't refuse the collection.
bool MonthlyStamp::isLastGotStampDateIsToday() const {
    if (!today)
        return false;
    return sameDate(*lastGotStampTime, *today);
}

// Uses the device's clock in place of today, so it can answer even while today is null.
bool MonthlyStamp::isLastGotStampDateIsDeviceToday() const {
    return sameDate(*lastGotStampTime, getDeviceQMtm());
}

// For pet days bonusvalue is a pet kind, not an amount. One unknown kind makes the whole table
// fail; a table without pet days passes.
bool MonthlyStamp::isAllBonusPetVaild() const {
    for (const auto& [day, stamp] : *days) {
        if (stamp->bonustype == DailyStamp::PET && !PetMaster::Instance()->isKnownKind(stamp->bonusvalue))
            return false;
    }
    return true;
}

// Tells whether the first six days of d's week are all collected. For a week starting on day 8 it
// checks days 8 to 13 and ignores day 14. A day absent from the table counts as not collected, and
// days after the 28th are refused outright.
bool MonthlyStamp::is1To6WeekDayGotBonus(int d) const {
    if (d < 1 || d > 28)
        return false;
    const int start = getWeekStartDayByMDay(d);
    for (int i = start; i <= start + 5; ++i) {
        const std::shared_ptr<DailyStamp> stamp = getDailyStamp(i);
        if (!stamp || !stamp->got)
            return false;
    }
    return true;
}

// One gem for each uncollected day of the week. With days 8 to 14 in the table and 8 and 9
// collected, the result is 5; days absent from the table add nothing.
int MonthlyStamp::gemNeedForWholeWeekBonus(int d) const {
    const int start = getWeekStartDayByMDay(d);
    int need = 0;
    for (int i = start; i <= start + 6; ++i) {
        const std::shared_ptr<DailyStamp> stamp = getDailyStamp(i);
        need += stamp && !stamp->got ? 1 : 0;
    }
    return need;
}

int MonthlyStamp::totalBonusCanGetForWholeWeek(DailyStamp::BonusType type, int d) const {
    const int start = getWeekStartDayByMDay(d);
    int total = 0;
    for (int i = start; i <= start + 6; ++i) {
        const std::shared_ptr<DailyStamp> stamp = getDailyStamp(i);
        // Collected days count as well. A pet adds 1, since its bonusvalue is a kind and summing
        // kinds would mean nothing.
        if (stamp && stamp->bonustype == type)
            total += type == DailyStamp::PET ? 1 : stamp->bonusvalue;
    }
    return total;
}

// Covers the same days that buyAndSaveMonthlyStampOnDay() will credit: the uncollected ones of the
// whole week for a weekend day, otherwise d alone. The two ranges have to stay the same, because
// the purchase relies on this sum to decide whether the player can pay.
int MonthlyStamp::bonusStillToGetByBuying(DailyStamp::BonusType type, int d) const {
    const bool weekend = isWeekend(d);
    const int start = weekend ? getWeekStartDayByMDay(d) : d;
    const int end = weekend ? start + 6 : d;
    int total = 0;
    for (int i = start; i <= end; ++i) {
        const std::shared_ptr<DailyStamp> stamp = getDailyStamp(i);
        if (stamp && !stamp->got && stamp->bonustype == type)
            total += type == DailyStamp::PET ? 1 : stamp->bonusvalue;
    }
    return total;
}

// A weekday costs 1 gem. A weekend day costs one gem per uncollected day of its week, less one
// when d is today: with three days open and d being today, the price is 2. If today's is the only
// open day, the price is 0.
int MonthlyStamp::gemPriceForStampOnDay(int d) const {
    if (!isWeekend(d))
        return 1;
    const bool isToday = today && today->day == d;
    return gemNeedForWholeWeekBonus(d) - (isToday ? 1 : 0);
}

engine::ValueMap MonthlyStamp::trackingParams() const {
    return engine::ValueMap{{"Params", engine::Value(*yearMonth)}};
}

// Changes the player or the pet box in memory only; saving and marking the day are left to the
// callers.
void MonthlyStamp::credit(const DailyStamp& stamp) {
    PlayerInfo* player = PlayerInfo::getInstance();
    switch (stamp.bonustype) {
        case DailyStamp::BEAN:
        case DailyStamp::GEM:
            // Checked here again because loadJson() accepts any integer, and the casts below would
            // silently wrap an amount outside 0 to 65535.
            if (stamp.bonusvalue < 0 || stamp.bonusvalue > kMaxBonus) {
                engine::log("MonthlyStamp::credit() WARN: day %d has the amount %d; nothing credited",
                            stamp.day, stamp.bonusvalue);
                return;
            }
            if (stamp.bonustype == DailyStamp::BEAN)
                player->addBeans(static_cast<uint16_t>(stamp.bonusvalue));
            else
                player->addGem(static_cast<uint16_t>(stamp.bonusvalue));
            return;
        case DailyStamp::PET: {
            if (!PetMaster::Instance()->isKnownKind(stamp.bonusvalue)) {
                engine::log("MonthlyStamp::credit() WARN: day %d names no pet kind (%d); nothing credited",
                            stamp.day, stamp.bonusvalue);
                return;
            }
            // Kept in pendingPet so that UIReflect() can pass the pet on after saving; a later pet
            // credited in the same purchase takes its place.
            pendingPet = PetMaster::Instance()->getPetPtrById(static_cast<unsigned short>(stamp.bonusvalue));
            PetBox::getInstance()->addToPetBox(*pendingPet);
            return;
        }
        default:
            return;
    }
}

// The free collection of a day. The checks all come before the first change, so a refusal leaves
// rewards, marks and files untouched.
bool MonthlyStamp::obtainAndSaveMonthlyStampOnDay(int d) {
    const std::shared_ptr<DailyStamp> stamp = getDailyStamp(d);
    if (!stamp) {
        engine::log("MonthlyStamp::obtainAndSaveMonthlyStampOnDay() WARN: no day %d", d);
        return false;
    }
    if (stamp->got) {
        // A second collection would credit the reward twice.
        engine::log("MonthlyStamp::obtainAndSaveMonthlyStampOnDay() WARN: day %d is collected already", d);
        return false;
    }
    if (isLastGotStampDateIsToday()) {
        // A table downloaded again the same day knows nothing of today's collection; the date does.
        engine::log(
            "MonthlyStamp::obtainAndSaveMonthlyStampOnDay() WARN: today was collected already (day %d)", d);
        return false;
    }
    const char* suffix = typeSuffix(stamp->bonustype);
    // A day without a reward type logs no event but is still marked and saved below. A bean day 5
    // logs three names, ending in "Got Day 5 Stamp", "Got Day 5 Stamp Bean" and "Got Today Bean".
    if (*suffix != '\0') {
        const engine::ValueMap params = trackingParams();
        TrackingManager::logEvent(dayEvent("Got", d, ""), params);
        TrackingManager::logEvent(dayEvent("Got", d, (std::string(" ") + suffix).c_str()), params);
        TrackingManager::logEvent(std::string("Action Monthly Stamp Got Today ") + suffix, params);
    }
    credit(*stamp);
    stamp->got = true;
    stamp->gotby = DailyStamp::RETENTION;
    // lastGotStampTime then shares today's object, so isLastGotStampDateIsToday() is true from
    // here on and blocks a second collection until today points to another date.
    if (today)
        lastGotStampTime = today;
    else
        engine::log("MonthlyStamp::obtainAndSaveMonthlyStampOnDay() WARN: no trusted date; last date kept");

    // The reward before the day's mark: a crash between the two files leaves the day to collect
    // again, never marked without its reward.
    if (stamp->bonustype == DailyStamp::PET)
        PetBox::getInstance()->savePetBox();
    else
        PlayerInfo::getInstance()->savePlayerInfo();
    saveJson();
    // Comes after the saves, because the event hands control to listeners.
    UIReflect(d);
    return true;
}

// Only tracks and credits. It doesn't look at got, charge gems, mark the day or save, so calling
// it twice credits twice; buyAndSaveMonthlyStampOnDay() does those steps around it.
void MonthlyStamp::buyStampOnDay(int d) {
    const std::shared_ptr<DailyStamp> stamp = getDailyStamp(d);
    if (!stamp)
        return;
    const char* suffix = typeSuffix(stamp->bonustype);
    const engine::ValueMap params = trackingParams();
    TrackingManager::logEvent(dayEvent("Buy", d, ""), params);
    if (*suffix != '\0')
        TrackingManager::logEvent(dayEvent("Buy", d, (std::string(" ") + suffix).c_str()), params);
    credit(*stamp);
}

// Buys d alone or, for a weekend day, every uncollected day of its week. It leaves
// lastGotStampTime alone, so a purchase doesn't use up the day's free collection.
bool MonthlyStamp::buyAndSaveMonthlyStampOnDay(int d) {
    const std::shared_ptr<DailyStamp> stamp = getDailyStamp(d);
    if (!stamp || stamp->got) {
        engine::log("MonthlyStamp::buyAndSaveMonthlyStampOnDay() WARN: day %d cannot be bought", d);
        return false;
    }
    PlayerInfo* player = PlayerInfo::getInstance();
    // Checked before anything is credited: a refused deduction afterwards would hand the rewards
    // out for free. The gems the purchase itself credits count, so a gem day can pay for itself.
    const int price = gemPriceForStampOnDay(d);
    // Price and funds are both worked out before any day is marked, since marking removes a day
    // from both counts. A player with 0 gems buying a weekday worth 3 has funds of 0 + 3 against a
    // price of 1, and ends with 2. The 64-bit sum keeps a large gem count from overflowing.
    const int64_t funds =
        static_cast<int64_t>(player->getNumOfGems()) + bonusStillToGetByBuying(DailyStamp::GEM, d);
    if (funds < price) {
        engine::log("MonthlyStamp::buyAndSaveMonthlyStampOnDay() WARN: %d gems needed for day %d", price, d);
        return false;
    }

    if (isWeekend(d)) {
        const int start = getWeekStartDayByMDay(d);
        for (int i = start; i <= start + 6; ++i) {
            const std::shared_ptr<DailyStamp> day = getDailyStamp(i);
            // Days already collected are passed over, which matches the price: they were not
            // counted there and must not be credited twice.
            if (!day || day->got)
                continue;
            buyStampOnDay(i);
            day->got = true;
            day->gotby = DailyStamp::GEM_PAID;
        }
    } else {
        buyStampOnDay(d);
        stamp->got = true;
        stamp->gotby = DailyStamp::GEM_PAID;
    }
    // Charged after crediting, because the gems just received may be needed to pay. A price of 0
    // skips the deduction.
    if (price > 0 && !player->deductGems(static_cast<uint32_t>(price)))
        engine::log("MonthlyStamp::buyAndSaveMonthlyStampOnDay() Error: %d gems refused for day %d", price,
                    d);

    // The pets first, then the player record (the beans and gems of the rewards with the price), then
    // the days' marks: no crash leaves the player with the charge alone, nor a day marked without its
    // rewards.
    if (PetBox::getInstance()->savePetBox()) {
        player->savePlayerInfo();
        saveJson();
    } else {
        // Neither of the other two files is written in this case, so the charge and the day marks
        // don't reach the disk without the pets.
        engine::log("MonthlyStamp::buyAndSaveMonthlyStampOnDay() Error: day %d not saved; nor is its price",
                    d);
    }
    UIReflect(d);
    return true;
}

// Only the type of day d decides whether an event goes out, and the weekend has its own event
// name.
void MonthlyStamp::UIReflect(int d) {
    const std::shared_ptr<DailyStamp> stamp = getDailyStamp(d);
    if (stamp && stamp->bonustype == DailyStamp::PET && pendingPet) {
        // Listeners receive the address of the pendingPet member itself, which is emptied right
        // after the dispatch; one that needs the pet later must take its own copy.
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
            isWeekend(d) ? kGetPetWeekendEvent : kGetPetEvent, &pendingPet);
    }
    // Emptied even when no event was sent, so that a pet from this call can't be announced by a
    // later one.
    pendingPet.reset();
}

// ---------------------------------------------------------------- the file

bool MonthlyStamp::saveJson() const {
    // Writes one record with the month's fields and a "bonus" array in ascending day order. The
    // key names are the ones loadJson() reads and must change together with it; today is not
    // stored.
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    rapidjson::Value record(rapidjson::kObjectType);
    record.AddMember("month", month, a);
    record.AddMember("yearMonth", GFFileUtils::getJsonStringValue(*yearMonth, a), a);
    record.AddMember("petID", petID, a);
    record.AddMember("lastGotStampTime",
                     GFFileUtils::getJsonStringValue(ToStringWithoutMS(*lastGotStampTime), a), a);
    rapidjson::Value bonus(rapidjson::kArrayType);
    for (const auto& [day, stamp] : *days) {
        rapidjson::Value one(rapidjson::kObjectType);
        one.AddMember("bonusvalue", stamp->bonusvalue, a);
        one.AddMember("bonustype", GFFileUtils::getJsonStringValue(DailyStamp::ToString(stamp->bonustype), a),
                      a);
        one.AddMember("day", stamp->day, a);
        // StringRef keeps a pointer without copying, which works here because both literals live
        // as long as the program.
        one.AddMember("got", rapidjson::StringRef(stamp->got ? "YES" : "NO"), a);
        one.AddMember("gotby", GFFileUtils::getJsonStringValue(DailyStamp::ToString(stamp->gotby), a), a);
        bonus.PushBack(one, a);
    }
    // AddMember moves the array and leaves bonus null, so it has to be filled completely before
    // this line.
    record.AddMember("bonus", bonus, a);
    GFFileUtils::setSingleRecord(doc, record);
    if (!GFFileUtils::getInstance()->writeJsonToFile(kFile, doc, true)) {
        engine::log("MonthlyStamp::saveJson() Error: %s not written", kFile);
        return false;
    }
    return true;
}

void MonthlyStamp::loadJson() {
    const rapidjson::Document doc = GFFileUtils::getInstance()->loadSaveFile(kFile);
    const rapidjson::Value* first = GFFileUtils::firstRecord(doc);
    // Returns with the fields unchanged, which is why the callers set the defaults first.
    if (first == nullptr) {
        engine::log("MonthlyStamp::loadJson() WARN: %s holds no month", kFile);
        return;
    }
    const rapidjson::Value& record = *first;
    month = intMember(record, "month", -1);
    yearMonth = std::make_shared<std::string>(stringMember(record, "yearMonth"));
    petID = intMember(record, "petID", -1);
    const auto last = record.FindMember("lastGotStampTime");
    // A missing or non-text date becomes a default QMtm.
    lastGotStampTime = std::make_shared<QMtm>(last != record.MemberEnd() && last->value.IsString()
                                                  ? ToQMtm(std::string(last->value.GetString()))
                                                  : QMtm());
    days = std::make_shared<std::map<int, std::shared_ptr<DailyStamp>>>();
    const auto bonus = record.FindMember("bonus");
    // The month fields are already loaded at this point; without a list the table is simply empty.
    if (bonus == record.MemberEnd() || !bonus->value.IsArray())
        return;
    for (const rapidjson::Value& one : bonus->value.GetArray()) {
        if (!one.IsObject())
            continue;
        auto stamp = std::make_shared<DailyStamp>();
        stamp->bonusvalue = intMember(one, "bonusvalue", 0);
        stamp->bonustype = DailyStamp::ToBonusType(stringMember(one, "bonustype"));
        stamp->day = intMember(one, "day", 0);
        // Only the exact text "YES" marks a day as collected; a missing member counts as not
        // collected.
        stamp->got = stringMember(one, "got") == "YES";
        stamp->gotby = DailyStamp::ToGotByType(stringMember(one, "gotby"));
        days->emplace(stamp->day, stamp);  // a repeated day keeps its first record
    }
}

// Looks at the file on disk, not at the loaded month, and changes nothing in the object. A missing
// file, or one without a record, doesn't match.
bool MonthlyStamp::isLocalMonthlyStampJsonMatch(const std::string& ym) const {
    GFFileUtils* files = GFFileUtils::getInstance();
    if (!engine::FileUtils::getInstance()->isFileExist(files->getFSPath() + kFile))
        return false;
    const rapidjson::Document doc = files->loadSaveFile(kFile);
    const rapidjson::Value* record = GFFileUtils::firstRecord(doc);
    return record != nullptr && stringMember(*record, "yearMonth") == ym;
}

// Accepts or refuses the table as a whole, so that restoreFromValueMap() can read it without
// checking again. An empty "bonus" list is accepted.
bool MonthlyStamp::isValidMonthTable(const engine::ValueMap& map) {
    const engine::ValueMap* record = firstEntry(map);
    if (record == nullptr)
        return false;
    const engine::Value& ym = engine::lookup(*record, "yearMonth");
    if (ym.getType() != engine::Value::Type::STRING || !isYearMonthText(ym.asString()))
        return false;
    const engine::Value& bonus = engine::lookup(*record, "bonus");
    if (bonus.getType() != engine::Value::Type::VECTOR)
        return false;
    std::set<int> seen;
    for (const engine::Value& one : bonus.asValueVector()) {
        if (one.getType() != engine::Value::Type::MAP)
            return false;
        const engine::ValueMap& day = one.asValueMap();
        int number = 0;
        // wholeNumber() has to run first because it fills number. The insert fails for a day seen
        // before, so two records for day 5 refuse the table.
        if (!wholeNumber(engine::lookup(day, "day"), &number) || number < 1 || number > 31 ||
            !seen.insert(number).second)
            return false;
        const DailyStamp::BonusType type =
            DailyStamp::ToBonusType(engine::lookup(day, "bonustype").asString());
        int value = 0;
        if (!wholeNumber(engine::lookup(day, "bonusvalue"), &value))
            return false;
        // Amounts run from 1 to 65535, the top being what credit() can pass on. Pet days only need
        // a whole number here, their kinds being the concern of isAllBonusPetVaild(), and an
        // unknown type passes as NONE.
        if ((type == DailyStamp::BEAN || type == DailyStamp::GEM) && (value < 1 || value > kMaxBonus))
            return false;
    }
    return true;
}

// Checks only that the value is text, not that it has the year-month form; an empty result means
// there was none to read.
std::string MonthlyStamp::yearMonthOf(const engine::ValueMap& map) {
    const engine::ValueMap* record = firstEntry(map);
    if (record == nullptr)
        return "";
    const engine::Value& ym = engine::lookup(*record, "yearMonth");
    return ym.getType() == engine::Value::Type::STRING ? ym.asString() : "";
}

bool MonthlyStamp::restoreFromValueMap(const engine::ValueMap& map) {
    // Checked before the first assignment, so a refused table leaves the current month complete.
    // It also guarantees that firstEntry() below isn't null.
    if (!isValidMonthTable(map)) {
        engine::logLine("MonthlyStamp::restoreFromValueMap() WARN: not a month table; nothing changed");
        return false;
    }
    const engine::ValueMap& record = *firstEntry(map);
    int number = -1;
    // month and petID are not part of the validation, so each falls back to -1 when it isn't a
    // whole number.
    month = wholeNumber(engine::lookup(record, "month"), &number) ? number : -1;
    yearMonth = std::make_shared<std::string>(engine::lookup(record, "yearMonth").asString());
    number = -1;
    petID = wholeNumber(engine::lookup(record, "petID"), &number) ? number : -1;
    // An existing date is kept on purpose of the daily limit: a new table may show today's day as
    // uncollected, and this date is then what stops a second collection.
    if (!lastGotStampTime)
        lastGotStampTime = std::make_shared<QMtm>();
    days = std::make_shared<std::map<int, std::shared_ptr<DailyStamp>>>();
    for (const engine::Value& one : engine::lookup(record, "bonus").asValueVector()) {
        const engine::ValueMap& day = one.asValueMap();
        auto stamp = std::make_shared<DailyStamp>();
        // The result can be ignored because validation already proved that bonusvalue and day are
        // whole numbers.
        wholeNumber(engine::lookup(day, "bonusvalue"), &stamp->bonusvalue);
        stamp->bonustype = DailyStamp::ToBonusType(engine::lookup(day, "bonustype").asString());
        wholeNumber(engine::lookup(day, "day"), &stamp->day);
        stamp->got = engine::lookup(day, "got").asString() == "YES";
        stamp->gotby = DailyStamp::ToGotByType(engine::lookup(day, "gotby").asString());
        days->emplace(stamp->day, stamp);
    }
    // False here means the file was not written, while the new table is already in memory; the
    // false above means nothing changed.
    return saveJson();
}
