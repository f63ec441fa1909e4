/*
 * Covers how picture files become textures: first the parsing of a PNG's size from its opening
 * bytes, then the cache that loads, shares and forgets textures. The header tests work on bytes
 * built in memory and need no engine, while the cache tests read fixture files through the
 * director's texture cache. Missing files and broken files are kept apart, because the placeholder
 * policy treats them differently.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/base/Recorder.h"
#include "engine/director/Director.h"
#include "engine/scene/Assets.h"
#include "engine/scene/TextureCache.h"
#include "testing/EngineTest.h"
#include "testing/LogCapture.h"

using engine::Director;
using engine::Size;
using engine::Texture;
using engine::TextureCache;

namespace {

class TextureTest : public engine::testing::EngineTest {
protected:
    TextureTest() { engine::FileUtils::getInstance()->setDefaultResourceRootPath(GF_FIXTURES_DIR "/engine"); }
    TextureCache* cache() { return Director::getInstance()->getTextureCache(); }
};

// Builds the 24 bytes needed to read a size: the 8-byte signature, the chunk length of 13, the
// IHDR tag, then width and height. Nothing after the height is included, so this is not a complete
// PNG.
std::vector<unsigned char> pngHeader(uint32_t w, uint32_t h) {
    std::vector<unsigned char> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                    0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (uint32_t v : {w, h}) {
        // PNG stores numbers with the highest byte first, so 4096 is written as 00 00 10 00.
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back(static_cast<unsigned char>(v >> shift));
    }
    return b;
}

}  // namespace

TEST(PngHeaderTest, ReadsOnlyAWellFormedIhdr) {
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        bool ok;
        int w, h;
    };
    // A zero width is refused, and so is 0x80000000, which is one more than a 32-bit int can hold.
    // The sizes in failing cases are never compared.
    std::vector<Case> cases = {
        {"plain", pngHeader(40, 20), true, 40, 20},
        {"large", pngHeader(4096, 1), true, 4096, 1},
        {"zero width", pngHeader(0, 20), false, 0, 0},
        {"above 2^31", pngHeader(0x80000000u, 1), false, 0, 0},
    };
    // One byte short, at 23, so the height is incomplete.
    auto truncated = pngHeader(40, 20);
    truncated.pop_back();
    cases.push_back({"truncated", truncated, false, 0, 0});
    auto badSignature = pngHeader(40, 20);
    badSignature[1] = 'Q';
    cases.push_back({"bad signature", badSignature, false, 0, 0});
    auto notIhdr = pngHeader(40, 20);
    notIhdr[12] = 'X';
    cases.push_back({"first chunk not IHDR", notIhdr, false, 0, 0});

    for (const Case& c : cases) {
        // Starting at -1 means a successful read has to write both values for the checks to pass.
        int w = -1, h = -1;
        EXPECT_EQ(engine::readPngSize(c.bytes.data(), c.bytes.size(), w, h), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(w, c.w) << c.what;
            EXPECT_EQ(h, c.h) << c.what;
        }
    }
    int w = 0, h = 0;
    EXPECT_FALSE(engine::readPngSize(nullptr, 0, w, h));
}

TEST_F(TextureTest, AddImageReadsTheSizeAndCachesByResolvedPath) {
    Director::getInstance()->setContentScaleFactor(2);
    Texture* t = cache()->addImage("pictures/photo.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 40);
    EXPECT_EQ(t->getPixelsHigh(), 20);
    EXPECT_EQ(t->getContentSize(), Size(20, 10));
    EXPECT_FALSE(t->isPlaceholder());
    // The relative name and the resolved path must lead to one shared texture, so loading by
    // either returns the same pointer.
    EXPECT_EQ(cache()->addImage(t->getPath()), t);
    EXPECT_EQ(cache()->addImage("pictures/photo.png"), t);
    EXPECT_EQ(cache()->getTextureForKey("pictures/photo.png"), t);
}

TEST_F(TextureTest, MissingOrNonPngFilesGiveNullAndALogLine) {
    engine::testing::LogCapture logs;
    EXPECT_EQ(cache()->addImage("pictures/none.png"), nullptr);
    EXPECT_TRUE(logs.contains("pictures/none.png"));
    EXPECT_EQ(cache()->addImage("pictures/text.png"), nullptr);
    EXPECT_TRUE(logs.contains("not a PNG"));
    EXPECT_EQ(cache()->addImage(""), nullptr);
}

TEST_F(TextureTest, PlaceholderPolicyMakesUpAMissingPictureButNotABrokenOne) {
    Director::getInstance()->setContentScaleFactor(2);
    engine::Assets::setMissingAssetPolicy(engine::Assets::Placeholder);
    engine::testing::LogCapture logs;
    Texture* t = cache()->addImage("pictures/none.png");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isPlaceholder());
    EXPECT_EQ(t->getContentSize(), Size(32, 32));
    EXPECT_EQ(cache()->addImage("pictures/none.png"), t);
    EXPECT_TRUE(logs.contains("placeholder"));
    // The policy only stands in for files that are absent. This one exists but is not a PNG, so it
    // still gives null.
    EXPECT_EQ(cache()->addImage("pictures/text.png"), nullptr);
}

TEST_F(TextureTest, WhiteTextureAndRecordedAntiAliasFlag) {
    Texture* white = cache()->getWhiteTexture();
    EXPECT_EQ(white->getPixelsWide(), 2);
    EXPECT_EQ(white->getPixelsHigh(), 2);
    EXPECT_EQ(cache()->getWhiteTexture(), white);

    Texture* t = cache()->addImage("pictures/photo.png");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isAntiAlias());
    t->setAntiAlias(false);
    EXPECT_FALSE(t->isAntiAlias());
    const auto calls = engine::Recorder::get().calls("texture", "setAntiAlias");
    ASSERT_EQ(calls.size(), 1u);
    // The recorder identifies the texture by its resolved path, followed by the new flag.
    EXPECT_EQ(calls[0].args[0].asString(), t->getPath());
    EXPECT_FALSE(calls[0].args[1].asBool());
}

TEST_F(TextureTest, ResetEmptiesTheCache) {
    // The reference keeps the old texture alive across the reset. Otherwise a new texture could be
    // given the same address, and the last comparison could fail by chance.
    engine::RefPtr<Texture> t(cache()->addImage("pictures/photo.png"));
    ASSERT_TRUE(t);
    engine::testing::resetEngine();
    // The fixture's constructor set this path before the reset, so it is set again before loading.
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(GF_FIXTURES_DIR "/engine");
    EXPECT_EQ(cache()->getTextureForKey("pictures/photo.png"), nullptr);
    EXPECT_NE(cache()->addImage("pictures/photo.png"), t.get());
}
