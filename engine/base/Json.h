#pragma once
#include <string>
#include <string_view>

#include "engine/base/Value.h"

namespace engine::json {

// The deepest nesting of arrays and objects a reader takes (the layout loader's node limit too). Deeper
// text is refused as unreadable: it would exhaust the stack of a recursive parse or conversion.
constexpr int kMaxDepth = 64;

// The offset of the first "[" or "{" of the text's root value that opens a level deeper than
// `maxDepth`, or npos. Strings are skipped; text after the root is not looked at.
size_t findTooDeep(std::string_view text, int maxDepth = kMaxDepth);

// null → NONE, bools → BOOLEAN, int32 integers → INTEGER, other numbers → DOUBLE, strings, arrays,
// objects; numbers read with full precision. Text that does not parse or nests deeper than kMaxDepth
// gives NONE and a log line.
Value toValue(std::string_view text);
// Compact JSON; an int-keyed map becomes an object with decimal keys, NONE becomes null.
std::string toText(const Value& value);

}  // namespace engine::json
