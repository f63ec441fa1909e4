// Per-frame cost of Director::step(1/60) for a scene of N busy nodes: each runs a looping
// move-scale-wait-call-back sequence and a repeating timer. Linear growth shows as a flat
// "ns_per_node" across the sizes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "engine/actions/actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

void BM_SceneStep(benchmark::State& state) {
    using namespace engine;
    const int64_t nodes = state.range(0);
    Director* director = Director::getInstance();
    director->reset();

    Scene* scene = Scene::create();
    director->runWithScene(scene);
    director->step(kDt);  // the switch

    uint64_t callbacks = 0;
    uint64_t ticks = 0;
    for (int64_t i = 0; i < nodes; ++i) {
        Node* node = Node::create();
        node->setPosition(static_cast<float>(i % 640), static_cast<float>(i % 960));
        scene->addChild(node);
        // Phases differ per node so that the boundaries do not all fall on the same frame.
        const float delay = 0.05f + 0.01f * static_cast<float>(i % 7);
        node->runAction(RepeatForever::create(Sequence::create(
            MoveBy::create(0.3f, Vec2(10, 0)), ScaleTo::create(0.2f, 1.0f + 0.1f * static_cast<float>(i % 3)),
            DelayTime::create(delay), CallFunc::create([&callbacks] { ++callbacks; }))));
        node->schedule([&ticks](float) { ++ticks; }, 0.1f, "tick");
    }
    for (int i = 0; i < 120; ++i)
        director->step(kDt);  // settle: pools drained, vectors grown

    double totalNs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        director->step(kDt);
        const auto end = std::chrono::steady_clock::now();
        totalNs += std::chrono::duration<double, std::nano>(end - start).count();
    }
    benchmark::DoNotOptimize(callbacks);
    benchmark::DoNotOptimize(ticks);

    const double iterations = static_cast<double>(state.iterations());
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["ns_per_frame"] = totalNs / iterations;
    state.counters["ns_per_node"] = totalNs / iterations / static_cast<double>(nodes);
    state.counters["actions"] =
        static_cast<double>(director->getActionManager()->getNumberOfRunningActions());
    state.SetItemsProcessed(state.iterations() * nodes);

    director->reset();
}

}  // namespace

BENCHMARK(BM_SceneStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
