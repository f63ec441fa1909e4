/*
 * Checks text and font lookups in LangDict against files that each test writes before its first
 * call to Instance(). Which language file is present also changes the default font, as the
 * lang.json and sc_CN.json tests show.
 */
#include <gtest/gtest.h>

#include <string>

#include "../app/ShellFixture.h"
#include "testing/LogCapture.h"
#include "utils/LangDict.h"

namespace {

using LangDictTest = ShellFixture;

}  // namespace

TEST_F(LangDictTest, LoadedDictionaryReturnsTheKeyForAMissingTextAndLogsIt) {
    writeAsset("lang.json", R"({"entry":[{"Touch to begin":"Tippen","Lv %d":"Nv %d","Lv %d":"second"}]})");
    LangDict* dict = LangDict::Instance();
    ASSERT_NE(dict, nullptr);
    EXPECT_TRUE(saveExists("lang.json"));  // refreshed into the writable folder

    engine::testing::LogCapture log;
    EXPECT_EQ(dict->getLocalizedString("Touch to begin"), "Tippen");
    EXPECT_EQ(dict->getLocalizedString("Lv %d"), "Nv %d");  // the first of a duplicated key
    EXPECT_EQ(log.lines().size(), 0u);
    EXPECT_EQ(dict->getLocalizedString("No such text %s"), "No such text %s");
    // The key is logged with its %s intact, so it must not be treated as a format string.
    EXPECT_EQ(log.count("LangDict::getLocalizedString key: No such text %s not found"), 1u);

    EXPECT_EQ(dict->getLocalizedFontsTT(), "FontsTT/Roboto-Bold.ttf");
    EXPECT_EQ(GFFONT("font_title.fnt"), "fonts/font_title.fnt");
}

TEST_F(LangDictTest, WithoutTextsEveryKeyIsItsOwnTextSilently) {
    // There is no "entry" here, so a miss is expected and stays out of the log, unlike a miss in a
    // loaded dictionary.
    writeAsset("sc_CN.json", "{}");
    LangDict* dict = LangDict::Instance();
    engine::testing::LogCapture log;
    EXPECT_EQ(dict->getLocalizedString("Touch to begin"), "Touch to begin");
    EXPECT_EQ(log.lines().size(), 0u);
    EXPECT_EQ(dict->getLocalizedFontsTT(), "FontsTT/SourceHanSansSC-Light.otf");
}

TEST_F(LangDictTest, PreferredFontOnlyWhenTheFontFolderShipsIt) {
    writeRaw(assetPath("../FontsTT/Fancy.ttf"), "font");
    const LangDict* dict = LangDict::Instance();
    EXPECT_EQ(dict->getLocalizedFontsTT("Fancy.ttf", "Roboto-Bold.ttf"), "Fancy.ttf");
    EXPECT_EQ(dict->getLocalizedFontsTT("Missing.ttf", "Roboto-Bold.ttf"), "Roboto-Bold.ttf");
    // A preferred name that leads out of the font folder gives the second argument instead.
    EXPECT_EQ(dict->getLocalizedFontsTT("../databases/master.json", "Roboto-Bold.ttf"), "Roboto-Bold.ttf");
}
