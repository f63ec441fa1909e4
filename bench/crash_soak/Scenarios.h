#pragma once
// What the soak makes the player do between kills: a launch onto the world map, a bot stage taken to
// its result, and one action on each screen that saves the most, as scripted touches at virtual times
// on the host's 320 x 480 design screen (the mid-game sample player's screens).
#include <array>
#include <cstdio>
#include <ctime>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Ledger.h"
#include "SaveSnapshot.h"

namespace crashsoak {

struct Plan {
    std::vector<std::string> args;  // the host's options besides the folders, the seed and the kill
    std::string touches;            // a touch script; empty: none
};

struct Scenario {
    const char* name;
    int weight;
    Allowance allowance;
    std::function<Plan(std::mt19937&, const SaveSnapshot&)> plan;
};

namespace detail {

inline int pick(std::mt19937& rng, int n) {
    return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng);
}

inline std::string tap(double t, int x, int y) {
    char line[64];
    std::snprintf(line, sizeof line, "t=%g tap %d %d\n", t, x, y);
    return line;
}

// One finger pushing the shop's list 250 points up, from t.
inline std::string scrollUp(double t) {
    char line[512];
    std::snprintf(line, sizeof line,
                  "t=%g down 0 160 100\nt=%g move 0 160 150\nt=%g move 0 160 200\nt=%g move 0 160 250\n"
                  "t=%g move 0 160 300\nt=%g move 0 160 350\nt=%g up 0 160 350\n",
                  t, t + 0.05, t + 0.1, t + 0.15, t + 0.2, t + 0.25, t + 0.5);
    return line;
}

// The title, then the world map (on from about 3.1 s).
inline const char* kTitle = "t=2.5 tap 160 240\n";
constexpr int kMenuY = 21;
constexpr int kPetBoxX = 99, kShopX = 163, kMailX = 227;

inline Plan touchPlan(const std::string& touches, double seconds) {
    char s[32];
    std::snprintf(s, sizeof s, "%g", seconds);
    return Plan{{"--fast", "--seconds", s}, touches};
}

// A card of the box grid (rows of five from the top) or a slot of the team above it.
inline std::array<int, 2> boxCard(int k) {
    return {40 + 60 * (k % 5), 310 - 66 * (k / 5)};
}
inline std::array<int, 2> teamSlot(int j) {
    return {34 + 50 * j, 390};
}

// A pet to act on: a team slot, or one of the box's first four rows.
inline std::string openPet(std::mt19937& rng, const SaveSnapshot& s, double t) {
    const int box = static_cast<int>(std::min<size_t>(s.boxCount, 20));
    if (box == 0 || pick(rng, 2) == 0) {
        const auto at = teamSlot(pick(rng, 6));
        return tap(t, at[0], at[1]);
    }
    const auto at = boxCard(pick(rng, box));
    return tap(t, at[0], at[1]);
}

// Today's cell of the calendar (the host's clock starts at the real date).
inline std::array<int, 2> calendarCell(int day) {
    static constexpr int kX[] = {36, 78, 119, 161, 202, 244, 286};
    static constexpr int kY[] = {268, 222, 178, 132, 88};
    return {kX[(day - 1) % 7], kY[std::min(4, (day - 1) / 7)]};
}

inline int today() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    gmtime_r(&now, &t);
    return t.tm_mday;
}

}  // namespace detail

// The restart after a kill: the title and the world map, whose visit saves and uploads.
inline Plan launchPlan() {
    return Plan{{"--fast", "--seconds", "8", "--tap-title"}, ""};
}

// `worthless`: the pet kinds a boost eats for nothing.
inline std::vector<Scenario> scenarios(const std::set<int>& worthless) {
    using namespace detail;
    Allowance pays;
    pays.pays = true;
    Allowance stage;
    stage.lives = 1;
    Allowance release;
    release.releases = 1;
    Allowance boost;
    boost.consumesPets = true;
    boost.worthless = worthless;
    Allowance evolve;
    evolve.pays = evolve.consumesPets = true;

    std::vector<Scenario> all;
    all.push_back(
        {"launch", 1, Allowance{}, [](std::mt19937&, const SaveSnapshot&) { return launchPlan(); }});
    all.push_back(
        {"play", 5, stage, [](std::mt19937& rng, const SaveSnapshot& s) {
             // Enemy stages: the bot wins some (the result scene pays) and loses some (the
             // stage's life is paid at the offer's give-up).
             std::vector<std::string> zones;
             for (const char* zone : {"red1", "red4"}) {
                 if (s.stageCounts.count(zone) != 0 && s.stageCounts.at(zone) > 0)
                     zones.emplace_back(zone);
             }
             if (zones.empty())
                 return launchPlan();
             const std::string zone = zones[static_cast<size_t>(pick(rng, static_cast<int>(zones.size())))];
             const int index = pick(rng, s.stageCounts.at(zone));
             return Plan{{"--play-stage", zone + ":" + std::to_string(index), "--bot", "--after-stage", "10"},
                         ""};
         }});
    all.push_back({"shop draw", 1, pays, [](std::mt19937& rng, const SaveSnapshot&) {
                       const int x = pick(rng, 2) == 0 ? 102 : 218;
                       return touchPlan(std::string(kTitle) + tap(6, kShopX, kMenuY) + scrollUp(9) +
                                            tap(11, x, 165) + tap(13, 160, 94),
                                        17);
                   }});
    all.push_back({"shop pet", 1, pays, [](std::mt19937& rng, const SaveSnapshot&) {
                       const int x = 53 + 88 * pick(rng, 3);
                       return touchPlan(std::string(kTitle) + tap(6, kShopX, kMenuY) + scrollUp(9) +
                                            scrollUp(10) + scrollUp(11) + tap(13, x, 148) + tap(15, 160, 127),
                                        19);
                   }});
    all.push_back({"shop beans", 1, pays, [](std::mt19937& rng, const SaveSnapshot&) {
                       const int x = 57 + 88 * pick(rng, 3);
                       return touchPlan(std::string(kTitle) + tap(6, kShopX, kMenuY) + scrollUp(9) +
                                            scrollUp(10) + scrollUp(11) + scrollUp(12) + tap(14, x, 85) +
                                            tap(16, 160, 94),
                                        20);
                   }});
    all.push_back({"pet to team", 2, Allowance{}, [](std::mt19937& rng, const SaveSnapshot& s) {
                       const int box = static_cast<int>(std::min<size_t>(s.boxCount, 20));
                       const auto card = boxCard(pick(rng, std::max(box, 1)));
                       return touchPlan(std::string(kTitle) + tap(6, kPetBoxX, kMenuY) +
                                            tap(9, card[0], card[1]) + tap(11, 85, 54),
                                        15);
                   }});
    all.push_back({"pet release", 1, release, [](std::mt19937& rng, const SaveSnapshot& s) {
                       const int box = static_cast<int>(std::min<size_t>(s.boxCount, 20));
                       const auto card = boxCard(pick(rng, std::max(box, 1)));
                       return touchPlan(std::string(kTitle) + tap(6, kPetBoxX, kMenuY) +
                                            tap(9, card[0], card[1]) + tap(11, 235, 54) + tap(13, 91, 138),
                                        17);
                   }});
    all.push_back({"pet boost", 2, boost, [](std::mt19937& rng, const SaveSnapshot& s) {
                       // The first fodder slot, the chooser's first pet, then the boost.
                       return touchPlan(std::string(kTitle) + tap(6, kPetBoxX, kMenuY) + openPet(rng, s, 9) +
                                            tap(11, 280, 300) + tap(13, 60, 280) + tap(15, 40, 382) +
                                            tap(17, 160, 140),
                                        22);
                   }});
    all.push_back({"pet evolve", 2, evolve, [](std::mt19937& rng, const SaveSnapshot& s) {
                       return touchPlan(std::string(kTitle) + tap(6, kPetBoxX, kMenuY) + openPet(rng, s, 9) +
                                            tap(11, 40, 300) + tap(13, 160, 95),
                                        18);
                   }});
    all.push_back({"pet box row", 1, pays, [](std::mt19937&, const SaveSnapshot&) {
                       return touchPlan(std::string(kTitle) + tap(6, kPetBoxX, kMenuY) + tap(9, 40, 50) +
                                            tap(11, 199, 145),
                                        15);
                   }});
    all.push_back({"calendar", 2, pays, [](std::mt19937& rng, const SaveSnapshot&) {
                       // Opened twice: on its first opening the cells up to today have no box to touch
                       // (their atlas is loaded after them).
                       const int day = today();
                       std::string touches =
                           std::string(kTitle) + tap(6, 295, 420) + tap(8.5, 288, 408) + tap(10.5, 295, 420);
                       // Today's cell, or a missed day; a day that is to be bought (a missed one, or
                       // every seventh day before its week is complete) is bought with gems.
                       const auto cell =
                           calendarCell(day > 1 && pick(rng, 3) == 0 ? 1 + pick(rng, day - 1) : day);
                       touches += tap(13, cell[0], cell[1]) + tap(15, 220, 185);
                       return touchPlan(touches, 19);
                   }});
    all.push_back({"mail", 2, Allowance{}, [](std::mt19937& rng, const SaveSnapshot& s) {
                       const int row = pick(
                           rng, static_cast<int>(std::min<size_t>(std::max<size_t>(s.inbox.size(), 1), 5)));
                       return touchPlan(
                           std::string(kTitle) + tap(6, kMailX, kMenuY) + tap(10, 206, 370 - 60 * row), 14);
                   }});
    return all;
}

}  // namespace crashsoak
