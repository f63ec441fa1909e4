#include "utils/PetUtils.h"

#include "data/JsonRead.h"
#include "data/PetMaster.h"
#include "engine/base/Log.h"
#include "utils/GFFileUtils.h"

std::vector<PetMember> PetUtils::getPetArrFromFile(const char* name) {
    const rapidjson::Document doc = GFFileUtils::getInstance()->loadSaveFile(name != nullptr ? name : "");
    return getPetArrFromJson(doc);
}

std::vector<PetMember> PetUtils::getPetArrFromJson(const rapidjson::Value& document) {
    std::vector<PetMember> pets;
    const rapidjson::Value* entry = GFFileUtils::findEntry(document);
    if (entry == nullptr || !entry->IsArray())
        return pets;
    PetMaster* master = PetMaster::Instance();
    pets.reserve(entry->Size());
    for (const auto& record : entry->GetArray()) {
        int64_t id = 0;
        if (!JsonRead::getInt(record, "ID", id) || id < 0 || id > 0xFFFF) {
            engine::log(
                "PetUtils::getPetArrFromJson() WARN: a record without a usable \"ID\" is an empty pet");
            pets.emplace_back();
            continue;
        }
        PetMember pet = master->getPetById(static_cast<unsigned short>(id));
        if (pet.isValid()) {
            pet.copySavedKeys(record);
            pet.keepBeFixedForAllVersion();
            pet.resetForBattle();
        } else if (id != 0) {
            pet.keepRecordOfUnknownKind(record);
        }
        pets.push_back(std::move(pet));
    }
    return pets;
}

engine::Color3B PetUtils::getPetTypeColor(PetType type) {
    switch (type) {
        case PetTypeRed:
            return engine::Color3B(196, 5, 5);
        case PetTypeOrange:
            return engine::Color3B(249, 129, 24);
        case PetTypeYellow:
            return engine::Color3B(249, 227, 52);
        case PetTypeGreen:
            return engine::Color3B(89, 209, 27);
        case PetTypeBlue:
            return engine::Color3B(84, 159, 248);
        case PetTypePurple:
            return engine::Color3B(211, 99, 231);
        default:
            engine::log("PetUtils::getPetTypeColor assertion failed: no colour for type %d",
                        static_cast<int>(type));
            return engine::Color3B(255, 255, 255);
    }
}

PetType PetUtils::getPetTypeFromGemId(unsigned short gemId) {
    switch (gemId) {
        case 1:
            return PetTypeOrange;
        case 2:
            return PetTypeRed;
        case 3:
            return PetTypeGreen;
        case 4:
            return PetTypeYellow;
        case 5:
            return PetTypePurple;
        case 6:
            return PetTypeBlue;
        case 22:
            return PetTypeAll;
        default:
            return PetTypeNone;
    }
}

unsigned short PetUtils::getGemIdFromPetType(PetType type) {
    switch (type) {
        case PetTypeRed:
            return 2;
        case PetTypeOrange:
            return 1;
        case PetTypeYellow:
            return 4;
        case PetTypeGreen:
            return 3;
        case PetTypeBlue:
            return 6;
        case PetTypePurple:
            return 5;
        case PetTypeAll:
            return 22;
        default:
            engine::log("PetUtils::getGemIdFromPetType assertion failed: no gem for type %d",
                        static_cast<int>(type));
            return 0;
    }
}

namespace {

const char* const kColourNames[] = {"red", "orange", "yellow", "green", "blue", "purple"};
const char* const kElementNames[] = {"fire", "earth", "light", "grass", "water", "magic"};

bool isSingleColour(PetType type) {
    return type >= PetTypeRed && type <= PetTypePurple;
}

}  // namespace

const char* PetUtils::getPetTypeColourName(PetType type) {
    return isSingleColour(type) ? kColourNames[type - PetTypeRed] : nullptr;
}

PetType PetUtils::getPetTypeFromColourName(const std::string& name) {
    for (int i = 0; i < 6; ++i) {
        if (name == kColourNames[i])
            return static_cast<PetType>(PetTypeRed + i);
    }
    return PetTypeNone;
}

const char* PetUtils::getPetTypeElementName(PetType type) {
    return isSingleColour(type) ? kElementNames[type - PetTypeRed] : nullptr;
}

std::string PetUtils::getPetTypeGemFrame(PetType type) {
    const char* element = getPetTypeElementName(type);
    return element != nullptr ? std::string(element) + "gem.png" : std::string();
}

rapidjson::Document getPetArrJson(const std::vector<PetMember>& pets) {
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    rapidjson::Value entry(rapidjson::kArrayType);
    entry.Reserve(static_cast<rapidjson::SizeType>(pets.size()), a);
    for (const PetMember& pet : pets)
        entry.PushBack(pet.getJsonValue(a), a);
    doc.AddMember("entry", entry, a);
    return doc;
}
