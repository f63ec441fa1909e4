/*
 * Builds a month's calendar from its text alone, with no stored state, so the same month gives the
 * same table. monthTable checks and splits the text first, since daysIn indexes an array by month
 * and needs 1 to 12.
 */
#include "javaside/MonthTables.h"

#include <cctype>

namespace javaside {

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

// One pet of each colour, a month each.
constexpr int kMonthPets[] = {900, 903, 906, 909, 912, 836};
constexpr int kBeans = 100;
constexpr int kGems = 2;

bool isLeap(int year) {
    // Century years count only when divisible by 400: 2000 is a leap year, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysIn(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

bool parseYearMonth(const std::string& text, int& year, int& month) {
    if (text.size() != 7 || text[4] != '-')
        return false;
    // Digits are checked up front, so std::stoi below cannot throw.
    for (size_t i = 0; i < text.size(); ++i) {
        if (i != 4 && !std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    year = std::stoi(text.substr(0, 4));
    month = std::stoi(text.substr(5, 2));
    return month >= 1 && month <= 12;
}

Value bonus(int day, const char* type, int value) {
    return Value(ValueMap{{"bonusvalue", Value(value)},
                          {"bonustype", Value(type)},
                          {"day", Value(day)},
                          {"got", Value("NO")},
                          {"gotby", Value("")}});
}

}  // namespace

engine::Value monthTable(const std::string& yearMonth) {
    int year = 0;
    int month = 0;
    if (!parseYearMonth(yearMonth, year, month))
        return Value();
    // As 12 is a multiple of 6 the year drops out and the pet repeats every half year: 2024-01
    // gives 24289 % 6 = 1, pet 903, and so does 2024-07.
    const int pet = kMonthPets[(year * 12 + month) % 6];
    const int last = daysIn(year, month);
    ValueVector days;
    for (int day = 1; day <= last; ++day) {
        // The last day is tested first: in a 28-day February day 28 is also a seventh day and gets
        // the pet, leaving gems on 7, 14 and 21.
        if (day == last)
            days.push_back(bonus(day, "pet", pet));
        else if (day % 7 == 0)
            days.push_back(bonus(day, "gem", kGems));
        else
            days.push_back(bonus(day, "bean", kBeans));
    }
    ValueMap entry{{"month", Value(month)},
                   {"yearMonth", Value(yearMonth)},
                   {"petID", Value(pet)},
                   {"bonus", Value(std::move(days))}};
    return Value(ValueMap{{"entry", Value(ValueVector{Value(std::move(entry))})}});
}

}  // namespace javaside
