#include "shop/MonthlyStamp.h"

#include <new>

MonthlyStamp* MonthlyStamp::Instance() {
    static MonthlyStamp* instance = new (std::nothrow) MonthlyStamp();
    return instance;
}
