/*
 * Keeps an index from each posted title to the board that holds its value. The values stay in the
 * boards: posting registers the title here, and a board's remove ends in removeRecord. Removal by
 * title alone goes from this index to the board and back to removeRecord.
 */
#include "utils/DataBulletinManager.h"

#include <cstdio>
#include <new>
#include <vector>

namespace {
// Pointers taken from Instance() are invalid once resetInstance has deleted the manager.
DataBulletinManager* gInstance = nullptr;
}  // namespace

DataBulletinManager* DataBulletinManager::Instance() {
    if (gInstance == nullptr)
        gInstance = new (std::nothrow) DataBulletinManager();
    return gInstance;
}

void DataBulletinManager::resetInstance() {
    if (gInstance == nullptr)
        return;
    // Titles are copied first because each removal erases its record, which would invalidate a
    // loop over records_ itself.
    std::vector<std::string> titles;
    for (const auto& record : gInstance->records_)
        titles.push_back(record.first);
    // gInstance must still be set here: the boards call Instance() while removing and would
    // otherwise create a second manager.
    for (const std::string& title : titles)
        gInstance->remove(title);
    delete gInstance;
    gInstance = nullptr;
}

bool DataBulletinManager::isExist(const std::string& title) const {
    return records_.count(title) != 0;
}

std::string DataBulletinManager::findDataTypeName(const std::string& title) const {
    auto it = records_.find(title);
    return it == records_.end() ? "_Not_Found_" : it->second.typeName;
}

void DataBulletinManager::remove(const std::string& title) {
    auto it = records_.find(title);
    if (it == records_.end())
        return;
    // The board erases the record itself.
    DataBulletinBoardInterface* board = it->second.board;
    if (board)
        board->remove(title);
}

void DataBulletinManager::insert(const std::string& title, DataBulletinBoardInterface* board,
                                 const std::string& typeName) {
    auto it = records_.find(title);
    if (it != records_.end()) {
        std::printf(
            "DataBulletinManager::insert(), Error, can find the title: %s in _Container with typename: %s, "
            "which "
            "should not exist before insert  logically.\n",
            title.c_str(), it->second.typeName.c_str());
        std::fflush(stdout);
        return;
    }
    records_.emplace(title, DataBulletinBoardInfo{board, typeName});
}

// Called by a board after it dropped its own value; a missing record means the index and that
// board disagree.
void DataBulletinManager::removeRecord(const std::string& title) {
    if (records_.erase(title) == 0) {
        std::printf(
            "DataBulletinManager::remove(), Error, can not find the title: %s, which should in _Container "
            "logically.\n",
            title.c_str());
        std::fflush(stdout);
    }
}
