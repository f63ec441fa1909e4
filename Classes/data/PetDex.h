#pragma once
#include <memory>
#include <set>
#include <string>

// The collection log: the pet kinds the player has seen, kept in "petdex.json".
class PetDex {
public:
    static constexpr const char* kFile = "petdex.json";

    static PetDex* Instance();
    // Tests: the next Instance() loads the log again.
    static void resetInstance();

    // reload() when the file exists in the writable folder, else writes an empty log.
    void loadJson();
    void reload();
    // Empties the log and saves it.
    void clean();
    bool saveJson();
    std::shared_ptr<std::set<int>> GetPetDex();
    void SetPetDex(const std::set<int>& seen);
    // Adds every owned pet and its earlier evolution stages, saves and reloads.
    void update();

private:
    PetDex();

    std::shared_ptr<std::set<int>> seen_;
    int clean_ = 1;  // 0 in a file: the log must be emptied
    std::string sync_;
};
