#pragma once
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "utils/DataBulletinManager.h"

// One posted value.
template <class T>
class DataBulletin {
public:
    explicit DataBulletin(T data) : data_(std::move(data)) {}
    static std::shared_ptr<DataBulletin> Create(T data) {
        return std::make_shared<DataBulletin>(std::move(data));
    }

    const T& getData() const { return data_; }

private:
    T data_;
};

// Hands a value from one scene to a later one under a title; one board per value type. A title lives
// on one board at a time: reading or removing it through another type's board prints an error to
// standard output and finds nothing.
template <class T>
class DataBulletinBoard : public DataBulletinBoardInterface {
public:
    using Bulletin = std::shared_ptr<DataBulletin<T>>;

    static DataBulletinBoard* Instance() {
        static DataBulletinBoard* instance = new (std::nothrow) DataBulletinBoard();
        return instance;
    }

    // Replaces an earlier posting of the title.
    void post(const std::string& title, Bulletin bulletin) {
        remove(title);
        DataBulletinManager::Instance()->insert(title, this, typeName());
        bulletins_[title] = std::move(bulletin);
    }
    void post(const std::string& title, T value) { post(title, DataBulletin<T>::Create(std::move(value))); }

    Bulletin findBulletin(const std::string& title) const {
        auto it = bulletins_.find(title);
        if (it != bulletins_.end())
            return it->second;
        reportOtherBoard("findBulletin", "access", title);
        return nullptr;
    }

    bool remove(const std::string& title) override {
        DataBulletinManager* manager = DataBulletinManager::Instance();
        auto it = bulletins_.find(title);
        if (it == bulletins_.end()) {
            reportOtherBoard("remove", "remove", title);
            return false;
        }
        bulletins_.erase(it);
        manager->removeRecord(title);
        return true;
    }

    static std::string typeName() { return typeid(T).name(); }

private:
    DataBulletinBoard() = default;

    // A title that another type's board holds: the error on standard output.
    static void reportOtherBoard(const char* operation, const char* use, const std::string& title) {
        DataBulletinManager* manager = DataBulletinManager::Instance();
        if (!manager->isExist(title))
            return;
        std::printf(
            "DataBulletinBoard::%s(), Error, can find the inTitle: %s in DataBulletinManager with "
            "typename: %s, This usually mean using wrong typename to %s the data. Please check the title is "
            "using exactly same typename(polymorphism is not allowed) for post(), read() and getData() \n",
            operation, title.c_str(), manager->findDataTypeName(title).c_str(), use);
        std::fflush(stdout);
    }

    std::unordered_map<std::string, Bulletin> bulletins_;
};
