#pragma once
#include <memory>

#include "utils/QMtm.h"

// The monthly login calendar. For now only its trusted network date; the calendar itself (days,
// rewards, its save file) comes with the shop.
class MonthlyStamp {
public:
    static MonthlyStamp* Instance();
    virtual ~MonthlyStamp() = default;

    // The date of the last time-server reply (UTC); empty until one came. Only the network-time
    // service replaces it, with a new copy each time.
    std::shared_ptr<QMtm> today;

private:
    MonthlyStamp() = default;
};
