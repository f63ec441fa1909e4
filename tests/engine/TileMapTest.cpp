/*
 * Checks that tile map files load into a node with one child per tile layer, and that bad files
 * are refused as a whole. Maps are created from fixture files or from a file written by the test,
 * then read through their layers, properties and tilesets. Tile numbers are compared after the
 * flip bits are removed, and positions count columns from the left and rows from the top.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Recorder.h"
#include "engine/director/Director.h"
#include "engine/tilemap/TileMap.h"
#include "testing/EngineTest.h"
#include "testing/LogCapture.h"

using engine::Director;
using engine::Size;
using engine::TileLayer;
using engine::TileMap;
using engine::Vec2;

namespace {

class TileMapTest : public engine::testing::EngineTest {
protected:
    TileMapTest() {
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(GF_FIXTURES_DIR "/engine");
        Director::getInstance()->setContentScaleFactor(2);
    }
    // Reads a fixed grid of 4 columns by 3 rows, row by row, in the same order as the expected
    // lists below. A layer of another size needs different bounds.
    static std::vector<uint32_t> gids(const TileLayer* layer) {
        std::vector<uint32_t> out;
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 4; ++col)
                out.push_back(layer->getTileGIDAt(Vec2(col, row)));
        }
        return out;
    }
};

// Row 0 is the top row of the file; the third tile carries the horizontal flip bit in every file.
const std::vector<uint32_t> kObjects = {0, 85, 86, 0, 88, 0, 0, 113, 0, 107, 0, 153};
// Index 5 is row 1, column 1, where 10801 is expected. The 900 at index 2 is the number left once
// its flip bit is removed.
const std::vector<uint32_t> kPets = {0, 0, 900, 0, 0, 10801, 0, 0, 0, 0, 0, 800};

}  // namespace

TEST_F(TileMapTest, EveryLayerEncodingGivesTheSameMap) {
    // The same map is stored in five encodings, so one set of expectations serves them all; the
    // trace names the encoding that failed.
    for (const char* encoding : {"csv", "base64", "zlib", "gzip", "xml"}) {
        SCOPED_TRACE(encoding);
        TileMap* map = TileMap::create(std::string("maps/stage_") + encoding + ".tmx");
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getMapSize(), Size(4, 3));
        EXPECT_EQ(map->getTileSize(), Size(70, 76));
        // The tile size stays in pixels, but the content size is in points: 4 × 70 / 2 = 140 and 3
        // × 76 / 2 = 114.
        EXPECT_EQ(map->getContentSize(), Size(140, 114));
        EXPECT_EQ(map->getAnchorPoint(), Vec2::ZERO);

        TileLayer* objects = map->getLayer("Objects");
        TileLayer* pets = map->getLayer("Pets");
        ASSERT_TRUE(objects && pets);
        EXPECT_EQ(gids(objects), kObjects);
        EXPECT_EQ(gids(pets), kPets);
        EXPECT_EQ(objects->getLayerSize(), Size(4, 3));
        EXPECT_EQ(gids(map->getLayer("Background")), std::vector<uint32_t>(12, 1));
        EXPECT_EQ(map->getLayer("Enemies"), nullptr);

        // Children in file order at z = index; attributes and properties come along.
        const auto& children = map->getChildren();
        ASSERT_EQ(children.size(), 3u);
        EXPECT_EQ(children[0]->getName(), "Background");
        EXPECT_EQ(children[1], objects);
        EXPECT_EQ(children[2], pets);
        EXPECT_EQ(pets->getLocalZOrder(), 2);
        EXPECT_FALSE(objects->isVisible());
        EXPECT_EQ(pets->getOpacity(), 128);
        EXPECT_TRUE(objects->getProperty("hidden").asBool());
        EXPECT_EQ(map->getProperty("music").asString(), "BG02.mp3");
        // The declared type has to survive loading, so it is checked as well as the value.
        EXPECT_EQ(map->getProperty("tier").getType(), engine::Value::Type::INTEGER);
        EXPECT_EQ(map->getProperty("tier").asInt(), 3);
        EXPECT_EQ(map->getObjectGroupCount(), 1u);
        ASSERT_EQ(map->getTilesets().size(), 2u);
        EXPECT_EQ(map->getTilesets()[1].firstGid, 800u);
    }
}

TEST_F(TileMapTest, LayersShareTheFirstTilesetTextureAndItsAntiAliasFlag) {
    TileMap* map = TileMap::create("maps/stage_csv.tmx");
    ASSERT_NE(map, nullptr);
    engine::Texture* texture = map->getLayer("Objects")->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->isPlaceholder());
    EXPECT_EQ(texture->getPixelsWide(), 140);
    EXPECT_EQ(map->getLayer("Pets")->getTexture(), texture);
    // Both layers hold the same texture, so one call changes the flag for both and is recorded
    // once.
    texture->setAntiAlias(true);
    EXPECT_EQ(engine::Recorder::get().count("texture", "setAntiAlias"), 1u);
}

TEST_F(TileMapTest, AnAbsentTilesetPictureGivesAPlaceholderOfTheStatedSize) {
    const std::string path = writablePath() + "noart.tmx";
    // The temporary stream is closed at the end of this statement, so the file is fully written
    // before the map is loaded.
    std::ofstream(path)
        << "<map orientation=\"orthogonal\" width=\"2\" height=\"1\" tilewidth=\"70\" tileheight=\"76\">"
           "<tileset firstgid=\"1\" tilewidth=\"70\" tileheight=\"76\">"
           "<image source=\"nothere.png\" width=\"700\" height=\"760\"/></tileset>"
           "<layer name=\"Objects\" width=\"2\" height=\"1\"><data encoding=\"csv\">94,3221225558</data>"
           "</layer></map>";
    TileMap* map = TileMap::create(path);
    ASSERT_NE(map, nullptr);
    engine::Texture* texture = map->getLayer("Objects")->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->isPlaceholder());
    // With no picture to measure, the size is taken from the image element's width and height, in
    // pixels.
    EXPECT_EQ(texture->getPixelsWide(), 700);
    EXPECT_EQ(texture->getPixelsHigh(), 760);
    // Every flip bit is masked off: 3221225558 is 86 with the horizontal and vertical flips.
    EXPECT_EQ(map->getLayer("Objects")->getTileGIDAt(Vec2(1, 0)), 86u);
}

TEST_F(TileMapTest, OutsideTheLayerGivesZeroWithALogLine) {
    TileMap* map = TileMap::create("maps/stage_csv.tmx");
    ASSERT_NE(map, nullptr);
    TileLayer* pets = map->getLayer("Pets");
    engine::testing::LogCapture logs;
    // Valid columns are 0 to 3 and rows 0 to 2, so the first two points lie just past the edge. A
    // row of -0.5 must be refused too, though cutting off its fraction would give row 0.
    for (Vec2 outside : {Vec2(4, 0), Vec2(0, 3), Vec2(-1, 0), Vec2(0, -0.5f)}) {
        EXPECT_EQ(pets->getTileGIDAt(outside), 0u) << outside.x << "," << outside.y;
    }
    EXPECT_EQ(logs.count("outside layer Pets"), 4u);
    EXPECT_EQ(pets->getTileGIDAt(Vec2(1, 1)), 10801u);
}

TEST_F(TileMapTest, BrokenMapsGiveNullWithALogLine) {
    for (const char* file :
         {"maps/none.tmx", "maps/bad_base64.tmx", "maps/truncated_zlib.tmx", "maps/missing_tilewidth.tmx",
          "maps/short_csv.tmx", "maps/bad_csv.tmx", "maps/not_xml.tmx", "maps/isometric.tmx",
          "maps/huge_tile.tmx", "maps/tall_tile.tmx"}) {
        // A fresh capture for each file means that a line logged for an earlier one cannot satisfy
        // the check.
        engine::testing::LogCapture logs;
        EXPECT_EQ(TileMap::create(file), nullptr) << file;
        EXPECT_TRUE(logs.contains(file)) << file;
    }
}

TEST_F(TileMapTest, LargestMapOfLargestTilesHasItsFullSize) {
    TileMap* map = TileMap::create("maps/largest.tmx");
    ASSERT_NE(map, nullptr);
    // 4096 tiles of 4096 pixels, halved by the scale factor, give 8388608 points a side, which a
    // float holds exactly.
    EXPECT_EQ(map->getContentSize(), Size(4096.0f * 4096 / 2, 4096.0f * 4096 / 2));
}
