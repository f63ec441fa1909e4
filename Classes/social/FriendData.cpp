#include "social/FriendData.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "utils/GFFileUtils.h"

FriendData::FriendData() : status_(std::make_shared<PlayerStatus>()) {}

bool FriendData::setUp() {
    firstName_ = std::make_shared<std::string>();
    flag_ = false;
    return true;
}

std::shared_ptr<PetMember> FriendData::getLeaderPet() const {
    std::shared_ptr<PetMember> pet;
    if (status_ && status_->TeamLeader)
        pet = status_->TeamLeader->GetLeader();
    return pet ? pet : std::make_shared<PetMember>();
}

void FriendData::loadFromFriendPetLeaderJson() {
    GFFileUtils* files = GFFileUtils::getInstance();
    if (!engine::FileUtils::getInstance()->isFileExist(files->getFSPath() + kFriendPetLeaderFile))
        return;
    rapidjson::Document doc = files->loadJsonFromFile(kFriendPetLeaderFile, true);
    const rapidjson::Value* entry = GFFileUtils::findEntry(doc);
    if (entry == nullptr || !entry->IsArray()) {
        engine::log("FriendData::loadFromFriendPetLeaderJson() WARN: %s has no entry list",
                    kFriendPetLeaderFile);
        return;
    }
    if (!status_)
        status_ = std::make_shared<PlayerStatus>();
    for (const auto& element : entry->GetArray()) {
        if (!element.IsObject())
            continue;
        auto id = element.FindMember("FriendFacebookID");
        if (id != element.MemberEnd() && id->value.IsString())
            status_->UserID = id->value.GetString();
        // The leader's reader brings the friend's pet record into range like any saved pet.
        rapidjson::Document one;
        one.SetArray();
        rapidjson::Value copy(element, one.GetAllocator());
        one.PushBack(copy, one.GetAllocator());
        status_->TeamLeader = PetLeader::Create(one);
    }
}
