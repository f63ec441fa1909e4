// The engine's readers of asset formats: tile maps, layouts, property lists, bitmap fonts and
// skeletons. Each input is one file, read the way the game reads it and then used.
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/tilemap/TileMap.h"
#include "engine/ui/LayoutLoader.h"
#include "harness/FuzzTargets.h"
#include "harness/FuzzWorld.h"
#include "ui/CSB_GF.h"

namespace gffuzz {

namespace {

// An asset folder holding only the input, under the name the reader is asked for.
std::string placeInput(const std::string& name, std::string_view bytes) {
    // The reset puts the engine back to its first state, so it must run before the resource root
    // and search paths are set below.
    freshEngine();
    emptyFolder(scratchAssets());
    writeFile(scratchAssets() + name, bytes);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(scratchAssets());
    files->setSearchPaths({});
    // Inputs of one target share a file name, so an entry cached for an earlier input could
    // otherwise answer for this one.
    files->purgeCachedEntries();
    return name;
}

// Steps the director a few frames with the node in a running scene, then lets everything go.
void runBriefly(engine::Node* node) {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(node);
    director->runWithScene(scene);
    // The scene is still the director's running scene when this returns; the next freshEngine()
    // resets it.
    stepFrames(3);
}

}  // namespace

int runTmx(const uint8_t* data, size_t size) {
    const std::string name = placeInput("maps/fuzz.tmx", asText(data, size));
    engine::TileMap* map = engine::TileMap::create(name);
    // A file the reader turns down still counts as a run and gives 0, not -1, so malformed input
    // may stay in the corpus.
    if (map == nullptr)
        return 0;
    (void)map->getProperty("bossnumber");
    for (engine::TileLayer* layer : map->getLayers()) {
        // The three lookups take the first tile, the last one and one past both edges: a 10 × 8
        // layer is asked for (0, 0), (9, 7) and (10, 8). With a width of 0 the second lookup asks
        // for column -1.
        const engine::Size size = layer->getLayerSize();
        (void)layer->getTileGIDAt(engine::Vec2(0, 0));
        (void)layer->getTileGIDAt(engine::Vec2(size.width - 1, size.height - 1));
        (void)layer->getTileGIDAt(engine::Vec2(size.width, size.height));
        (void)layer->getProperty("name");
    }
    runBriefly(map);
    return 0;
}

int runLayout(const uint8_t* data, size_t size) {
    // The placed file is empty because the input goes to loadFromString() directly; the path is
    // only passed beside it.
    placeInput("csb/Fuzz.csb", "");
    CSB_GF::initResolution(engine::Size(640, 960), engine::Size(320, 480));
    engine::Node* root =
        engine::LayoutLoader::loadFromString(std::string(asText(data, size)), "csb/Fuzz.csb");
    if (root == nullptr)
        return 0;
    CSB_GF::csbLoadRecursive(root);
    runBriefly(root);
    return 0;
}

// Three readers get the same file in turn: the plain value reader, the sprite frame cache and the
// particle node. They run independently, so a file that one rejects still reaches the next.
int runPlist(const uint8_t* data, size_t size) {
    const std::string name = placeInput("fuzz.plist", asText(data, size));
    (void)engine::FileUtils::getInstance()->getValueVectorFromFile(name);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    if (frames->addSpriteFramesWithFile(name)) {
        // Removing and adding again takes the cache through a second load of a file whose frames
        // it has just dropped.
        frames->removeSpriteFramesFromFile(name);
        (void)frames->addSpriteFramesWithFile(name);
    }
    if (engine::ParticleNode* particles = engine::ParticleNode::create(name))
        runBriefly(particles);
    return 0;
}

int runFont(const uint8_t* data, size_t size) {
    const std::string name = placeInput("fonts/fuzz.fnt", asText(data, size));
    // The text mixes a line break, punctuation and UTF-8 characters of two and three bytes, so
    // glyph lookups go beyond ASCII.
    engine::Label* label = engine::Label::createWithBMFont(name, "Score 1,234\nAbc \xC3\xA9\xE2\x82\xAC!",
                                                           engine::TextHAlignment::CENTER, 120);
    if (label == nullptr)
        return 0;
    // A second text makes the existing label replace its content before it is first stepped.
    label->setString("0123456789 +-x/");
    runBriefly(label);
    return 0;
}

int runSkeleton(const uint8_t* data, size_t size) {
    const std::string name = placeInput("spinepet/fuzz.json", asText(data, size));
    // This must follow placeInput(), which empties the folder. The atlas is fixed and lists no
    // regions, so only the skeleton JSON varies with the input.
    writeFile(scratchAssets() + "spinepet/fuzz.atlas", "fuzz.png\n");
    engine::SkeletonNode* skeleton = engine::SkeletonNode::createWithFiles(name, "spinepet/fuzz.atlas", 0.5f);
    if (skeleton == nullptr)
        return 0;
    const std::vector<std::string> names = skeleton->getAnimationNames();
    int track = 0;
    for (const std::string& animation : names) {
        (void)skeleton->getAnimationDuration(animation);
        // The counter spreads the animations over tracks 0 and 1 and varies loop and delay: at 0
        // the animation loops on track 0 and is queued again after 0.25; at 3 it loops on track 1
        // with delay 0.
        skeleton->setAnimation(track % 2, animation, track % 3 == 0);
        skeleton->addAnimation(track % 2, animation, false, track % 4 == 0 ? 0.25f : 0);
        // Sixteen animations at most are queued, which bounds the work for a file that declares
        // thousands.
        if (++track == 16)
            break;
    }
    if (names.size() >= 2)
        skeleton->setMix(names[0], names[1], 0.2f);
    runBriefly(skeleton);
    skeleton->clearTracks();
    return 0;
}

}  // namespace gffuzz
