#pragma once
// The rules a save must keep across a kill and a restart, as a comparison of what the player owned
// before and after: progress never goes back; currencies and pets go only as payment for a credit that
// is there too, or as what the action itself gives away; a collected calendar day and an answered
// message have their rewards; a stage costs at most one life however often the game dies around it.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "SaveSnapshot.h"

namespace crashsoak {

// What the runs between the two snapshots may take.
struct Allowance {
    bool pays = false;          // gems and beans may go, against a credit
    bool consumesPets = false;  // pets may be eaten or evolved away, against a credit
    int releases = 0;           // pets that may go with nothing in return
    int lives = 0;              // lives that stages may cost
    std::set<int> worthless;    // with consumesPets: kinds worth nothing as fodder, eaten for nothing
};

namespace detail {

inline std::string change(const char* what, int64_t before, int64_t after) {
    return std::string(what) + " " + std::to_string(before) + " -> " + std::to_string(after);
}

// Something the player did not have before: a currency, a pet, a card level, a star, a day.
inline bool anyCredit(const SaveSnapshot& b, const SaveSnapshot& a) {
    if (a.gems > b.gems || a.beans > b.beans || a.rows > b.rows || a.lives > b.lives)
        return true;
    for (const auto& [kind, after] : a.pets) {
        const auto it = b.pets.find(kind);
        if (it == b.pets.end() || after.size() > it->second.size())
            return true;
        // Best first on both sides: a pet that gained lifts its place in the order.
        for (size_t i = 0; i < after.size(); ++i) {
            if (after[i] > it->second[i])
                return true;
        }
    }
    for (const auto& [stage, after] : a.stages) {
        const auto it = b.stages.find(stage);
        if (it == b.stages.end() || after.first > it->second.first || after.second > it->second.second)
            return true;
    }
    for (const auto& [zone, after] : a.zoneMarks) {
        const auto it = b.zoneMarks.find(zone);
        if (it == b.zoneMarks.end() || after > it->second)
            return true;
    }
    if (a.month == b.month) {
        for (const auto& [day, after] : a.days) {
            const auto it = b.days.find(day);
            if (after.got && (it == b.days.end() || !it->second.got))
                return true;
        }
    }
    return false;
}

}  // namespace detail

// Empty when `after` keeps everything of `before` that the allowance does not let go.
inline std::vector<std::string> findLosses(const SaveSnapshot& b, const SaveSnapshot& a,
                                           const Allowance& allow) {
    using detail::change;
    std::vector<std::string> losses;
    if (!a.hasPlayer) {
        if (b.hasPlayer)
            losses.push_back("the player record is gone");
        return losses;
    }
    const bool credit = detail::anyCredit(b, a);

    for (const auto& [stage, before] : b.stages) {
        const auto it = a.stages.find(stage);
        const std::pair<int64_t, int64_t> after =
            it == a.stages.end() ? std::make_pair(int64_t(0), int64_t(0)) : it->second;
        if (after.first < before.first)
            losses.push_back(change(("stars of " + stage).c_str(), before.first, after.first));
        if (after.second < before.second)
            losses.push_back(change(("best score of " + stage).c_str(), before.second, after.second));
    }
    for (const auto& [zone, before] : b.zoneMarks) {
        const auto it = a.zoneMarks.find(zone);
        const int64_t after = it == a.zoneMarks.end() ? 0 : it->second;
        if (after < before)
            losses.push_back(change(("clear, all-stars and boss marks of " + zone).c_str(), before, after));
    }
    for (const std::string& stage : b.openStages) {
        if (a.openStages.count(stage) == 0)
            losses.push_back("stage " + stage + " is locked again");
    }
    for (const std::string& zone : b.openZones) {
        if (a.openZones.count(zone) == 0)
            losses.push_back("zone " + zone + " is locked again");
    }
    if (a.rows < b.rows)
        losses.push_back(change("pet box rows", b.rows, a.rows));
    if (a.gems < b.gems && !(allow.pays && credit))
        losses.push_back(change("gems", b.gems, a.gems) + " with nothing credited");
    if (a.beans < b.beans && !(allow.pays && credit))
        losses.push_back(change("beans", b.beans, a.beans) + " with nothing credited");
    if (a.lives < b.lives - allow.lives)
        losses.push_back(change("lives", b.lives, a.lives) + " (at most " + std::to_string(allow.lives) +
                         " may go)");

    int64_t gone = 0;
    std::string goneKinds;
    for (const auto& [kind, before] : b.pets) {
        const auto it = a.pets.find(kind);
        const size_t left = it == a.pets.end() ? 0 : it->second.size();
        if (left < before.size() && allow.consumesPets && allow.worthless.count(kind) != 0) {
            continue;
        } else if (left < before.size()) {
            gone += static_cast<int64_t>(before.size() - left);
            goneKinds += (goneKinds.empty() ? "" : ", ") + std::to_string(kind) + " x" +
                         std::to_string(before.size() - left);
        } else {
            // The same pets: none of them may have lost card progress.
            for (size_t i = 0; i < before.size(); ++i) {
                if (it->second[i] < before[i]) {
                    losses.push_back(change(("card progress of a pet " + std::to_string(kind)).c_str(),
                                            before[i], it->second[i]));
                    break;
                }
            }
        }
    }
    if (gone > 0 && !(allow.consumesPets && credit) && gone > allow.releases)
        losses.push_back("pets gone with nothing in return: " + goneKinds);

    // A day collected now has its reward in the files too.
    if (a.month == b.month && !a.month.empty()) {
        int64_t beans = 0, gems = 0, pets = 0;
        std::string days;
        for (const auto& [day, after] : a.days) {
            const auto it = b.days.find(day);
            if (!after.got || (it != b.days.end() && it->second.got))
                continue;
            days += (days.empty() ? "" : ",") + std::to_string(day);
            if (after.type == "bean")
                beans += after.value;
            else if (after.type == "pet")
                ++pets;
            else if (after.type == "gem" && after.gotBy == "retention")
                gems += after.value;
        }
        if (beans > 0 && a.beans < b.beans + beans)
            losses.push_back("calendar day " + days + " collected, " + change("beans", b.beans, a.beans));
        if (gems > 0 && a.gems < b.gems + gems)
            losses.push_back("calendar day " + days + " collected, " + change("gems", b.gems, a.gems));
        if (pets > 0 && static_cast<int64_t>(a.petCount()) < static_cast<int64_t>(b.petCount()) + pets)
            losses.push_back(
                "calendar day " + days + " collected, " +
                change("pets", static_cast<int64_t>(b.petCount()), static_cast<int64_t>(a.petCount())));
        for (const auto& [day, before] : b.days) {
            const auto it = a.days.find(day);
            if (before.got && (it == a.days.end() || !it->second.got))
                losses.push_back("calendar day " + std::to_string(day) + " is uncollected again");
        }
    }

    // An answered message has its reward.
    int64_t lives = 0, beans = 0;
    std::string answered;
    for (const auto& [id, mail] : b.inbox) {
        if (a.inbox.count(id) != 0)
            continue;
        if (mail.kind == "response_life") {
            ++lives;
        } else if (mail.kind.rfind("response_", 0) == 0 && mail.amount > 0) {
            beans += mail.amount;
        } else {
            continue;
        }
        answered += (answered.empty() ? "" : ", ") + mail.kind;
    }
    if (lives > 0 && a.lives < std::min(b.lives + lives, b.hearts) - allow.lives)
        losses.push_back("answered " + answered + ", " + change("lives", b.lives, a.lives));
    if (beans > 0 && a.beans < b.beans + beans)
        losses.push_back("answered " + answered + ", " + change("beans", b.beans, a.beans));
    return losses;
}

// Whether anything the player owns differs: an action that reached the disk.
inline bool ownsOtherwise(const SaveSnapshot& b, const SaveSnapshot& a) {
    return a.gems != b.gems || a.beans != b.beans || a.rows != b.rows || a.lives != b.lives ||
           a.pets != b.pets || a.team != b.team || a.stages != b.stages || a.openStages != b.openStages ||
           a.inbox.size() != b.inbox.size() || detail::anyCredit(b, a);
}

}  // namespace crashsoak
