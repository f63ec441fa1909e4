/*
 * Tests typed bulletin boards together with the manager that records the type name behind each
 * title. A post through one board shows up in the manager, and a lookup through a board of another
 * type uses that record to explain why it fails. Boards and manager are singletons that outlive a
 * test, so every test here removes the titles it posts or inserts. Errors go to standard output,
 * which is why captured() wraps the calls whose messages matter.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "utils/DataBulletinBoard.h"

namespace {

using StringBoard = DataBulletinBoard<std::shared_ptr<std::string>>;
using IntBoard = DataBulletinBoard<int>;

// Returns what fn prints to standard output. GoogleTest allows one capture at a time, so calls
// must not nest, and a failed expectation inside fn prints into the result too.
std::string captured(const std::function<void()>& fn) {
    ::testing::internal::CaptureStdout();
    fn();
    return ::testing::internal::GetCapturedStdout();
}

TEST(DataBulletinBoardTest, PostFindAndRemove) {
    DataBulletinManager* manager = DataBulletinManager::Instance();
    const std::string out = captured([&] {
        StringBoard::Instance()->post("bossKilledOnceZoneName", std::make_shared<std::string>("red1"));
        // Replaces the first value: the lookup below finds "red2".
        StringBoard::Instance()->post("bossKilledOnceZoneName", std::make_shared<std::string>("red2"));
    });
    EXPECT_EQ(out, "") << "re-posting a title is no error";
    auto bulletin = StringBoard::Instance()->findBulletin("bossKilledOnceZoneName");
    ASSERT_TRUE(bulletin);
    EXPECT_EQ(*bulletin->getData(), "red2");
    EXPECT_TRUE(manager->isExist("bossKilledOnceZoneName"));
    EXPECT_EQ(manager->findDataTypeName("bossKilledOnceZoneName"), StringBoard::typeName());

    EXPECT_TRUE(StringBoard::Instance()->remove("bossKilledOnceZoneName"));
    EXPECT_FALSE(manager->isExist("bossKilledOnceZoneName"));
    EXPECT_EQ(StringBoard::Instance()->findBulletin("bossKilledOnceZoneName"), nullptr);
    EXPECT_EQ(manager->findDataTypeName("bossKilledOnceZoneName"), "_Not_Found_");
    // Removing an absent title returns false without a message, unlike a title posted under
    // another type, as the next test shows.
    EXPECT_EQ(captured([&] { EXPECT_FALSE(StringBoard::Instance()->remove("bossKilledOnceZoneName")); }), "");
}

TEST(DataBulletinBoardTest, TheWrongTypeFindsNothingAndSaysWhy) {
    IntBoard::Instance()->post("count", 7);
    const std::string typeName = IntBoard::typeName();
    std::string out = captured([] { EXPECT_EQ(StringBoard::Instance()->findBulletin("count"), nullptr); });
    EXPECT_EQ(
        out,
        "DataBulletinBoard::findBulletin(), Error, can find the inTitle: count in DataBulletinManager with "
        "typename: " +
            typeName +
            ", This usually mean using wrong typename to access the data. Please check the title is using "
            "exactly same typename(polymorphism is not allowed) for post(), read() and getData() \n");

    out = captured([] { EXPECT_FALSE(StringBoard::Instance()->remove("count")); });
    EXPECT_EQ(
        out,
        "DataBulletinBoard::remove(), Error, can find the inTitle: count in DataBulletinManager with "
        "typename: " +
            typeName +
            ", This usually mean using wrong typename to remove the data. Please check the title is using "
            "exactly same typename(polymorphism is not allowed) for post(), read() and getData() \n");
    // The refused remove must leave the value in place, so 7 is still readable through the right
    // board.
    ASSERT_TRUE(IntBoard::Instance()->findBulletin("count"));
    EXPECT_EQ(IntBoard::Instance()->findBulletin("count")->getData(), 7);

    // The manager removes it without naming the type.
    EXPECT_EQ(captured([] { DataBulletinManager::Instance()->remove("count"); }), "");
    EXPECT_EQ(IntBoard::Instance()->findBulletin("count"), nullptr);
    EXPECT_FALSE(DataBulletinManager::Instance()->isExist("count"));
}

TEST(DataBulletinBoardTest, ManagerErrorsArePlainText) {
    DataBulletinManager* manager = DataBulletinManager::Instance();
    // A title full of format directives is printed, never read as a format.
    const std::string title = "%s%n%d";
    std::string out = captured([&] {
        // One message is expected in all, so this first insert is silent; the second finds the
        // title taken and names the type already stored, not its own.
        manager->insert(title, IntBoard::Instance(), "first");
        manager->insert(title, StringBoard::Instance(), "second");
    });
    EXPECT_EQ(out,
              "DataBulletinManager::insert(), Error, can find the title: " + title +
                  " in _Container with typename: first, which should not exist before insert  logically.\n");
    EXPECT_EQ(manager->findDataTypeName(title), "first") << "the first registration is kept";

    manager->removeRecord(title);
    // The record is gone after the call above, so this second removal is the one that reports.
    out = captured([&] { manager->removeRecord(title); });
    EXPECT_EQ(out, "DataBulletinManager::remove(), Error, can not find the title: " + title +
                       ", which should in _Container logically.\n");
    // Unlike removeRecord, remove accepts an unknown title silently.
    EXPECT_EQ(captured([&] { manager->remove("never posted"); }), "");
}

}  // namespace
