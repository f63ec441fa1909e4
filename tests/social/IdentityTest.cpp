/*
 * Checks how the player's login is read from id.json, what stands in for it when there is no file,
 * and what a login and a logout write back. The load cases write the file first and then read it
 * through FBInfo::Instance(); the other tests write none and look at what FBInfo saves by itself.
 */
#include <gtest/gtest.h>

#include "SocialTest.h"
#include "social/FBInfo.h"

namespace {

class IdentityTest : public SocialTest {};

struct IdCase {
    const char* name;
    const char* record;
    const char* id;
    FBInfo::Gender gender;
};

// GoogleTest finds it by argument-dependent lookup, so it must stay in the namespace of IdCase; a
// failure then shows the JSON instead of raw bytes.
void PrintTo(const IdCase& c, std::ostream* os) {
    *os << c.record;
}

class IdentityLoadTest : public SocialTest, public ::testing::WithParamInterface<IdCase> {};

}  // namespace

TEST_P(IdentityLoadTest, ReadsEveryFormOfTheRecord) {
    writeSave("id.json", std::string(R"({"entry":[)") + GetParam().record + "]}");
    FBInfo* fb = FBInfo::Instance();
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(fb->getId(), GetParam().id);
    EXPECT_EQ(fb->getGender(), GetParam().gender);
}

// The key is case-sensitive: a record with fbID has no fbId and reads as id "0". A missing or
// unlisted gender gives Undefined, while the saved word "unknow" gives Unknown.
INSTANTIATE_TEST_SUITE_P(
    Records, IdentityLoadTest,
    ::testing::Values(
        IdCase{"OlderMember", R"({"fbID":"777","fbName":"Old"})", "0", FBInfo::Gender::Undefined},
        IdCase{"IntegerId", R"({"fbId":12345,"fbGender":"male"})", "12345", FBInfo::Gender::Male},
        IdCase{"Female", R"({"fbId":"u1","fbGender":"female"})", "u1", FBInfo::Gender::Female},
        IdCase{"Unknown", R"({"fbId":"u1","fbGender":"unknow"})", "u1", FBInfo::Gender::Unknown},
        IdCase{"OtherText", R"({"fbId":"u1","fbGender":"robot"})", "u1", FBInfo::Gender::Undefined},
        IdCase{"NoGender", R"({"fbId":"u1"})", "u1", FBInfo::Gender::Undefined}),
    [](const ::testing::TestParamInfo<IdCase>& info) { return std::string(info.param.name); });

TEST_F(IdentityTest, MissingFileStartsFromTheDefault) {
    FBInfo* fb = FBInfo::Instance();
    // Differs from a record that lacks the keys, which gives "0" and Undefined.
    EXPECT_EQ(fb->getId(), "");
    EXPECT_EQ(fb->getGender(), FBInfo::Gender::Unknown);
    EXPECT_TRUE(saveExists("id.json"));
}

TEST_F(IdentityTest, SetSavesTheLoginAndDisconnectEmptiesIt) {
    FBInfo* fb = FBInfo::Instance();
    fb->setFBInfo("10153000000000001", "Ann Lee", "Ann", "ann@example.org", FBInfo::genderFromText("female"));
    // Compared as whole text, so the order of the keys counts too.
    EXPECT_EQ(readSaveText("id.json"),
              R"({"entry":[{"fbId":"10153000000000001","fbName":"Ann Lee","fbFirstName":"Ann",)"
              R"("fbEmail":"ann@example.org","fbGender":"female"}]})");
    EXPECT_EQ(fb->getUserIDValue(), engine::Value("10153000000000001"));
    fb->loadFacebookInfo();
    EXPECT_EQ(fb->getFirstName(), "Ann");

    fb->disconnectFB();
    EXPECT_EQ(readSaveText("id.json"),
              R"({"entry":[{"fbId":"","fbName":"","fbFirstName":"","fbEmail":"","fbGender":"unknow"}]})");
    EXPECT_EQ(fb->getName(), "");
}
