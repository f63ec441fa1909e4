/*
 * Walks the folder once, keeps each document that parses under its relative path, then lets one
 * small reader per known file copy values into a single SaveSnapshot. A file that is absent or
 * unreadable is not in that map, so its fields keep their defaults and the readers after it still
 * run. The card progress lists are sorted only after both the box and the team have been read,
 * because the comparisons in Ledger.h match pets by position. The pet table of the asset folder
 * goes through the same decrypting and parsing, separately from any snapshot.
 */
#pragma once
// What the player owns, as the files of a writable folder hold it while the game is not running: every
// file decrypted and parsed as the game would, and the player's currencies, pets, campaign progress,
// calendar and inbox taken from them.
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Data.h"
#include "utils/GFCrypto.h"

namespace crashsoak {

struct CalendarDay {
    bool got = false;
    std::string type;  // "bean", "gem", "pet"
    int64_t value = 0;
    // findLosses expects gems for a collected gem day only when this is "retention"; for bean and
    // pet days it is not looked at.
    std::string gotBy;
};

struct Mail {
    std::string kind;  // messageTypeFull, e.g. "response_life"
    // Counted as beans for "response_" kinds other than "response_life", which stands for one life
    // whatever the amount is.
    int64_t amount = 0;
};

struct SaveSnapshot {
    std::vector<std::string> unreadable;  // "name: why"
    std::vector<std::string> keptAside;   // "*.corrupt" files
    bool hasPlayer = false;
    // hearts caps the lives that answered mail can add: with 4 lives, 5 hearts and 3 answered life
    // messages, findLosses expects 5 lives, not 7.
    int64_t lives = 0, hearts = 0, gems = 0, beans = 0, rows = 0;
    // Box and team together: per kind, the card progress of each pet (level * 1e6 + gems eaten), best
    // first.
    std::map<int, std::vector<int64_t>> pets;
    // Slot order is kept, so moving a pet to another slot makes two snapshots differ in
    // ownsOtherwise even though pets stays the same.
    std::vector<int> team;                                      // the kinds in the team's slots (0: empty)
    std::map<std::string, std::pair<int64_t, int64_t>> stages;  // "zone:index" -> stars, best score
    std::set<std::string> openStages;                           // "zone:index" playable
    std::set<std::string> openZones;
    // Bounds the stage index that a "play" scenario picks; the zone's own closing record is not
    // counted.
    std::map<std::string, int> stageCounts;    // zone -> stages recorded
    std::map<std::string, int64_t> zoneMarks;  // zone -> cleared, all stars, bosses killed, summed
    // Days are compared only between snapshots of the same month, so a new month's uncollected
    // calendar is no loss.
    std::string month;                         // "YYYY-MM" of the calendar
    std::map<int, CalendarDay> days;
    std::map<std::string, Mail> inbox;  // objectId -> message
    bool stageRunning = false;          // "gamestart": the last run ended inside a stage

    // Box and team pets together, without empty team slots, since readPets never stores ID 0.
    size_t petCount() const {
        size_t n = 0;
        for (const auto& kind : pets)
            n += kind.second.size();
        return n;
    }
    // Pets from petbox.json alone; the scenarios use it to choose a card position that is
    // occupied, which petCount would overstate by the team.
    size_t boxCount = 0;
};

namespace detail {

inline bool readBytes(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// As the game reads a save file: decrypted, cut after its last "}", parsed; a root that is no object
// counts as unreadable.
inline bool parseSave(const std::string& bytes, bool encrypted, rapidjson::Document& doc, std::string& why) {
    std::string text = bytes;
    if (encrypted) {
        int length = 0;
        bool clean = false;
        const engine::Data data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        const GFCrypto::Buffer plain = GFCrypto::decrypt(data, length, &clean);
        // Both results are needed: a buffer may come back while the clean flag stays false, and
        // that counts as a failed decryption too.
        if (!plain || !clean) {
            why = "does not decrypt";
            return false;
        }
        text.assign(reinterpret_cast<const char*>(plain.get()), static_cast<size_t>(length));
        const size_t close = text.rfind('}');
        // Drops whatever follows the last brace: for {"a":1}xyz the brace is at 6 and the text is
        // erased from 7. Without a brace the whole text goes, and the parse below then fails on an
        // empty document.
        text.erase(close == std::string::npos ? 0 : close + 1);
    }
    // Parsing stops once the root value is complete, so trailing bytes in a plain file, which is
    // not cut as above, are no error either.
    doc.Parse<rapidjson::kParseFullPrecisionFlag | rapidjson::kParseStopWhenDoneFlag>(text.c_str());
    if (doc.HasParseError()) {
        why = "does not parse (offset " + std::to_string(doc.GetErrorOffset()) + ")";
        return false;
    }
    if (!doc.IsObject()) {
        why = "has no object root";
        return false;
    }
    return true;
}

// The fallback covers a value that is no object, a missing key and a member that is not a number,
// so a number stored as a string also yields it. Fractions are cut toward zero: 2.9 becomes 2.
inline int64_t intOf(const rapidjson::Value& object, const char* key, int64_t fallback = 0) {
    if (!object.IsObject())
        return fallback;
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsNumber())
        return fallback;
    return it->value.IsInt64() ? it->value.GetInt64() : static_cast<int64_t>(it->value.GetDouble());
}

// An empty result can mean a missing key, a wrong type or a string that really is empty; callers
// can't tell these apart.
inline std::string stringOf(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject())
        return "";
    const auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
}

// The pointer refers into the document and is good only while that document lives unchanged. The
// member may have any type, so callers check for an array themselves.
inline const rapidjson::Value* entryOf(const rapidjson::Value& doc) {
    if (!doc.IsObject())
        return nullptr;
    const auto it = doc.FindMember("entry");
    return it == doc.MemberEnd() ? nullptr : &it->value;
}

inline void readPets(const rapidjson::Value& doc, SaveSnapshot& s, bool box) {
    const rapidjson::Value* entry = entryOf(doc);
    if (entry == nullptr || !entry->IsArray())
        return;
    for (const auto& pet : entry->GetArray()) {
        const int64_t id = intOf(pet, "ID");
        // Pushed before the zero check below, so an empty slot still holds its place in the team.
        if (!box)
            s.team.push_back(static_cast<int>(id));
        if (id == 0)
            continue;
        // One number that orders by level first: level 3 with 250 eaten gives 3000250, above level
        // 2 with 900000 eaten at 2900000. This holds while CardCurrent stays below a million. A
        // missing level counts as 1.
        s.pets[static_cast<int>(id)].push_back(intOf(pet, "CardLevel", 1) * 1000000 +
                                               intOf(pet, "CardCurrent"));
        if (box)
            ++s.boxCount;
    }
}

// `{"entry":[{"<zone>Progress":{"entry":[stage, ...]}}, ...]}` and the same shape of "<zone>Lock".
inline void readZones(const rapidjson::Value& doc, const char* suffix, SaveSnapshot& s) {
    const rapidjson::Value* entry = entryOf(doc);
    if (entry == nullptr || !entry->IsArray())
        return;
    const std::string tail = suffix;
    for (const auto& zone : entry->GetArray()) {
        if (!zone.IsObject())
            continue;
        for (const auto& member : zone.GetObject()) {
            const std::string key = member.name.GetString();
            // The key must end in the suffix and have a name before it: "red1Progress" gives
            // "red1", while a bare "Progress" is skipped.
            if (key.size() <= tail.size() || key.compare(key.size() - tail.size(), tail.size(), tail) != 0)
                continue;
            const std::string name = key.substr(0, key.size() - tail.size());
            const rapidjson::Value* records = entryOf(member.value);
            if (records == nullptr || !records->IsArray())
                continue;
            // For locks only the first record decides, and a missing "locked" means locked, so a
            // zone is never reported open for lack of data.
            if (tail == "Lock") {
                if (!records->Empty() && intOf((*records)[0], "locked", 1) == 0)
                    s.openZones.insert(name);
                continue;
            }
            int index = 0;
            for (const auto& stage : records->GetArray()) {
                if (stage.IsObject() && stage.HasMember("zoneclear")) {
                    // The zone's own record after its stages.
                    s.zoneMarks[name] =
                        intOf(stage, "zoneclear") + intOf(stage, "allstars") + intOf(stage, "bosskilled");
                    continue;
                }
                // The index advances only for stages, as the zone's record leaves the loop turn
                // earlier. Two stages and that record give "red1:0", "red1:1" and a count of 2.
                const std::string at = name + ":" + std::to_string(index++);
                s.stages[at] = {intOf(stage, "stars"), intOf(stage, "lmaxscore")};
                if (intOf(stage, "locked", 1) == 0)
                    s.openStages.insert(at);
            }
            s.stageCounts[name] = index;
        }
    }
}

inline void readCalendar(const rapidjson::Value& doc, SaveSnapshot& s) {
    const rapidjson::Value* entry = entryOf(doc);
    if (entry == nullptr || !entry->IsArray() || entry->Empty())
        return;
    const rapidjson::Value& record = (*entry)[0];
    // Taken before the bonus list is checked, so a month can be known while days stays empty.
    s.month = stringOf(record, "yearMonth");
    const auto bonus = record.IsObject() ? record.FindMember("bonus") : record.MemberEnd();
    if (!record.IsObject() || bonus == record.MemberEnd() || !bonus->value.IsArray())
        return;
    for (const auto& day : bonus->value.GetArray()) {
        CalendarDay d;
        d.got = stringOf(day, "got") == "YES";
        d.type = stringOf(day, "bonustype");
        d.value = intOf(day, "bonusvalue");
        d.gotBy = stringOf(day, "gotby");
        // A repeated day number overwrites the earlier entry, and an entry without one lands under
        // day 0.
        s.days[static_cast<int>(intOf(day, "day"))] = d;
    }
}

inline void readInbox(const rapidjson::Value& doc, SaveSnapshot& s) {
    const rapidjson::Value* entry = entryOf(doc);
    if (entry == nullptr || !entry->IsArray())
        return;
    for (const auto& message : entry->GetArray()) {
        Mail mail;
        mail.kind = stringOf(message, "messageTypeFull");
        const auto object = message.IsObject() ? message.FindMember("messageObject") : message.MemberEnd();
        if (message.IsObject() && object != message.MemberEnd())
            mail.amount = intOf(object->value, "amount");
        // The objectId is the identity that findLosses relies on: an id found before and not after
        // counts as answered. Messages that share an id, or have none, collapse into the last one
        // read.
        s.inbox[stringOf(message, "objectId")] = mail;
    }
}

}  // namespace detail

// The kinds of the asset folder's pet table that are worth nothing as fodder (no "Feedmultiplier").
inline std::set<int> worthlessFodder(const std::string& assets) {
    std::set<int> kinds;
    std::string bytes;
    std::string why;
    rapidjson::Document doc;
    // Any failure here or below returns an empty set, which means no kind is excused as worthless,
    // not that the table was checked.
    if (!detail::readBytes(assets + "/databases/master.json", bytes) ||
        !detail::parseSave(bytes, true, doc, why))
        return kinds;
    const rapidjson::Value* entry = detail::entryOf(doc);
    if (entry == nullptr || !entry->IsArray())
        return kinds;
    for (const auto& kind : entry->GetArray()) {
        const auto it = kind.IsObject() ? kind.FindMember("Feedmultiplier") : kind.MemberEnd();
        // A multiplier of zero or less, or one that is no number, counts like a missing one. A row
        // without an ID adds 0, which matches no pet because readPets skips that ID.
        if (!kind.IsObject() || it == kind.MemberEnd() || !it->value.IsNumber() || it->value.GetDouble() <= 0)
            kinds.insert(static_cast<int>(detail::intOf(kind, "ID")));
    }
    return kinds;
}

// Every "*.json" of the folder must read as the game reads it: the simulated phone's own files and the
// key-value store as plain JSON, everything else encrypted (the cloud's copy of the game's aggregate
// too). "*.tmp" (a write the kill cut short before its rename) and the game's log are no save files.
inline SaveSnapshot readSnapshot(const std::string& folder) {
    namespace fs = std::filesystem;
    SaveSnapshot s;
    std::map<std::string, rapidjson::Document> docs;
    // With the error code, a folder that can't be opened gives no loop turns instead of an
    // exception, and the result is a snapshot with hasPlayer false.
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file())
            continue;
        // Relative with forward slashes, since the lookups below and the plain-file rule compare
        // against names such as "Levels/zoneProgress.json".
        const std::string name = fs::relative(it->path(), folder).generic_string();
        const std::string ext = it->path().extension().string();
        // Only the last extension counts: "player.json.corrupt" is listed here, and
        // "player.json.tmp" falls through to the next check and is skipped.
        if (ext == ".corrupt") {
            s.keptAside.push_back(name);
            continue;
        }
        if (ext != ".json")
            continue;
        const bool cloudCopy = it->path().filename().string().rfind("gamestate-", 0) == 0;
        // The "gamestate-" test overrides the folder rule: "javaside/gamestate-1.json" is
        // decrypted, while other JSON files under "javaside/" are parsed as they are.
        const bool plain = (name.rfind("javaside/", 0) == 0 && !cloudCopy) || name == "keyvalues.json";
        std::string bytes;
        // Stands only if readBytes fails; parseSave replaces it on each of its failing paths.
        std::string why = "cannot be read";
        rapidjson::Document doc;
        if (!detail::readBytes(it->path(), bytes) || !detail::parseSave(bytes, !plain, doc, why)) {
            s.unreadable.push_back(name + ": " + why);
            continue;
        }
        docs[name] = std::move(doc);
    }
    // Directory order is unspecified, so sorting makes the lists comparable from run to run.
    std::sort(s.unreadable.begin(), s.unreadable.end());
    std::sort(s.keptAside.begin(), s.keptAside.end());

    // Returns a pointer into docs, which must not change from here on.
    const auto doc = [&docs](const char* name) -> const rapidjson::Value* {
        const auto it = docs.find(name);
        return it == docs.end() ? nullptr : &it->second;
    };
    if (const rapidjson::Value* player = doc("player.json")) {
        const rapidjson::Value* entry = detail::entryOf(*player);
        if (entry != nullptr && entry->IsArray() && !entry->Empty()) {
            const rapidjson::Value& r = (*entry)[0];
            s.hasPlayer = true;
            s.lives = detail::intOf(r, "Lives");
            s.hearts = detail::intOf(r, "Hearts");
            s.gems = detail::intOf(r, "Gems");
            s.beans = detail::intOf(r, "Beans");
            s.rows = detail::intOf(r, "Petboxrows");
        }
    }
    if (const rapidjson::Value* box = doc("petbox.json"))
        detail::readPets(*box, s, true);
    if (const rapidjson::Value* team = doc("team.json"))
        detail::readPets(*team, s, false);
    // Sorting through reverse iterators leaves the largest first: 1000000, 3000250, 2000000
    // becomes 3000250, 2000000, 1000000.
    for (auto& kind : s.pets)
        std::sort(kind.second.rbegin(), kind.second.rend());
    if (const rapidjson::Value* progress = doc("Levels/zoneProgress.json"))
        detail::readZones(*progress, "Progress", s);
    if (const rapidjson::Value* locks = doc("Levels/zoneLock.json"))
        detail::readZones(*locks, "Lock", s);
    if (const rapidjson::Value* calendar = doc("monthlystamp.json"))
        detail::readCalendar(*calendar, s);
    if (const rapidjson::Value* inbox = doc("messagebox.json"))
        detail::readInbox(*inbox, s);
    if (const rapidjson::Value* store = doc("keyvalues.json")) {
        // The root is known to be an object here, because parseSave rejects any other, and
        // FindMember requires one.
        const auto it = store->FindMember("gamestart");
        s.stageRunning = it != store->MemberEnd() && it->value.IsBool() && it->value.GetBool();
    }
    return s;
}

}  // namespace crashsoak
