/*
 * Checks that asking for network availability sends one well-formed message to the Java side,
 * carrying the given reply name as its CallbackName parameter.
 */
#include <gtest/gtest.h>

#include "../app/ShellFixture.h"
#include "testing/ScriptedJavaSide.h"
#include "utils/ReachabilityHelper.h"

using engine::Value;
using engine::ValueMap;

namespace {

class ReachabilityHelperTest : public ShellFixture {
protected:
    // Records what the helper sends, so the test can read the message without waiting for a reply.
    engine::testing::ScriptedJavaSide java_;
};

}  // namespace

TEST_F(ReachabilityHelperTest, AsksUnderTheGivenReplyName) {
    ReachabilityHelper::isNetworkAvailable("isNetworkAvailableSucceed");
    ASSERT_EQ(java_.count("isNetworkAvailable"), 1u);
    EXPECT_EQ(java_.lastParams("isNetworkAvailable"),
              Value(ValueMap{{"CallbackName", Value("isNetworkAvailableSucceed")}}));
    EXPECT_TRUE(java_.malformed().empty());
}
