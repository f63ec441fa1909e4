#pragma once
#include <string>

#include "engine/base/Value.h"

// The backend's login-calendar tables: one per month, every day of it a bonus (beans, gems on each
// seventh day, the month's pet on its last day), none collected.
namespace javaside {

// The "StampsDesc" of a "YYYY-MM" month; NONE for text of another form.
engine::Value monthTable(const std::string& yearMonth);

}  // namespace javaside
