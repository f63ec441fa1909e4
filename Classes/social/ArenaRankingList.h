#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "social/ArenaRankData.h"

// An arena ranking kept in its own encrypted file {"entry": [row, ...]}, rows in list order.
class ArenaRankingList {
public:
    using Rows = std::vector<std::shared_ptr<ArenaRankData>>;

    // Stores the name, then loadJson().
    static std::shared_ptr<ArenaRankingList> Create(const std::string& fileName);

    // False, the rows unchanged, when the file is missing from the writable folder.
    bool loadJson();
    bool saveJson() const;
    void restoreFromValueVector(const engine::ValueVector& rows);
    std::shared_ptr<ArenaRankData> findByFBIdFromParse(const std::string& id) const;

    std::shared_ptr<std::string> getFileName() const { return fileName_; }
    std::shared_ptr<Rows> getRows() const { return rows_; }

private:
    std::shared_ptr<std::string> fileName_ = std::make_shared<std::string>();
    std::shared_ptr<Rows> rows_ = std::make_shared<Rows>();
};
