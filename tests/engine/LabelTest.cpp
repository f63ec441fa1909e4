/*
 * Checks text layout in Label against exact numbers: content size, line breaking, per-letter
 * sprites and the results of missing fonts. Bitmap labels are made through the fixture's short
 * helper and measured with the fixture font, whose advances and kerning make each expected width a
 * sum that can be redone by hand. TrueType labels are made directly and are measured by fixed
 * proportions of the font size. Several tests then change a live label (text, alignment, width
 * limit, font) and check that its size and letters follow.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/ActionsInterval.h"
#include "engine/director/Director.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "testing/EngineTest.h"
#include "testing/LogCapture.h"

using engine::Director;
using engine::Label;
using engine::Size;
using engine::Sprite;
using engine::TextHAlignment;
using engine::Vec2;

namespace {

// The fixture font at content scale 2, in points: line height 16; advances A 10, B 11, V 10,
// space 5, U+4E2D 16; kerning A→V -2.
class LabelTest : public engine::testing::EngineTest {
protected:
    // The scale factor is set before a label is made, because the expected sizes are in points at
    // scale 2 and would not hold at another factor.
    LabelTest() {
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(GF_FIXTURES_DIR "/engine");
        Director::getInstance()->setContentScaleFactor(2);
    }
    // A maxWidth of 0 means no wrapping. The argument order differs from createWithBMFont, which
    // takes the alignment before the width.
    Label* bm(const std::string& text, float maxWidth = 0, TextHAlignment h = TextHAlignment::LEFT) {
        return Label::createWithBMFont("fonts/font.fnt", text, h, maxWidth);
    }
};

using Lines = std::vector<std::string>;

}  // namespace

// Width is the widest line and height is 16 per line. "AV" gives 10 + 10 - 2 = 18 through kerning,
// "A B" gives 10 + 5 + 11 = 26, and "A\nBB" takes its width of 22 from the second line. A trailing
// newline opens an empty line that still adds 16 to the height.
TEST_F(LabelTest, BitmapFontSizesAreAdvancesPlusKerningByLines) {
    struct Case {
        const char* text;
        Size size;
        Lines lines;
    };
    const Case cases[] = {
        {"AB", Size(21, 16), {"AB"}},
        {"AV", Size(18, 16), {"AV"}},
        {"A B", Size(26, 16), {"A B"}},
        {"A\nBB", Size(22, 32), {"A", "BB"}},
        {"AB\n", Size(21, 32), {"AB", ""}},
        {"\xe4\xb8\xad"
         "A",
         Size(26, 16),
         {"\xe4\xb8\xad"
          "A"}},
        {"", Size(0, 0), {}},
    };
    for (const Case& c : cases) {
        Label* label = bm(c.text);
        ASSERT_NE(label, nullptr) << c.text;
        EXPECT_EQ(label->getContentSize(), c.size) << c.text;
        EXPECT_EQ(label->getLines(), c.lines) << c.text;
    }
}

// A line grows until the next advance would pass the limit, then breaks at the last space, which
// is dropped from both lines. In "A B AB" within 35, "A B" is 26 and the next space makes 31, but
// the following A makes 41, so the break falls on the second space. With no space to use, the word
// itself is cut: "ABABAB" within 25 holds AB (21), as a third letter would make 31.
TEST_F(LabelTest, WrapsAtTheLastSpaceAndBreaksWordsWiderThanTheLimit) {
    struct Case {
        const char* text;
        float limit;
        Lines lines;
    };
    // "AB AB" is 21 + 5 + 21 = 47 wide, so the limit of 47 shows that the comparison is inclusive.
    const Case cases[] = {
        {"AB AB", 25, {"AB", "AB"}},         // the overflowing space is the break
        {"A B AB", 35, {"A B", "AB"}},       // the last space before the limit, not the first
        {"ABABAB", 25, {"AB", "AB", "AB"}},  // one word wider than the limit
        {"A BABABA", 25, {"A", "BA", "BA", "BA"}},
        {"AB\nAB AB", 30, {"AB", "AB", "AB"}},  // "\n" always breaks
        {"AB AB", 47, {"AB AB"}},               // exactly at the limit fits
        {"AB", 0, {"AB"}},
    };
    for (const Case& c : cases) {
        Label* label = bm(c.text, c.limit);
        ASSERT_NE(label, nullptr) << c.text;
        EXPECT_EQ(label->getLines(), c.lines) << c.text << " within " << c.limit;
        EXPECT_EQ(label->getContentSize().height, 16.0f * c.lines.size()) << c.text;
    }
    // Setting the limit on a finished label has to lay it out again: one line of 47 by 16 becomes
    // two lines of 21 by 16.
    Label* label = bm("AB AB");
    label->setMaxLineWidth(25);
    EXPECT_EQ(label->getContentSize(), Size(21, 32));
}

// Two counts are in play. getStringLength counts the newline, giving 6 for this text, while
// getLetter's index skips newlines but still counts spaces and characters without a glyph, so V is
// 3 and Z is 4.
TEST_F(LabelTest, LettersSkipNewlinesAndSpacesHaveNone) {
    engine::testing::LogCapture logs;
    Label* label = bm("A B\nVZ");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getStringLength(), 6);
    EXPECT_NE(label->getLetter(0), nullptr);
    EXPECT_EQ(label->getLetter(1), nullptr);  // space: empty glyph
    EXPECT_NE(label->getLetter(2), nullptr);
    EXPECT_NE(label->getLetter(3), nullptr);  // "V": the newline is not counted
    EXPECT_EQ(label->getLetter(4), nullptr);  // "Z": no glyph
    EXPECT_EQ(label->getLetter(5), nullptr);
    EXPECT_EQ(label->getLetter(-1), nullptr);
    // U+005A is "Z", the character without a glyph; the log has to name it.
    EXPECT_TRUE(logs.contains("U+005A"));
    // Asking twice must give the same sprite. A second one would also raise the child count
    // checked below, which stands at three for A, B and V.
    EXPECT_EQ(label->getLetter(0), label->getLetter(0));
    EXPECT_EQ(label->getLetter(0)->getParent(), label);
    EXPECT_EQ(label->getChildrenCount(), 3u);
}

// Positions are glyph centres in the label's own space, with y going up from the bottom line. V is
// on the second line, so its top is at 16 and its centre at 16 - 2 - 6 = 8. Centring shifts its
// line by (21 - 10) / 2 = 5.5, which puts it at 5.5 + 5 = 10.5.
TEST_F(LabelTest, LettersSitOnTheirGlyphsWithTheAlignment) {
    Label* label = bm("AB\nV", 0, TextHAlignment::CENTER);
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->getContentSize(), Size(21, 32));
    Sprite* a = label->getLetter(0);
    Sprite* b = label->getLetter(1);
    Sprite* v = label->getLetter(2);
    ASSERT_TRUE(a && b && v);
    EXPECT_EQ(a->getContentSize(), Size(9, 12));
    EXPECT_EQ(a->getPosition(), Vec2(5, 24));  // xoffset 0.5 + 4.5; top 32 - yoffset 2 - 6
    EXPECT_EQ(b->getPosition(), Vec2(15, 24));
    EXPECT_EQ(v->getPosition(), Vec2(10.5f, 8));  // centred line of width 10
    // The letter sprite already handed out has to move with the new alignment. The line now starts
    // at 21 - 10 = 11, so V's centre is at 16.
    label->setAlignment(TextHAlignment::RIGHT);
    EXPECT_EQ(v->getPosition(), Vec2(16, 8));
}

// Letter sprites can be changed by callers, so new text must not inherit what was done to the old
// letters: visibility, opacity and running actions are back at their defaults for the letter now
// at that index.
TEST_F(LabelTest, SetStringRebuildsLettersAndStopsTheirActions) {
    auto* scene = engine::Scene::create();
    Director::getInstance()->runWithScene(scene);
    step();
    Label* label = bm("AB");
    scene->addChild(label);
    Sprite* a = label->getLetter(0);
    ASSERT_NE(a, nullptr);
    a->setVisible(false);
    a->setOpacity(10);
    a->runAction(engine::MoveBy::create(1, Vec2(0, 10)));
    EXPECT_EQ(a->getNumberOfRunningActions(), 1u);

    // "BA B" is 11 + 10 + 5 + 11 = 37 wide. The letter is fetched again afterwards instead of
    // going on with the old pointer.
    label->setString("BA B");
    EXPECT_EQ(label->getContentSize(), Size(37, 16));
    Sprite* first = label->getLetter(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->getOpacity(), 255);
    EXPECT_EQ(first->getContentSize(), Size(10, 12));  // now a "B"
    label->setString("A");
    EXPECT_EQ(label->getLetter(1), nullptr);
    EXPECT_EQ(label->getChildrenCount(), 1u);
}

// The expected sizes follow a fixed rule instead of real glyph outlines: 0.6 of the font size for
// a Latin letter, the full size for a CJK character or U+FFFD, and 1.25 of the size per line.
// "Hello" at 20 is 5 × 12 = 60 by 25.
TEST_F(LabelTest, TrueTypeMetricsAreFixed) {
    struct Case {
        const char* text;
        float size;
        Size content;
    };
    // Some literals are split in two because a hex escape takes in as many hex digits as follow
    // it. "\xff" directly followed by "a" would be read as one longer escape.
    const Case cases[] = {
        {"Hello", 20, Size(60, 25)},
        {"\xe4\xb8\xad\xe6\x96\x87", 20, Size(40, 25)},  // two CJK code points
        {"A\xe4\xb8\xad", 10, Size(16, 12.5f)},
        {"\xff"
         "a",
         10, Size(16, 12.5f)},  // invalid UTF-8 reads as U+FFFD
        {"ab\ncd", 10, Size(12, 25)},
    };
    for (const Case& c : cases) {
        Label* label = Label::createWithTTF(c.text, "FontsTT/Roboto-Bold.ttf", c.size);
        ASSERT_NE(label, nullptr) << c.text;
        EXPECT_EQ(label->getContentSize(), c.content) << c.text;
    }
    // The length counts code points, not bytes: two characters of three bytes and one "A" give 3,
    // not 7.
    EXPECT_EQ(Label::createWithTTF("\xe4\xb8\xad\xe6\x96\x87"
                                   "A",
                                   "f.ttf", 10)
                  ->getStringLength(),
              3);
}

// "Hello " is 72 wide at size 20 and the W would make 84, so the text wraps within 80. A given
// dimension replaces the measured one: the width is 80 although the widest line is 60, while a
// height of 0 leaves the measured 2 × 25 = 50.
TEST_F(LabelTest, TrueTypeDimensionsWrapAndBecomeTheContentSize) {
    engine::testing::LogCapture logs;
    Label* label = Label::createWithTTF("Hello World", "FontsTT/none.ttf", 20, Size(80, 0));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(logs.contains("FontsTT/none.ttf"));
    EXPECT_EQ(label->getLines(), (Lines{"Hello", "World"}));
    EXPECT_EQ(label->getContentSize(), Size(80, 50));
    label->setDimensions(80, 100);
    EXPECT_EQ(label->getContentSize(), Size(80, 100));
    // A TrueType label has no letter sprites, so even the index of a visible character gives null.
    EXPECT_EQ(label->getLetter(0), nullptr);
}

// The null results are checked first, because the missing-asset policy set further down is static
// and changes what the same missing font gives.
TEST_F(LabelTest, UnreadableFontsGiveNullOrPlaceholderGlyphs) {
    engine::testing::LogCapture logs;
    EXPECT_EQ(Label::createWithBMFont("fonts/none.fnt", "AB"), nullptr);
    EXPECT_TRUE(logs.contains("fonts/none.fnt"));
    EXPECT_EQ(Label::createWithBMFont("fonts/no_common.fnt", "AB"), nullptr);

    Label* label = bm("AB");
    // A failed font change reports false and leaves the label as it was, still 10 + 11 = 21 wide.
    EXPECT_FALSE(label->setBMFontFilePath("fonts/none.fnt"));
    EXPECT_EQ(label->getContentSize(), Size(21, 16));

    engine::Assets::setMissingAssetPolicy(engine::Assets::Placeholder);
    // Under the placeholder policy each character, the space included, is 8 wide, so four
    // characters give 32. The space still has no letter sprite.
    Label* made = Label::createWithBMFont("fonts/none.fnt", "AB C");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getContentSize(), Size(32, 16));
    ASSERT_NE(made->getLetter(0), nullptr);
    EXPECT_EQ(made->getLetter(0)->getContentSize(), Size(8, 16));
    EXPECT_EQ(made->getLetter(2), nullptr);
}
