// The tower map: its landmark buttons, their locks, banners and effects, and the unlock animation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WorldMapFixture.h"
#include "data/PetBox.h"
#include "data/WorldObject.h"
#include "data/WorldObjectContainer.h"
#include "engine/scene/Create.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Layout.h"
#include "ui/ButtonQM.h"
#include "ui/PetBoxFullPopup.h"
#include "ui/ScrollViewQM.h"
#include "utils/DataBulletinBoard.h"
#include "utils/SemaphoreST.h"
#include "utils/SemaphoreSTManager.h"
#include "worldmap/TowerMap.h"
#include "worldmap/TowerMapDelegate.h"
#include "worldmap/WorldObjectUI.h"

namespace {

// Stands in for the world map: a layer that hears which landmark was tapped.
class MapLayer : public TowerMapDelegate {
public:
    static MapLayer* create() { return engine::makeRef<MapLayer>(); }
    bool init() override { return engine::Layer::init(); }
    void onWorldObjectSelected(WorldObjectUI* button) override {
        // Taps are noted by levelJSON, the same string that landmark() looks up, so a test can
        // compare the list with the keys it tapped.
        selected.push_back(button->getWorldObject()->levelJSON);
    }
    std::vector<std::string> selected;
};

class TowerMapTest : public WorldMapFixture {
protected:
    // Takes the map of an earlier call off the layer before making the next, so one test can
    // change the player's progress and build again in the same scene. Landmarks and banner holders
    // fetched before the call belong to the old map and must be fetched again. Gives null when the
    // map can't be created, so tests check the result before they use map.
    TowerMap* build() {
        if (map != nullptr)
            layer->removeChild(map);
        map = TowerMap::create(layer.get());
        if (map != nullptr) {
            layer->addChild(map);
            map->setEnabled(true);
        }
        step();
        return map;
    }
    // Goes from the key to the campaign's landmark and from there to its button on the current
    // map. It needs a successful build() first, since map is used unchecked.
    WorldObjectUI* landmark(const std::string& key) const {
        return map->getWorldObjectUI(WorldObjectContainer::Instance()->getWorldObject(key)).get();
    }
    // Scrolls the map so that the landmark stands at the window's centre, and taps it.
    void tapLandmark(const std::string& key) {
        WorldObjectUI* button = landmark(key);
        // 160 is half the 320-point width the fixture sets up. A landmark at x 700 asks for an
        // inner position of -540, which brings it to 160 on the screen. The tap point is worked
        // out after the scroll, from where the button then stands.
        map->getScrollView()->setInnerContainerPosition(engine::Vec2(160 - button->getPositionX(), 0));
        tapNode(button->getButton());
    }
    static bool shows(const engine::Node* sprite, const std::string& frame) {
        // A null node fails the cast and counts as not showing the frame, so a landmark without a
        // glimmer gives false instead of a crash.
        const auto* s = dynamic_cast<const engine::Sprite*>(sprite);
        return s != nullptr &&
               s->getSpriteFrame() == engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    }
    static void postBossKilled(const std::string& zoneKey) {
        // The bulletin carries the key of the boss's zone, not of the landmark it opens. A test
        // posts it before build(), so the map finds it while it sets up its locks.
        DataBulletinBoard<std::string>::Instance()->post(WorldObjectUI::kBossKilledOnceTitle, zoneKey);
    }

    // Runs as a member initializer, after the base fixture's constructor, so the scene it adds the
    // layer to already exists.
    engine::RefPtr<MapLayer> layer = [this] {
        engine::RefPtr<MapLayer> l = MapLayer::create();
        scene->addChild(l.get());
        return l;
    }();
    // A plain pointer to the layer's child: null until the first build(), and replaced by each
    // later one.
    TowerMap* map = nullptr;
};

}  // namespace

TEST_F(TowerMapTest, LandmarksStayLockedUntilTheBossOfTheirZoneFalls) {
    // The rows build on each other: a boss beaten in one row stays beaten in the next. The third
    // row therefore runs with prologue1, prologue2 and blue4 all beaten, and a landmark listed as
    // locked must not have been opened by an earlier row.
    const struct {
        const char* name;
        std::vector<std::string> bosses;
        std::vector<std::string> open;
        std::vector<std::string> locked;
    } cases[] = {
        {"new game", {}, {"n_caveice"}, {"n_volcano", "n_arena", "n_castle"}},
        {"after the prologue",
         {"prologue1", "prologue2"},
         {"n_caveice", "n_volcano"},
         {"n_arena", "n_frozen"}},
        {"after blue4", {"blue4"}, {"n_tundra"}, {"n_space"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& key : c.bosses)
            beatBoss(key);
        ASSERT_NE(build(), nullptr);
        EXPECT_EQ(map->getWorldObjectUIs().size(),
                  WorldObjectContainer::Instance()->getWorldObjects().size());
        for (const auto& key : c.open) {
            EXPECT_FALSE(landmark(key)->isLocked()) << key;
            // Lock state shows in three places that have to agree: the flag, the tint (white when
            // open, grey 130 when locked) and whether the button takes touches.
            EXPECT_EQ(landmark(key)->getButton()->getColor(), engine::Color3B(255, 255, 255)) << key;
            EXPECT_TRUE(landmark(key)->getButton()->isEnabled()) << key;
        }
        for (const auto& key : c.locked) {
            EXPECT_TRUE(landmark(key)->isLocked()) << key;
            EXPECT_EQ(landmark(key)->getButton()->getColor(), engine::Color3B(130, 130, 130)) << key;
            EXPECT_EQ(map->getBannerHolder(landmark(key)), nullptr) << key;
        }
    }
    // The tundra snows once it is open.
    EXPECT_NE(seekNodeByName(landmark("n_tundra"), "snowParticle"), nullptr);
    EXPECT_EQ(seekNodeByName(landmark("n_space"), "snowParticle"), nullptr);
}

TEST_F(TowerMapTest, ATapOpensTheLandmarkOrTellsThatItIsLocked) {
    ASSERT_NE(build(), nullptr);
    tapLandmark("n_caveice");
    EXPECT_EQ(layer->selected, std::vector<std::string>{"n_caveice"});

    tapLandmark("n_volcano");
    // The count is still one from the cave's tap: the locked landmark was answered by the dialog
    // and the delegate heard nothing.
    EXPECT_EQ(layer->selected.size(), 1u);
    engine::Node* dialog = layer->getChildByName("ZoneLockedDialog");
    ASSERT_NE(dialog, nullptr);
    // As the last of the layer's children the dialog comes after the map, which was added earlier.
    EXPECT_EQ(dialog, layer->getChildren().back());
    EXPECT_EQ(text(dialog, "title"), "Zone Locked");
    auto* back = dynamic_cast<ButtonQM*>(seekNodeByName(dialog, "backButton"));
    ASSERT_NE(back, nullptr);
    // The back button is dead while the dialog comes in and wakes within 0.3 seconds, so a tap
    // sent at once would do nothing.
    EXPECT_FALSE(back->isEnabled());
    runFor(0.3f);
    EXPECT_TRUE(back->isEnabled());
    // The middle of the 320 by 480 point screen, where the background has come to rest.
    EXPECT_EQ(dialog->getChildByName("background")->getPosition(), engine::Vec2(160, 240));
    tapNode(back);
    EXPECT_EQ(played().back(), "buttonback.mp3");
    // The dialog takes a moment to leave, so it is looked for after another 0.3 seconds and not
    // right after the tap.
    runFor(0.3f);
    EXPECT_EQ(layer->getChildByName("ZoneLockedDialog"), nullptr);

    // A drag on the map itself is posted.
    listen({TowerMap::kEventContentTouch});
    touches.tap(engine::Vec2(20, 450));
    ASSERT_FALSE(posted.empty());
    // The listener was added after the landmark taps, so the first posting comes from this touch.
    // Its user data is the map itself.
    EXPECT_EQ(posted[0].data, map);
}

TEST_F(TowerMapTest, AFullPetBoxStopsTheTapBeforeTheDelegate) {
    while (!PetBox::getInstance()->isFull())
        PetBox::getInstance()->addPetToPetBoxById(900);
    ASSERT_NE(build(), nullptr);
    tapLandmark("n_caveice");
    EXPECT_TRUE(layer->selected.empty());
    // The popup goes on the scene and not on the map's layer, so it is looked for among the
    // scene's children.
    EXPECT_NE(dynamic_cast<PetBoxFullPopup*>(scene->getChildren().back()), nullptr);
}

TEST_F(TowerMapTest, TheBannerNamesTheNewestZoneWhereThePlayerShouldGo) {
    // A new game: the cave calls the player in.
    ASSERT_NE(build(), nullptr);
    // The holder is asked for by landmark. A new game shows the pointer and the call to enter,
    // with no zone banner beside them.
    engine::Node* cave = map->getBannerHolder(landmark("n_caveice"));
    ASSERT_NE(cave, nullptr);
    EXPECT_EQ(text(cave, "enterLabel"), "Enter the Cave");
    EXPECT_NE(cave->getChildByName("pointer"), nullptr);
    EXPECT_EQ(cave->getChildByName("banner"), nullptr);

    // The prologue's first zone played and its boss beaten: the next zone's banner, no pointer.
    win("prologue1", 0, 1600, 1);
    // beatBoss() scores just the boss stages and counts the kill, so the win of stage 0 is
    // recorded separately above.
    beatBoss("prologue1");
    ASSERT_NE(build(), nullptr);
    cave = map->getBannerHolder(landmark("n_caveice"));
    ASSERT_NE(cave, nullptr);
    EXPECT_EQ(text(cave, "zoneName"), "Glimmer Gate");
    EXPECT_EQ(seekNodeByName(cave, "pointer"), nullptr);
    // The holder stands among the landmarks at the landmark's own position, not inside its button.
    // The count further down relies on this to tell one landmark's holder from another's.
    EXPECT_EQ(cave->getPosition(), landmark("n_caveice")->getPosition());

    // Once that zone's last stage is won there is nowhere new to go.
    win("prologue2", 4, 1600, 1);
    ASSERT_NE(build(), nullptr);
    EXPECT_EQ(map->getBannerHolder(landmark("n_caveice")), nullptr);

    // A landmark opened earlier and never entered points at its zone, its banner raised by its name.
    beatBoss("prologue2");
    ASSERT_NE(build(), nullptr);
    engine::Node* volcano = map->getBannerHolder(landmark("n_volcano"));
    ASSERT_NE(volcano, nullptr);
    EXPECT_EQ(text(volcano, "zoneName"), "Ember Road");
    EXPECT_NE(seekNodeByName(volcano, "pointer"), nullptr);
    // The height of a banner that carries a zone name, measured inside the holder.
    EXPECT_FLOAT_EQ(volcano->getChildByName("banner")->getPositionY(), 80);

    // Showing it again replaces it: one holder, one glow.
    map->showArrowForWO(landmark("n_volcano"), true);
    // build() has already put a banner here, so the first call replaces that one and the second
    // replaces the first call's. Two calls also show that a replaced banner can itself be
    // replaced.
    map->showArrowForWO(landmark("n_volcano"), true);
    // Holders share one name, so a holder counts for the volcano when its position matches too.
    // Each comparison adds one or zero.
    int holders = 0;
    for (engine::Node* child : map->getLandmarks()->getChildren())
        holders += child->getName() == "bannerHolder" &&
                   child->getPosition() == landmark("n_volcano")->getPosition();
    EXPECT_EQ(holders, 1);
    // The glow hangs on the button, outside the holder, so removing the holder alone would leave
    // an old glow behind.
    int glows = 0;
    for (engine::Node* child : landmark("n_volcano")->getButton()->getChildren())
        glows += child->getName() == "bannerShadow";
    EXPECT_EQ(glows, 1);
}

TEST_F(TowerMapTest, ALandmarkOpenedByTheStoryBreaksItsLockInTheUnlockAnimation) {
    beatBoss("prologue1");
    beatBoss("prologue2");
    // Without this bulletin the same two bosses open the volcano as soon as the map is built, as
    // the first test shows. With it the map starts the volcano locked, which leaves the animation
    // a lock to break.
    postBossKilled("prologue2");
    ASSERT_NE(build(), nullptr);
    WorldObjectUI* volcano = landmark("n_volcano");
    EXPECT_TRUE(volcano->isLocked());
    EXPECT_FALSE(volcano->getButton()->isEnabled());
    EXPECT_EQ(volcano->getButton()->getColor(), engine::Color3B(130, 130, 130));
    EXPECT_EQ(map->getBannerHolder(volcano), nullptr);

    bool ended = false;
    // Waits for one end signal, and is pushed before the animation starts so that the signal can't
    // be missed. The callback writes to a local variable, so the signal has to come before the
    // test returns.
    auto waiter = SemaphoreST::Create(false);
    waiter->Wait(WorldObjectUI::kUnlockAnimationEndSignal, 1);
    waiter->callback = [&ended] { ended = true; };
    SemaphoreSTManager::Instance()->push(waiter, "", true);

    volcano->playUnlockAnim();
    EXPECT_EQ(played().back(), "zoneunlock.mp3");
    // The touch blocker is the layer's newest child once the animation starts. The reference keeps
    // it alive after its removal, so its parent can still be checked at the end.
    engine::RefPtr<engine::ui::Layout> block = dynamic_cast<engine::ui::Layout*>(layer->getChildren().back());
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->isTouchEnabled());
    // The times bracket the steps: at 1.3 seconds the lock still holds, by 1.5 it is open, and by
    // 2.0 the end signal has come and the blocker is gone.
    runFor(1.3f);
    EXPECT_TRUE(volcano->isLocked());
    runFor(0.2f);
    EXPECT_FALSE(volcano->isLocked());
    EXPECT_TRUE(volcano->getButton()->isEnabled());
    EXPECT_EQ(volcano->getButton()->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_NE(volcano->getButton()->getChildByName("QQ123"), nullptr);
    EXPECT_NE(volcano->getChildByName("lockBreak"), nullptr);
    // The banner comes with the opening of the lock, while the blocker still holds touches, and
    // not with the end signal.
    ASSERT_NE(map->getBannerHolder(volcano), nullptr);
    EXPECT_NE(seekNodeByName(map->getBannerHolder(volcano), "pointer"), nullptr);
    EXPECT_FALSE(ended);
    runFor(0.5f);
    EXPECT_TRUE(ended);
    EXPECT_EQ(block->getParent(), nullptr);
}

TEST_F(TowerMapTest, TheCastleShowsTheGlimmerOfTheStoryCounter) {
    const struct {
        int index;
        const char* frame;
    } cases[] = {{1, "glimmer1.png"}, {5, "glimmer5.png"}, {8, "glimmer1.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // Set before build(), because a new map picks its picture from the counter while it is
        // made.
        ZoneLockContainer::Instance()->setGlimmerStatusIndex(c.index);
        ASSERT_NE(build(), nullptr);
        EXPECT_TRUE(shows(landmark("n_castle")->getGlimmer(), c.frame));
    }
    // A pigment back: the new picture fades in over the old one, which then goes.
    WorldObjectUI* castle = landmark("n_castle");
    // Held by reference, since the map drops the old sprite after the fade and its parent is
    // checked afterwards.
    engine::RefPtr<engine::Sprite> old = castle->getGlimmer();
    ZoneLockContainer::Instance()->setGlimmerStatusIndex(3);
    map->glimmerColorChange();
    // getGlimmer() gives the new sprite at once, still fully transparent. The old one stays
    // beneath it in the same place until the fade is over, so the castle is at no moment bare.
    engine::Sprite* fresh = castle->getGlimmer();
    EXPECT_TRUE(shows(fresh, "glimmer3.png"));
    EXPECT_EQ(fresh->getOpacity(), 0);
    EXPECT_EQ(fresh->getPosition(), old->getPosition());
    runFor(2.0f);
    EXPECT_EQ(fresh->getOpacity(), 255);
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(landmark("n_volcano")->getGlimmer(), nullptr);
}
