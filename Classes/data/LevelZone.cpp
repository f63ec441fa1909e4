/*
 * Holds a zone's stage progress, its selected stage and its lock, and carries them between memory
 * and the JSON save files. A stage is selected first, because updateProgress and unlockNextStage
 * act on that selection; they change memory only, and saveStageProgress then writes the result.
 * Saving rebuilds the whole file, copying the other zones' elements and replacing this zone's. The
 * conversion and lock functions prepare those files: convertOldProgress has to come before
 * convertOldScore, which reads the file the former writes. The three small subclasses at the end
 * only name a JSON file and record a selection.
 */
#include "data/LevelZone.h"

#include <cmath>

#include "data/CampaignFiles.h"
#include "data/JsonRead.h"
#include "data/LevelZoneContainer.h"
#include "data/StageInfoContainer.h"
#include "data/ZoneLock.h"
#include "data/ZoneLockContainer.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "utils/GFFileUtils.h"

using namespace JsonRead;

namespace {

// Order matters: convertOldProgress writes the zones to the new file in this order.
const char* const kOldProgressFiles[] = {
    "Levels/gcastleProgress.json", "Levels/field1Progress.json",   "Levels/tree1Progress.json",
    "Levels/field2Progress.json",  "Levels/cave1Progress.json",    "Levels/field3Progress.json",
    "Levels/field4Progress.json",  "Levels/dcastle1Progress.json", "Levels/zone9Progress.json",
};

// Each search starts again at the front, so a match formed by joining the remains is removed too.
// The part must not be empty, or the loop would never end.
std::string withoutEvery(std::string text, const std::string& part) {
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part))
        text.erase(at, part.size());
    return text;
}

// Copies the characters into the allocator, so the value outlives the string it came from.
rapidjson::Value text(const std::string& s, rapidjson::Document::AllocatorType& a) {
    return rapidjson::Value(s.c_str(), static_cast<rapidjson::SizeType>(s.size()), a);
}

// {name: {"entry": list}}
rapidjson::Value namedEntry(const std::string& name, rapidjson::Value list,
                            rapidjson::Document::AllocatorType& a) {
    rapidjson::Value inner(rapidjson::kObjectType);
    // AddMember moves its arguments: the list is null afterwards and must belong to the same
    // allocator.
    inner.AddMember("entry", list, a);
    rapidjson::Value element(rapidjson::kObjectType);
    element.AddMember(text(name, a), inner, a);
    return element;
}

// A member that is present but null counts as missing, so the save functions do not replace such
// an element.
bool hasNamedMember(const rapidjson::Value& element, const std::string& name) {
    return member(element, name.c_str()) != nullptr;
}

// Stage scores in the current scale for stages that only have one in the old scale.
void convertStageScore(rapidjson::Value& stage, const LevelZone::StageInfo* info,
                       rapidjson::Document::AllocatorType& a) {
    if (!stage.IsObject())
        return;
    // First makes sure the field is an unsigned number, since GetUint64 below may only be called
    // on one; missing, null, negative or real values become 0.
    const auto it = stage.FindMember("lmaxscore");
    if (it == stage.MemberEnd())
        stage.AddMember("lmaxscore", 0, a);
    else if (!it->value.IsUint64())
        it->value.SetInt(0);
    // Looked up again because adding a member can move the member storage and invalidate the
    // iterator.
    rapidjson::Value& lmaxscore = stage["lmaxscore"];
    const int64_t maxscore = intOr(stage, "maxscore", 0);
    // A score already in the current scale is kept, so running the conversion again does no harm.
    // A zero maxbar[3] would divide by zero.
    if (lmaxscore.GetUint64() != 0 || maxscore < 1 || info == nullptr || info->maxbar[3] == 0)
        return;
    // The old score keeps its share of the top bar. With maxscore 500, maxbar[3] 1000 and
    // lmaxbar[3] 30000 the ratio is 0.5 and the new score 15000.
    const float ratio =
        static_cast<float>(static_cast<double>(maxscore) / static_cast<double>(info->maxbar[3]));
    const float scaled = ratio * static_cast<float>(info->lmaxbar[3]);
    lmaxscore.SetUint(static_cast<uint32_t>(std::lround(scaled)));
}

}  // namespace

std::shared_ptr<LevelZone> makeSharedLevelZone(LevelZone* zone) {
    if (zone == nullptr)
        return nullptr;
    // This one reference is shared by all copies of the returned pointer and given back by the
    // deleter when the last of them goes.
    zone->retain();
    return std::shared_ptr<LevelZone>(zone, [](LevelZone* z) { z->release(); });
}

LevelZone* LevelZone::create() {
    return engine::makeRef<LevelZone>();
}

std::vector<LevelZone::StageProgress> LevelZone::getAllStage() const {
    return stages_;
}

std::string LevelZone::getZoneName() const {
    return zoneName_;
}

LevelZone::StageProgress LevelZone::selectStage(uint16_t index) {
    // An index out of range returns an empty progress and leaves the earlier selection in place.
    if (index >= stages_.size())
        return StageProgress();
    selectedIdx_ = static_cast<int16_t>(index);
    return stages_[index];
}

LevelZone::StageInfo LevelZone::getSelectedStageInfo() const {
    return getSelectedStageInfo(selectedIdx_);
}

ZoneLock* LevelZone::getZoneLock() const {
    return zoneLock_;
}

// Both names have to change together: the stage design is looked up by the file name, the lock
// element by the short name.
void LevelZone::setJsonFileName(const std::string& name) {
    jsonFileName_ = name;
    shortName_ = CampaignFiles::withoutJsonSuffix(name);
}

LevelZone::StageProgress LevelZone::getStageProgress(unsigned index) const {
    return index < stages_.size() ? stages_[index] : StageProgress();
}

// Levels count from 1: level 1 is index 0, and level 0 gives a default progress.
LevelZone::StageProgress LevelZone::getStageAtLevel(unsigned level) const {
    return level == 0 ? StageProgress() : getStageProgress(level - 1);
}

LevelZone::StageProgress LevelZone::getSelectedStage() const {
    return selectedIdx_ < 0 ? StageProgress() : getStageProgress(static_cast<unsigned>(selectedIdx_));
}

bool LevelZone::isNextStageLocked() const {
    // With nothing selected (-1) this sum wraps to 0, the first stage; the selectedIdx_ >= 0 test
    // below keeps that from counting as a next stage. False therefore also means that there is no
    // next stage.
    const size_t next = static_cast<size_t>(selectedIdx_) + 1;
    return selectedIdx_ >= 0 && next < stages_.size() && stages_[next].locked;
}

void LevelZone::unlockNextStage() {
    const size_t next = static_cast<size_t>(selectedIdx_) + 1;
    if (selectedIdx_ >= 0 && next < stages_.size())
        stages_[next].locked = false;
}

// Takes over the scores and stars as given, without comparing them to the old ones, so the caller
// passes the values that are to be kept. The locked, boss and completed fields stay as they were.
void LevelZone::updateProgress(const StageProgress& progress) {
    if (selectedIdx_ < 0 || static_cast<size_t>(selectedIdx_) >= stages_.size())
        return;
    StageProgress& stage = stages_[static_cast<size_t>(selectedIdx_)];
    stage.maxscore = progress.maxscore;
    stage.lmaxscore = progress.lmaxscore;
    stage.stars = progress.stars;
}

// Judged by the score in the current scale; a stage with only an old-scale score counts after
// convertOldScore.
bool LevelZone::isLastStageEverFinished() const {
    return !stages_.empty() && stages_.back().lmaxscore != 0;
}

uint16_t LevelZone::getMaxStars() const {
    return static_cast<uint16_t>(3 * stages_.size());
}

uint16_t LevelZone::getTotalStars() const {
    uint16_t total = 0;
    for (const StageProgress& stage : getAllStage())
        total = static_cast<uint16_t>(total + stage.stars);
    return total;
}

// Accepts the unselected index -1 and indexes past the design's list; both give a default info.
LevelZone::StageInfo LevelZone::getSelectedStageInfo(int index) const {
    const std::vector<StageInfo> list = getStageInfoList();
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)]
                                                                  : StageInfo();
}

std::vector<LevelZone::StageInfo> LevelZone::getStageInfoList() const {
    return StageInfoContainer::Instance()->getStageInfoList(CampaignFiles::withoutJsonSuffix(jsonFileName_));
}

// Searches the design from the end for a boss stage and returns a copy of the progress at the same
// index, so changes to it do not reach the zone. It is null when the design has no boss stage, and
// a default progress when the saved list is shorter than the design.
std::shared_ptr<LevelZone::StageProgress> LevelZone::getLastBossStageProgress() const {
    const std::vector<StageInfo> list = getStageInfoList();
    for (size_t i = list.size(); i > 0; --i) {
        if (list[i - 1].bosslevel)
            return std::make_shared<StageProgress>(getStageProgress(static_cast<unsigned>(i - 1)));
    }
    return nullptr;
}

// Writes one object per stage and then a summary object, so two stages give three elements.
// loadStageProgressJson relies on the summary being last.
rapidjson::Value LevelZone::getStageProgressJson(rapidjson::Document::AllocatorType& a) const {
    rapidjson::Value list(rapidjson::kArrayType);
    for (const StageProgress& s : stages_) {
        rapidjson::Value o(rapidjson::kObjectType);
        o.AddMember("stars", static_cast<int>(s.stars), a);
        o.AddMember("maxscore", s.maxscore, a);
        // Flags are written as 1 or 0 because the loader's getBool01 accepts only the integer 1; a
        // JSON true would read back as false.
        o.AddMember("locked", s.locked ? 1 : 0, a);
        o.AddMember("boss", s.boss ? 1 : 0, a);
        o.AddMember("lmaxscore", s.lmaxscore, a);
        o.AddMember("completed", s.completed, a);
        list.PushBack(o, a);
    }
    rapidjson::Value summary(rapidjson::kObjectType);
    summary.AddMember("zoneclear", zoneClear_ ? 1 : 0, a);
    summary.AddMember("allstars", 0, a);
    summary.AddMember("bosskilled", static_cast<int>(bossKilledNum_), a);
    list.PushBack(summary, a);
    return list;
}

void LevelZone::loadStageProgressJson(const rapidjson::Value& list) {
    // Old state is cleared before the list is checked, so an unusable list leaves the zone without
    // stages rather than with stale ones.
    stages_.clear();
    zoneClear_ = false;
    bossKilledNum_ = 0;
    if (!list.IsArray() || list.Empty())
        return;
    // The emptiness check above keeps this from wrapping below zero. The loop stops before the
    // summary, which is read after it.
    const rapidjson::SizeType last = list.Size() - 1;
    for (rapidjson::SizeType i = 0; i < last; ++i) {
        const rapidjson::Value& o = list[i];
        StageProgress s;
        // Numbers are clamped to the field: 70000 stars become 65535 and a negative count becomes
        // 0.
        s.stars = intAs<uint16_t>(o, "stars");
        s.maxscore = intAs<uint32_t>(o, "maxscore");
        s.locked = getBool01(o, "locked");
        s.boss = getBool01(o, "boss");
        s.lmaxscore = intAs<uint32_t>(o, "lmaxscore");
        s.completed = intAs<uint32_t>(o, "completed");
        stages_.push_back(s);
    }
    zoneClear_ = getBool01(list[last], "zoneclear");
    bossKilledNum_ = intAs<uint16_t>(list[last], "bosskilled");
}

bool LevelZone::saveStageProgress() const {
    GFFileUtils* files = GFFileUtils::getInstance();
    // The elements belong to this document's allocator, so each one is deep-copied into the new
    // document below.
    const rapidjson::Document old = files->loadSaveFile(CampaignFiles::kZoneProgress);
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    const std::string name = getZoneProgressName();
    rapidjson::Value entry(rapidjson::kArrayType);
    bool replaced = false;
    if (const rapidjson::Value* list = entryArray(old)) {
        for (const rapidjson::Value& element : list->GetArray()) {
            if (hasNamedMember(element, name)) {
                entry.PushBack(namedEntry(name, getStageProgressJson(a), a), a);
                replaced = true;
            } else {
                entry.PushBack(rapidjson::Value(element, a), a);
            }
        }
    }
    // A zone the file does not hold yet is appended at the end.
    if (!replaced)
        entry.PushBack(namedEntry(name, getStageProgressJson(a), a), a);
    return CampaignFiles::writeEntryFile(CampaignFiles::kZoneProgress, entry, a);
}

bool LevelZone::saveZoneLock() const {
    if (zoneLock_ == nullptr) {
        engine::log("LevelZone::saveZoneLock %s has no lock", shortName_.c_str());
        return false;
    }
    GFFileUtils* files = GFFileUtils::getInstance();
    const rapidjson::Document old = files->loadSaveFile(CampaignFiles::kZoneLock);
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    // Lock elements are keyed by short name plus "Lock", the counterpart of the key that
    // syncLockIfNeeded builds from the lock's filename.
    const std::string name = shortName_ + "Lock";
    rapidjson::Value entry(rapidjson::kArrayType);
    // Unlike saveStageProgress, this only replaces an existing element; a lock the file lacks is
    // not added.
    if (const rapidjson::Value* list = entryArray(old)) {
        for (const rapidjson::Value& element : list->GetArray()) {
            if (hasNamedMember(element, name))
                entry.PushBack(namedEntry(name, zoneLock_->getJsonValue(a), a), a);
            else
                entry.PushBack(rapidjson::Value(element, a), a);
        }
    }
    return CampaignFiles::writeEntryFile(CampaignFiles::kZoneLock, entry, a);
}

void LevelZone::ZoneLockAddKey(const std::string& friendId, bool save) {
    if (zoneLock_ == nullptr)
        return;
    // Without save the key is only in memory until the next saveZoneLock.
    zoneLock_->addKey(friendId);
    if (save)
        saveZoneLock();
}

void LevelZone::unlockNextZone() {
    // The stage just won counts: what this zone holds reaches the file before the zones are read again.
    saveStageProgress();
    LevelZoneContainer* container = LevelZoneContainer::Instance();
    container->reload();
    // Summed after the reload, so the stars just saved are part of it.
    const int32_t total = container->getTotalStars();
    // Other locks name the boss zone they wait for by file name: a lock whose filename is "field1"
    // is matched as "field1.json".
    const std::string boss = (zoneLock_ != nullptr ? zoneLock_->filename : shortName_) + ".json";
    for (const std::string& key : StageInfoContainer::Instance()->getZoneKeys()) {
        const std::shared_ptr<LevelZone> zone = container->getLevelZone(key);
        ZoneLock* lock = zone ? zone->getZoneLock() : nullptr;
        // A zone opens only when its lock waits for this zone's boss and the total reaches its
        // star count: with starsNeed 30, a total of 30 is enough.
        if (lock == nullptr || lock->bossNeed != boss || total < lock->starsNeed)
            continue;
        lock->locked = 0;
        lock->stars = static_cast<int16_t>(total);
        // Each save reads the file again, so it keeps the locks written in earlier rounds.
        zone->saveZoneLock();
    }
}

// The selected index is not copied, so a reload does not lose the player's current stage. The lock
// is the same object as fresh's, not a clone.
void LevelZone::updateFrom(const LevelZone& fresh) {
    worldMapPosition_ = fresh.worldMapPosition_;
    spriteFrameName_ = fresh.spriteFrameName_;
    jsonFileName_ = fresh.jsonFileName_;
    zoneName_ = fresh.zoneName_;
    shortName_ = fresh.shortName_;
    zoneLock_ = fresh.zoneLock_;
    stages_ = fresh.stages_;
    zoneClear_ = fresh.zoneClear_;
    bossKilledNum_ = fresh.bossKilledNum_;
    listed_ = fresh.listed_;
}

// The result points into the array and is valid only while its document lives and stays unchanged.
const rapidjson::Value* LevelZone::findZoneInArray(const rapidjson::Value& array, const std::string& name) {
    if (!array.IsArray())
        return nullptr;
    for (const rapidjson::Value& element : array.GetArray()) {
        if (hasNamedMember(element, name))
            return &element;
    }
    return nullptr;
}

void LevelZone::convertOldProgress(bool force) {
    if (!force && engine::FileUtils::getInstance()->isFileExist(CampaignFiles::kZoneProgress)) {
        engine::log(
            "LevelZone::convertOldProgress Levels/zoneProgress.json already exists on the fs, no need to "
            "convert "
            "old progress. bye.");
        return;
    }
    GFFileUtils* files = GFFileUtils::getInstance();
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    rapidjson::Value entry(rapidjson::kArrayType);
    for (const char* file : kOldProgressFiles) {
        const std::string name = file;
        // Cutting the folder turns "Levels/field1Progress.json" into "field1Progress.json" before
        // the suffix goes.
        const std::string progressName =
            CampaignFiles::withoutJsonSuffix(name.substr(std::string("Levels/").size()));
        // Stays null when the old file is missing or has no entry; the zone still gets its
        // element, and loadStageProgressJson reads null as no progress.
        rapidjson::Value list;
        if (engine::FileUtils::getInstance()->isFileExist(name)) {
            const rapidjson::Document old = files->loadJsonFromFile(name, true);
            // A deep copy is needed because the old document is destroyed at the end of this
            // block.
            if (const rapidjson::Value* oldEntry = GFFileUtils::findEntry(old))
                list.CopyFrom(*oldEntry, a);
        }
        entry.PushBack(namedEntry(progressName, std::move(list), a), a);
    }
    CampaignFiles::writeEntryFile(CampaignFiles::kZoneProgress, entry, a);
}

// Rewrites the progress file element by element. Zones without a stage design and elements of an
// unexpected shape are copied through unchanged, so their data is not lost.
void LevelZone::convertOldScore(bool /*force*/) {
    const rapidjson::Document old = GFFileUtils::getInstance()->loadSaveFile(CampaignFiles::kZoneProgress);
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    rapidjson::Value entry(rapidjson::kArrayType);
    if (const rapidjson::Value* list = entryArray(old)) {
        for (const rapidjson::Value& element : list->GetArray()) {
            if (!element.IsObject() || element.MemberCount() == 0) {
                entry.PushBack(rapidjson::Value(element, a), a);
                continue;
            }
            // Only the first member is taken as the zone; a converted element is rebuilt with that
            // member alone.
            const auto first = element.MemberBegin();
            const std::string name(first->name.GetString(), first->name.GetStringLength());
            // The design is keyed by the bare zone name: "field1Progress" becomes "field1".
            const std::vector<StageInfo> infos =
                StageInfoContainer::Instance()->getStageInfoList(withoutEvery(name, "Progress"));
            if (infos.empty()) {
                entry.PushBack(rapidjson::Value(element, a), a);
                continue;
            }
            // An element whose value is null is left out of the new file; saveStageProgress
            // appends the zone when it is next saved.
            if (first->value.IsNull())
                continue;
            const rapidjson::Value* stages = entryArray(first->value);
            if (stages == nullptr) {
                // A null list stays as it is; the readers take no progress from it.
                entry.PushBack(rapidjson::Value(element, a), a);
                continue;
            }
            rapidjson::Value converted(rapidjson::kArrayType);
            const rapidjson::SizeType count = stages->Size();
            // The last element is the summary, not a stage. Writing i + 1 < count instead of i <
            // count - 1 also avoids wrapping on an empty list.
            for (rapidjson::SizeType i = 0; i + 1 < count; ++i) {
                rapidjson::Value stage((*stages)[i], a);
                // A stage beyond the design has no bars to scale by, so only its lmaxscore field
                // is made valid.
                convertStageScore(stage, i < infos.size() ? &infos[i] : nullptr, a);
                converted.PushBack(stage, a);
            }
            // The summary goes back unchanged to the last place, where the loader expects it.
            if (count > 0)
                converted.PushBack(rapidjson::Value((*stages)[count - 1], a), a);
            entry.PushBack(namedEntry(name, std::move(converted), a), a);
        }
    }
    CampaignFiles::writeEntryFile(CampaignFiles::kZoneProgress, entry, a);
}

// Gives the player a first lock file from the shipped one. With force the copy is made even when
// the player already has a file.
void LevelZone::copyLockIfNeeded(bool force) {
    if (!force && CampaignFiles::writableFileExists(CampaignFiles::kZoneLock)) {
        engine::log(
            "LevelZone::copyLockIfNeeded Levels/zoneLock.json already exists on the fs, no need to copy zone "
            "lock. "
            "bye.");
        return;
    }
    GFFileUtils::getInstance()->copyFileFromDirPathToFSPath(CampaignFiles::kZoneLock);
}

// Rebuilds the player's lock file along the shipped design: a lock known to both is merged, one
// only in the design is added as designed, and one only in the player's file is dropped.
void LevelZone::syncLockIfNeeded(bool /*force*/) {
    ZoneLockContainer* container = ZoneLockContainer::Instance();
    const ZoneLockContainer::LockList design = container->getDirVector();
    const std::map<std::string, ZoneLock*> player = ZoneLockContainer::flatten(container->loadFSZoneLocks());
    // Rebuilt from a design that could not be read, the player's file would lose every lock.
    if (!container->isDirReadable() || design.empty()) {
        engine::log(
            "LevelZone::syncLockIfNeeded Error: the design %s is unreadable or holds no lock; the "
            "player's locks are left as they are",
            CampaignFiles::kZoneLock);
        return;
    }
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    rapidjson::Value entry(rapidjson::kArrayType);
    // In the design file's order: each landmark's zone list keeps its order from one start to the next.
    for (const ZoneLock* lock : design) {
        // Matched by filename, so a lock renamed in the design counts as a new one and starts in
        // its designed state.
        const auto it = player.find(lock->filename);
        rapidjson::Value inner =
            it != player.end() ? it->second->getSyncedJsonValue(lock, a) : lock->getJsonValue(a);
        entry.PushBack(namedEntry(lock->filename + "Lock", std::move(inner), a), a);
    }
    CampaignFiles::writeEntryFile(CampaignFiles::kZoneLock, entry, a);
}

LevelZoneWorldMap* LevelZoneWorldMap::create() {
    return engine::makeRef<LevelZoneWorldMap>();
}

bool LevelZoneWorldMap::init() {
    setJsonFileName("worldmap.json");
    return true;
}

// Records the index without a range check, since the base version would refuse every index while
// no stages are loaded. The empty result carries no progress.
LevelZone::StageProgress LevelZoneWorldMap::selectStage(uint16_t index) {
    setSelectedIdx(index);
    return StageProgress();
}

LevelZonePetBox* LevelZonePetBox::create() {
    return engine::makeRef<LevelZonePetBox>();
}

bool LevelZonePetBox::init() {
    setJsonFileName("petbox.json");
    return true;
}

// As in the world map, the index is stored unchecked and no progress comes back.
LevelZone::StageProgress LevelZonePetBox::selectStage(uint16_t index) {
    setSelectedIdx(index);
    return StageProgress();
}

LevelZoneLevelUp* LevelZoneLevelUp::create() {
    return engine::makeRef<LevelZoneLevelUp>();
}

bool LevelZoneLevelUp::init() {
    setJsonFileName("gcastleLevelUp.json");
    return true;
}

// Stores the index unchecked too, so callers cannot tell from the result whether such a stage
// exists.
LevelZone::StageProgress LevelZoneLevelUp::selectStage(uint16_t index) {
    setSelectedIdx(index);
    return StageProgress();
}
