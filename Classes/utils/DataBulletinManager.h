#pragma once
#include <string>
#include <unordered_map>

// The common base of the typed boards, so that a title can be removed without naming its type.
class DataBulletinBoardInterface {
public:
    virtual ~DataBulletinBoardInterface() = default;
    virtual bool remove(const std::string& title) = 0;
};

// Which board holds each posted title, and under which value type. Its errors go to standard output.
class DataBulletinManager {
public:
    struct DataBulletinBoardInfo {
        DataBulletinBoardInterface* board = nullptr;
        std::string typeName;
    };

    static DataBulletinManager* Instance();
    // Every posted value is removed from its board; the next Instance() knows no board.
    static void resetInstance();

    bool isExist(const std::string& title) const;
    // "_Not_Found_" for a title that is not posted.
    std::string findDataTypeName(const std::string& title) const;
    // Removes the title from whichever board holds it; nothing for a title that is not posted.
    void remove(const std::string& title);
    // A title already registered keeps its registration (and the error is printed).
    void insert(const std::string& title, DataBulletinBoardInterface* board, const std::string& typeName);
    void removeRecord(const std::string& title);

private:
    DataBulletinManager() = default;
    std::unordered_map<std::string, DataBulletinBoardInfo> records_;
};
