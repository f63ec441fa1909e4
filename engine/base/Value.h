#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;
using ValueMapIntKey = std::map<int, Value>;

// Tagged variant used by the bridge, plists and the game's engine-value records. Converters never
// throw; a kind they cannot convert gives the neutral value.
class Value {
public:
    enum class Type { NONE, BYTE, INTEGER, FLOAT, DOUBLE, BOOLEAN, STRING, VECTOR, MAP, INT_KEY_MAP };

    static const Value Null;

    Value();
    explicit Value(uint8_t v);
    explicit Value(int v);
    explicit Value(unsigned v);  // stored as INTEGER, clamped to the int32 range
    explicit Value(float v);
    explicit Value(double v);
    explicit Value(bool v);
    explicit Value(const char* v);
    explicit Value(const std::string& v);
    explicit Value(std::string&& v);
    explicit Value(const ValueVector& v);
    explicit Value(ValueVector&& v);
    explicit Value(const ValueMap& v);
    explicit Value(ValueMap&& v);
    explicit Value(const ValueMapIntKey& v);
    explicit Value(ValueMapIntKey&& v);
    Value(const Value& o);
    Value(Value&& o) noexcept;
    ~Value();
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept;

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::NONE; }

    uint8_t asByte() const;
    int asInt() const;
    unsigned asUnsignedInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;

    // Const: the held container, else a static empty one.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    const ValueMapIntKey& asIntKeyMap() const;
    // Mutable: a NONE value becomes an empty container of that kind first; any other kind gives a
    // scratch container that is not part of this value.
    ValueVector& asValueVector();
    ValueMap& asValueMap();
    ValueMapIntKey& asIntKeyMap();

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }
    // Text for test failures and logs.
    std::string getDescription() const;

private:
    void clear();
    void copyFrom(const Value& o);

    Type type_ = Type::NONE;
    union {
        uint8_t byteVal;
        int intVal;
        float floatVal;
        double doubleVal;
        bool boolVal;
        std::string* strVal;
        ValueVector* vecVal;
        ValueMap* mapVal;
        ValueMapIntKey* intMapVal;
    } field_{};
};

// Read without inserting: a reference to a static NONE when the key is missing.
const Value& lookup(const ValueMap& map, const std::string& key);

// Shortest decimal text that reads back as the same value.
std::string shortestText(double v);
std::string shortestText(float v);

}  // namespace engine
