/*
 * Checks a single StagePet on the running scene, without a board of cells around it: its look when
 * made, its particles and ghost, being hit, dying, and flying to its place. The fixture builds
 * pets from sample records, and the tests then call one step at a time, let virtual time pass
 * where an action has to play, and read the result from the pet's child nodes. Timings are
 * therefore part of what is checked. Where ownership matters, the pool is drained before a
 * reference count is read, so that pending releases do not blur it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UnitTest.h"
#include "board/StagePet.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleNode.h"
#include "engine/skeleton/SkeletonNode.h"

using engine::ParticleNode;
using engine::SkeletonNode;
using engine::Vec2;

namespace {

class StagePetTest : public UnitTest {
protected:
    // The hit points go into the record before the pet is created from it. The result is null if
    // the pet cannot be made, and otherwise a plain pointer that the scene keeps alive, so a test
    // that lets the pet leave the scene needs a reference of its own.
    StagePet* addPet(uint16_t id, int16_t hp = 100) {
        PetMember record = petOf(id);
        record.currentHp = hp;
        StagePet* pet = StagePet::create(record);
        if (pet != nullptr)
            board()->addChild(pet, 4);
        return pet;
    }

    // Looks at direct children only, in the node's own order, and picks them by their run-time
    // type.
    template <class T>
    static std::vector<T*> childrenOf(engine::Node* node) {
        std::vector<T*> found;
        for (engine::Node* child : node->getChildren()) {
            if (T* t = dynamic_cast<T*>(child))
                found.push_back(t);
        }
        return found;
    }

    // Cuts the folder off each path. A name without a slash stays whole, because rfind then gives
    // npos and adding 1 wraps it to 0.
    static std::vector<std::string> particleFiles(engine::Node* node) {
        std::vector<std::string> files;
        for (ParticleNode* p : childrenOf<ParticleNode>(node))
            files.push_back(p->getFile().substr(p->getFile().rfind('/') + 1));
        return files;
    }
};

}  // namespace

TEST_F(StagePetTest, APetIsMadeSqueezedAndTransparentWithItsSkeletonIdling) {
    StagePet* pet = addPet(836);
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->getPet()->getPetID(), 836);
    EXPECT_EQ(pet->getEnemy(), nullptr);
    EXPECT_EQ(pet->getOpacity(), 0);
    // The pet starts narrow, tall and invisible; summon() is what brings both scales to 1, as the
    // flight test below checks.
    EXPECT_FLOAT_EQ(pet->getScaleX(), 0.4f);
    EXPECT_FLOAT_EQ(pet->getScaleY(), 6.0f);
    const engine::Size size = pet->getContentSize();
    EXPECT_EQ(size, engine::Size(56, 60));  // the fixture picture
    // Half of the 56 by 60 picture less a fixed shift, which comes to (7.75, 17.25).
    EXPECT_EQ(pet->getItemPositionOffset(), Vec2(28 - 20.25f, 30 - 12.75f));

    SkeletonNode* skeleton = pet->getSkeleton();
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->getJsonFile().substr(skeleton->getJsonFile().rfind("spinepet/")),
              "spinepet/836.json");
    EXPECT_EQ(skeleton->getPosition(), Vec2(37, 30));
    EXPECT_FLOAT_EQ(skeleton->getScale(), 0.32f);
    EXPECT_EQ(skeleton->getLocalZOrder(), 1);
    EXPECT_EQ(skeleton->getCurrentAnimationName(0), "idle");

    // Emberpup 901 has no picture among the fixtures.
    EXPECT_EQ(StagePet::create(petOf(901)), nullptr);
}

// Overrides the type in the record to reach types that have no effects: type 7 and PetTypeAll must
// yield a pet with no particles, not a failed creation. The file lists are compared in child
// order, aura before sparks.
TEST_F(StagePetTest, AuraAndSparksFollowThePetsType) {
    const struct {
        uint16_t id;
        PetType type;  // PetTypeNone: the kind's own
        std::vector<std::string> particles;
    } cases[] = {
        {836, PetTypeNone, {"magicpet.plist", "magicspark.plist"}},
        {900, PetTypeNone, {"firepet.plist", "firespark.plist"}},
        {836, static_cast<PetType>(7), {}},
        {836, PetTypeAll, {}},
    };
    for (const auto& c : cases) {
        PetMember record = petOf(c.id);
        if (c.type != PetTypeNone)
            record.master.Type = c.type;
        SCOPED_TRACE(std::to_string(c.id) + " type " + std::to_string(record.getType()));
        StagePet* pet = StagePet::create(record);
        ASSERT_NE(pet, nullptr);
        EXPECT_EQ(particleFiles(pet), c.particles);
        // Without particles there is nothing whose position could be read, so the placement checks
        // are left out.
        if (c.particles.empty())
            continue;
        // Both sit on the middle of the picture, slightly lowered: for 836, at 56 by 60, the aura
        // is at (28, 26) and the sparks at (28, 25). The z orders put the aura behind the pet and
        // the sparks in front.
        const engine::Size size = pet->getContentSize();
        EXPECT_EQ(pet->getPetParticle()->getPosition(), Vec2(size.width / 2, size.height / 2 - 4));
        EXPECT_EQ(pet->getPetParticle()->getLocalZOrder(), -1);
        EXPECT_EQ(pet->getPetParticle()->getPositionType(), ParticleNode::PositionType::FREE);
        EXPECT_EQ(pet->getSparkParticle()->getPosition(), Vec2(size.width / 2, size.height / 2 - 5));
        EXPECT_EQ(pet->getSparkParticle()->getLocalZOrder(), 1);
    }
}

TEST_F(StagePetTest, SummonLevelTwoShowsOneGhostAndGrantsTwoBlastsLevelThreeARing) {
    StagePet* pet = addPet(836);
    // The level is set twice on purpose: a repeat must not add a second ghost, which the skeleton
    // count below would show.
    pet->setSummonLevel(2);
    pet->setSummonLevel(2);
    EXPECT_EQ(pet->getSummonLevel(), 2);
    EXPECT_EQ(pet->getPet()->blastTotal, 2);
    EXPECT_EQ(pet->getPet()->currentBlast, 2);
    EXPECT_EQ(childrenOf<SkeletonNode>(pet).size(), 2u);  // the pet and one ghost
    ASSERT_NE(pet->getSummonGhost(), nullptr);
    EXPECT_EQ(pet->getSummonGhost()->getOpacity(), 128);
    EXPECT_EQ(pet->getSparkParticle(), nullptr);
    EXPECT_EQ(particleFiles(pet), std::vector<std::string>{"magicpet.plist"});

    // Moving up a level replaces the effects of the one before: the ghost goes, the ring comes,
    // and the aura stays.
    pet->setSummonLevel(3);
    EXPECT_EQ(pet->getSummonGhost(), nullptr);
    EXPECT_EQ(childrenOf<SkeletonNode>(pet).size(), 1u);
    EXPECT_EQ(particleFiles(pet), (std::vector<std::string>{"magicpet.plist", "magicpet5ring.plist"}));

    pet->clearAllParticles();
    EXPECT_TRUE(particleFiles(pet).empty());
    // Called once the particles are gone, so it must work without them.
    pet->setInstantBlast();
    EXPECT_EQ(pet->getPet()->blastTotal, 2);
}

// setHit() takes nothing off the hit points; it reads what is left and either returns the pet to
// idle or lets it die. Zero and negative values both mean death, and the callback comes after the
// whole sequence: 0.4 + 0.2 + 0.003 + 0.15 = 0.753 s.
TEST_F(StagePetTest, AHitPetReturnsToIdleOrDiesAndOnlyThenRunsItsCallBack) {
    const struct {
        int16_t hpAfterHit;
        double callBackAfter;  // 0.4 s of shake and tint; dying adds 0.2 + 0.003 + 0.15 s
        bool survives;
    } cases[] = {{1, 0.4, true}, {0, 0.753, false}, {-5, 0.753, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hpAfterHit);
        StagePet* pet = addPet(836, c.hpAfterHit);
        // Undoes the squeezed scale of a new pet, so that the check for 1.0 after the hit has a
        // normal size to return to.
        pet->setScale(1);
        // A dying pet leaves its parent, and the checks after that still read it; this reference
        // keeps it alive for them.
        engine::RefPtr<StagePet> keep(pet);
        int calls = 0;
        // Starts as true so that the dying cases pass only if the callback really ran and found
        // the parent gone.
        bool hadParentAtCallBack = true;
        pet->setCallback(engine::CallFunc::create([&] {
            ++calls;
            hadParentAtCallBack = pet->getParent() != nullptr;
        }));
        pet->setHit();
        EXPECT_EQ(pet->getSkeleton()->getCurrentAnimationName(0), "pet");
        expectAbout(secondsUntil([&] { return calls > 0; }), c.callBackAfter);
        // Waits on after the callback to catch a second run of it.
        runFor(0.5f);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(hadParentAtCallBack, c.survives);
        if (c.survives) {
            EXPECT_EQ(pet->getSkeleton()->getCurrentAnimationName(0), "idle");
            EXPECT_EQ(pet->getColor(), engine::Color3B::WHITE);
            EXPECT_FLOAT_EQ(pet->getScale(), 1.0f);
        } else {
            EXPECT_EQ(pet->getParent(), nullptr);
            EXPECT_FLOAT_EQ(pet->getScaleX(), 1.3f);
        }
    }
}

// The child's name is the file name followed by the serial, here "traitglow.plist3". Adding does
// not look for an existing one, so two equal traits give two nodes, and each removal takes away
// just one of them. A serial that matches no child removes nothing.
TEST_F(StagePetTest, TraitParticlesAreNamedByFileAndSerial) {
    StagePet* pet = addPet(836);
    const PetTraitPListParticle glow{"traitglow.plist", 3};
    pet->addPetTraitParticle(glow);
    pet->addPetTraitParticle(glow);
    auto named = [&] {
        int n = 0;
        for (engine::Node* child : pet->getChildren())
            n += child->getName() == "traitglow.plist3";
        return n;
    };
    EXPECT_EQ(named(), 2);
    engine::Node* one = pet->getChildByName("traitglow.plist3");
    EXPECT_EQ(one->getLocalZOrder(), 2);
    EXPECT_FLOAT_EQ(one->getScale(), 0.6f);
    pet->removePetTraitParticle(glow);
    EXPECT_EQ(named(), 1);
    pet->removePetTraitParticle(PetTraitPListParticle{"traitglow.plist", 4});
    EXPECT_EQ(named(), 1);
}

TEST_F(StagePetTest, ASummonedPetFliesInAndANextPetWaitsBehindItsHost) {
    StagePet* host = addPet(836);
    // The target must be known before summon() starts the flight towards it.
    host->setSummonPosition(Vec2(100, 200));
    int arrived = 0;
    host->summon(engine::CallFunc::create([&] { ++arrived; }));
    ASSERT_NE(host->getCounterLabel(), nullptr);
    EXPECT_EQ(host->getCounterLabel()->getString(),
              std::to_string(static_cast<int>(host->getPet()->getMoveAtCurrentCardLevel())));
    expectAbout(secondsUntil([&] { return arrived > 0; }), 0.16);
    EXPECT_EQ(host->getPosition(), Vec2(100, 200));
    EXPECT_FLOAT_EQ(host->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(host->getScaleY(), 1.0f);

    StagePet* next = addPet(900);
    next->setPosition(100, 480);
    next->setSummonPosition(host->getPosition());
    // Drained first so that the count taken now has no pending release in it. The flight changes
    // the parent from the board to the host, and an equal count afterwards shows that the new hold
    // replaced the old one.
    drainPool();
    const unsigned references = next->getReferenceCount();
    next->summonAndChangeParent(host);
    runFor(0.2f);
    EXPECT_EQ(next->getParent(), host);
    EXPECT_EQ(next->getLocalZOrder(), -1);
    // The position is now relative to the host, so the waiting pet rests at the middle of the
    // host's picture and, with z order -1, behind it.
    EXPECT_EQ(next->getPosition(), Vec2(host->getContentSize().width / 2, host->getContentSize().height / 2));
    EXPECT_EQ(next->getReferenceCount(), references) << "held by its host as a child only";
}

// Covers both ways a host can disappear, by its own death and by removal from outside. In each the
// waiting pet must lose its parent and every hold the host had on it.
TEST_F(StagePetTest, APetWaitingBehindItsHostGoesWithTheHostWhateverTakesItAway) {
    for (const bool dies : {true, false}) {
        SCOPED_TRACE(dies ? "the host dies" : "the host is taken off the board");
        StagePet* host = addPet(836, 1);
        // The test's own reference keeps the pet readable after the host is gone and accounts for
        // the single count expected at the end.
        const engine::RefPtr<StagePet> waiting = addPet(900);
        host->setNextPet(waiting.get());
        waiting->setSummonPosition(host->getPosition());
        waiting->summonAndChangeParent(host);
        runFor(0.2f);
        ASSERT_EQ(waiting->getParent(), host);
        if (dies) {
            host->getPet()->currentHp = 0;
            host->setHit();
            // Two seconds leave ample room for the 0.753 s that a death takes.
            runFor(2);
        } else {
            host->removeFromParentAndCleanup(true);
        }
        drainPool();
        EXPECT_EQ(waiting->getParent(), nullptr);
        EXPECT_EQ(waiting->getReferenceCount(), 1u) << "nothing else holds it";
    }
}
