#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

#include "engine/base/Value.h"

// The player's counters: lives, hearts (the most lives), gems, beans, pet-box rows and the avatar,
// kept in "player.json" (and the unused map position in "map.json"). Every change of a counter posts
// its event with the record as user data, after the lock is released, so a listener may call back
// into the record. Nothing saves on its own: callers call savePlayerInfo() when a change must last.
class PlayerInfo {
public:
    static constexpr const char* kEventGems = "PLAYER_INFO_CHANGED_GEMS";
    static constexpr const char* kEventBeans = "PLAYER_INFO_CHANGED_BEANS";
    static constexpr const char* kEventLives = "PLAYER_INFO_CHANGED_LIVES";
    static constexpr const char* kEventPetBoxRows = "PLAYER_INFO_CHANGED_PET_BOX_ROWS";

    // Gems and beans never grow past what the save file and the cloud's integers carry.
    static constexpr uint32_t kMaxCounter = 2147483647u;
    // The most heart slots the header shows (the life timer refills to 5) and the most pet-box rows
    // the box sells; restored data is capped at them.
    static constexpr uint32_t kMaxHearts = 5;
    static constexpr uint32_t kMaxPetBoxRows = 100;
    static constexpr int kPetsPerRow = 5;

    static PlayerInfo* getInstance();
    // Between runs only, while nothing holds the pointer: the next getInstance() reads the files again.
    static void resetInstance();

    // While a debug switch is on, the getter of that counter returns its debug copy.
    unsigned getNumOfLives() const;
    unsigned getNumOfHearts() const { return hearts_; }
    unsigned getNumOfGems() const;
    unsigned getNumOfBeans() const;
    unsigned getNumOfPetBoxRows() const;
    unsigned getNumOfPetBoxSpaces() const { return getNumOfPetBoxRows() * kPetsPerRow; }
    bool isPetBoxFull() const;
    // May be negative when the box holds more pets than its rows give room for.
    int64_t getPetBoxEmptySlots() const;
    // 1 when none is stored.
    int getAvatar() const { return avatar_ == 0 ? 1 : avatar_; }
    // In memory only; posts nothing.
    void setAvatar(int avatar) { avatar_ = avatar; }

    // Additions saturate at kMaxCounter.
    void addGem(uint16_t n);
    void addBeans(uint16_t n);
    // A deduction that would go below zero changes nothing, posts nothing and returns false.
    bool deductGems(uint32_t n);
    bool deductBeans(uint32_t n);
    bool deductLive();
    // Lives become min(lives + n, hearts); posts even when nothing changed.
    void addLive(uint32_t n);
    void addPetBoxRow();
    void setPetBoxRow(uint32_t n);

    void savePlayerInfo();
    // The counts are bounded as a cloud restore bounds them; a key the file lacks reads as 0 (the
    // avatar as 1).
    void loadPlayerInfo();

    // [{"Lives", "Hearts", "Gems", "Beans", "Petboxrows", "Avatar"}], the real fields, for the cloud.
    engine::ValueVector getValueVector();
    // Cloud data: an empty vector or a first element that is no map changes nothing; a missing or
    // mistyped key keeps the current value; negatives become 0; hearts, rows and lives are capped at
    // kMaxHearts / kMaxPetBoxRows. Each refusal is logged. Saves when applied; posts nothing.
    bool restoreFromValueVector(const engine::ValueVector& vector);

    // Clearing the game data: deletes "player.json" and "map.json" from the writable folder and makes
    // this same record fresh again from the defaults. Posts nothing.
    void reset();

    // How many pets the pet box holds. Installed by wireGameHooks(); until then it reads 0 and the
    // first use logs an error.
    static void setPetBoxSizeSource(std::function<size_t()> source);

private:
    struct DebugCopies {
        int32_t gems = 0;
        int32_t beans = 0;
        int32_t lives = 0;
        int32_t rows = 0;
    };

    PlayerInfo();
    void setDefaults();
    void loadMap();
    void applyLoadOverrides();
    void post(const char* event);

    uint32_t lives_ = 0;
    uint32_t hearts_ = 0;
    uint32_t gems_ = 0;
    uint32_t beans_ = 0;
    uint32_t petBoxRows_ = 0;
    int32_t mapPosition_ = 0;
    int32_t avatar_ = 1;
    DebugCopies debug_;
    std::mutex mutex_;
};
