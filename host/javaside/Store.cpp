/*
 * Answers price and purchase requests from a fixed product table and keeps the accepted orders in
 * a state file. Both requests go through priceOf, whose empty answer marks an id as not for sale.
 * Only an accepted purchase touches the file: it reads the whole state, adds one order and writes
 * it all back.
 */
#include "javaside/Store.h"

#include <cstdio>
#include <random>
#include <utility>

#include "BuildSettings.h"
#include "data/JsonRead.h"
#include "engine/base/Log.h"
#include "javaside/StateFile.h"

namespace javaside {

namespace {

using engine::Value;
using engine::ValueMap;

// The suffix is joined to the application id, and the result must match the asked id exactly.
struct Product {
    const char* suffix;
    const char* price;
};
constexpr Product kProducts[] = {{".gem1", "$0.99"},         {".gem6", "$4.99"},    {".gem15", "$9.99"},
                                 {".gem32", "$19.99"},       {".gem85b", "$49.99"}, {".gem175", "$99.99"},
                                 {".welcomebundle", "$2.99"}};

}  // namespace

Store::Store(std::string file, bool declines) : file_(std::move(file)), declines_(declines) {}

std::string Store::priceOf(const std::string& productId) {
    const std::string app = BuildSettings::kAppId;
    for (const Product& p : kProducts) {
        if (productId == app + p.suffix)
            return p.price;
    }
    return "";
}

// An id that is no string or is not sold is left out of the answer, and "success" stays true even
// when no price is found.
engine::ValueMap Store::prices(const engine::ValueVector& productIds) const {
    ValueMap answer{{"success", Value(true)}};
    for (const Value& id : productIds) {
        const std::string price = id.getType() == Value::Type::STRING ? priceOf(id.asString()) : "";
        if (!price.empty())
            answer[id.asString()] = Value(price);
    }
    return answer;
}

engine::ValueMap Store::purchase(const std::string& productId, double now) {
    if (declines_ || priceOf(productId).empty()) {
        engine::logLine(declines_ ? "javaside: the store declines the purchase"
                                  : "javaside: the store does not sell that product");
        return ValueMap{{"success", Value(false)}, {"productId", Value(productId)}};
    }
    Value all = readStateFile(file_);
    // A missing file, or one whose root is no map, starts an empty state and so a new phone part.
    if (all.getType() != Value::Type::MAP)
        all = Value(ValueMap{});
    engine::ValueMap& state = all.asValueMap();
    // Order ids are unique across phones, as a store's are: a part drawn once per phone, then a count.
    std::string phone = JsonRead::Reply::stringOr(state, "phone");
    if (phone.empty()) {
        std::random_device device;
        char drawn[32];
        // Three zero-padded groups of four digits, such as 0042-1234-0007: 14 characters and the
        // closing null.
        std::snprintf(drawn, sizeof drawn, "%04u-%04u-%04u", device() % 10000u, device() % 10000u,
                      device() % 10000u);
        phone = drawn;
        state["phone"] = Value(phone);
    }
    engine::ValueVector& orders = state["orders"].asValueVector();
    // The count is taken before the new order is added, hence the 1: with two orders stored, the
    // next id ends in -3.
    const std::string orderId = "GPA." + phone + "-" + std::to_string(orders.size() + 1);
    orders.emplace_back(
        ValueMap{{"orderId", Value(orderId)}, {"productId", Value(productId)}, {"time", Value(now)}});
    writeStateFile(file_, all);
    return ValueMap{{"success", Value(true)}, {"productId", Value(productId)}, {"orderId", Value(orderId)}};
}

}  // namespace javaside
