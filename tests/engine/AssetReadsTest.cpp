// Asset files are read and parsed once per run, and what they give is shared by every later user.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ParticleNode.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/tilemap/TileMap.h"
#include "testing/EngineTest.h"

using engine::FileUtils;

namespace {

// Counts file events by path, so a test can compare everything that was read or looked up in vain
// with an exact list.
class AssetReadsTest : public engine::testing::EngineTest {
protected:
    AssetReadsTest() {
        FileUtils* files = FileUtils::getInstance();
        files->setDefaultResourceRootPath(root);
        // Lets "fire.plist" be found as "particles/fire.plist". Reads are counted under that
        // resolved path.
        files->setSearchPaths({"particles"});
        files->setIoObserver([this](FileUtils::IoEvent event, const std::string& path) {
            if (event == FileUtils::IoEvent::Read)
                ++reads[path.substr(root.size() + 1)];
            if (event == FileUtils::IoEvent::FailedLookup)
                ++failed[path];
        });
    }
    const std::string root = GF_FIXTURES_DIR "/engine";
    std::map<std::string, int> reads;
    std::map<std::string, int> failed;
};

}  // namespace

TEST_F(AssetReadsTest, EachFileIsReadOnceWhateverUsesItAgain) {
    // Three rounds ask for the same assets; from the second round on, the answers must come from
    // what is already held.
    for (int i = 0; i < 3; ++i) {
        engine::ParticleNode* fire = engine::ParticleNode::create("fire.plist");
        ASSERT_NE(fire, nullptr);
        EXPECT_FLOAT_EQ(fire->getDuration(), 0.5f);
        // Failures are remembered as well: the broken file is read once, and the absent one is
        // looked up once, though both are asked for three times.
        EXPECT_EQ(engine::ParticleNode::create("broken.plist"), nullptr);
        EXPECT_EQ(engine::ParticleNode::create("none.plist"), nullptr);

        engine::SkeletonNode* pet =
            engine::SkeletonNode::createWithFiles("spine/pet.json", "spine/pet.atlas");
        ASSERT_NE(pet, nullptr);
        EXPECT_FALSE(pet->getAnimationNames().empty());
        EXPECT_EQ(engine::SkeletonNode::createWithFiles("spine/broken.json", "spine/pet.atlas"), nullptr);

        ASSERT_TRUE(
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlases/atlas_a.plist"));
        EXPECT_NE(engine::Director::getInstance()->getTextureCache()->addImage("atlases/atlas_a.png"),
                  nullptr);
        EXPECT_NE(engine::TileMap::create("maps/stage_csv.tmx"), nullptr);
    }
    const std::map<std::string, int> expected = {
        {"particles/fire.plist", 1}, {"particles/broken.plist", 1}, {"spine/pet.json", 1},
        {"spine/broken.json", 1},    {"atlases/atlas_a.plist", 1},  {"atlases/atlas_a.png", 1},
        {"maps/tiles.png", 1},       {"maps/stage_csv.tmx", 3},  // a map is built from its file each time
    };
    // Comparing whole maps also catches files that should not be read at all. The map is rebuilt
    // in each round, but its tile image still loads only once.
    EXPECT_EQ(reads, expected);
    EXPECT_EQ(failed, (std::map<std::string, int>{{"none.plist", 1}}));
}
