#pragma once
#include <string>
#include <string_view>

#include "engine/base/Value.h"

namespace engine::json {

// null → NONE, bools → BOOLEAN, int32 integers → INTEGER, other numbers → DOUBLE, strings, arrays,
// objects. Text that does not parse gives NONE and a log line.
Value toValue(std::string_view text);
// Compact JSON; an int-keyed map becomes an object with decimal keys, NONE becomes null.
std::string toText(const Value& value);

}  // namespace engine::json
