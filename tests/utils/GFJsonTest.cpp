/*
 * Checks the conversions between rapidjson trees and engine values. value2jsonValue writes JSON,
 * while convertJson2Value and jsonValue2value both read it, and they differ on whole numbers and
 * repeated keys, so one cannot replace the other. Each test pins both readers' results on the same
 * tree; written JSON is flattened by compact() and compared as text.
 */
#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

#include "engine/base/Json.h"
#include "testing/LogCapture.h"
#include "utils/GFJson.h"

using engine::Value;

namespace {

std::string compact(const rapidjson::Value& v) {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    v.Accept(w);
    return std::string(buf.GetString(), buf.GetSize());
}

}  // namespace

TEST(GFJsonTest, IntegersSurviveOnlyTheFirstMapping) {
    rapidjson::Document doc;
    const Value lives(engine::ValueMap{{"Lives", Value(7)}});
    // The tree takes its memory from doc's allocator, so doc has to outlive json.
    rapidjson::Value json = GFJson::value2jsonValue(lives, doc.GetAllocator());
    EXPECT_EQ(compact(json), "{\"Lives\":7}");

    const Value first = GFJson::convertJson2Value(json);
    EXPECT_EQ(engine::lookup(first.asValueMap(), "Lives"), Value(7));
    const Value second = GFJson::jsonValue2value(json);
    EXPECT_EQ(engine::lookup(second.asValueMap(), "Lives"), Value(7.0));
}

TEST(GFJsonTest, TheTwoMappingsOfEveryJsonKind) {
    rapidjson::Document doc;
    // 3000000000 is above the signed 32-bit maximum of 2147483647, so even the reader that keeps
    // integers yields a double for it. The repeated "a" separates the two: the first keeps 1, the
    // second ends with 2.0.
    doc.Parse(R"({"a":1,"a":2,"big":3000000000,"r":1.5,"t":true,"f":false,"n":null,"s":"x","v":[1,"y"]})");
    ASSERT_FALSE(doc.HasParseError());

    const engine::ValueMap first = GFJson::convertJson2Map(doc);
    const engine::ValueMap expectFirst{
        {"a", Value(1)},     {"big", Value(3000000000.0)},
        {"r", Value(1.5)},   {"t", Value(true)},
        {"f", Value(false)}, {"n", Value()},
        {"s", Value("x")},   {"v", Value(engine::ValueVector{Value(1), Value("y")})}};
    EXPECT_EQ(Value(first), Value(expectFirst)) << Value(first).getDescription();

    const Value second = GFJson::jsonValue2value(doc);
    const engine::ValueMap expectSecond{
        {"a", Value(2.0)},   {"big", Value(3000000000.0)},
        {"r", Value(1.5)},   {"t", Value(true)},
        {"f", Value(false)}, {"n", Value()},
        {"s", Value("x")},   {"v", Value(engine::ValueVector{Value(1.0), Value("y")})}};
    EXPECT_EQ(second, Value(expectSecond)) << second.getDescription();
}

TEST(GFJsonTest, EngineValuesToJson) {
    rapidjson::Document doc;
    const Value v(engine::ValueMap{
        {"b", Value(true)},
        {"byte", Value(uint8_t{3})},
        {"f", Value(0.5f)},
        {"i", Value(-2)},
        {"ik", Value(engine::ValueMapIntKey{{1, Value(1)}})},
        {"n", Value()},
        {"s", Value("q\"")},
        {"v", Value(engine::ValueVector{Value(1), Value(2.25)})},
    });
    // A byte and an int-keyed map become null, but their keys stay in the object. 0.5 and 2.25 are
    // exact in binary, so no rounding digits show up in the text.
    EXPECT_EQ(compact(GFJson::value2jsonValue(v, doc.GetAllocator())),
              R"({"b":true,"byte":null,"f":0.5,"i":-2,"ik":null,"n":null,"s":"q\"","v":[1,2.25]})");
}

TEST(GFJsonTest, NestingBelowTheLimitConvertsToNone) {
    // Built without a depth limit, as a document from elsewhere may be.
    const size_t levels = 100000;
    const std::string text = std::string(levels, '[') + std::string(levels, ']');
    rapidjson::Document doc;
    // The iterative parser keeps its state off the call stack; the default recursive one could
    // overflow it at 100000 levels.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str());
    ASSERT_FALSE(doc.HasParseError());

    // Follows first elements and counts vectors, the empty innermost one included: [[]] gives 2.
    const auto depthOf = [](Value v) {
        int depth = 0;
        while (v.getType() == Value::Type::VECTOR) {
            ++depth;
            if (v.asValueVector().empty())
                break;
            // A separate Value, so the assignment does not read from an element of the vector it
            // replaces.
            const Value inner = v.asValueVector().front();
            v = inner;
        }
        return depth;
    };
    engine::testing::LogCapture log;
    EXPECT_EQ(depthOf(GFJson::convertJson2Value(doc)), engine::json::kMaxDepth);
    EXPECT_EQ(depthOf(GFJson::jsonValue2value(doc)), engine::json::kMaxDepth);
    // This reader returns the bare vector; wrapping it in a Value lets the outermost level count
    // too.
    EXPECT_EQ(depthOf(Value(GFJson::convertJson2Vector(doc))), engine::json::kMaxDepth);
    EXPECT_TRUE(log.contains("deeper than 64")) << log.text();
}
