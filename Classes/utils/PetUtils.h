#pragma once
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "data/Blast.h"
#include "data/PetMember.h"
#include "data/PetType.h"
#include "engine/base/Color.h"

// Pet arrays in files, and the colours of pet types with their board gems.
class PetUtils {
public:
    // "petbox.json" or "team.json" through the save-file load: fresh pets with their saved keys,
    // migrated and ready for battle; an empty or unknown record stays in its place as an empty pet
    // (one of an unknown kind keeping its record, to be written back as read).
    static std::vector<PetMember> getPetArrFromFile(const char* name);
    // The same on a document already read.
    static std::vector<PetMember> getPetArrFromJson(const rapidjson::Value& document);

    // Types 1..6; any other logs and gives white.
    static engine::Color3B getPetTypeColor(PetType type);
    // 0 for a gem id that is no colour; 22 (every colour) passes through.
    static PetType getPetTypeFromGemId(unsigned short gemId);
    // Types 1..6 and 22; any other logs and gives 0.
    static unsigned short getGemIdFromPetType(PetType type);
    // "red", "orange", "yellow", "green", "blue" or "purple" for types 1..6 (the ice colours); null
    // for any other.
    static const char* getPetTypeColourName(PetType type);
    // The type of one of those six names; PetTypeNone for any other.
    static PetType getPetTypeFromColourName(const std::string& name);
    // "fire", "earth", "light", "grass", "water" or "magic" for types 1..6, the word the art uses for
    // the colour in frame, particle, sound and slot names; null for any other.
    static const char* getPetTypeElementName(PetType type);
    // "<element>gem.png" for types 1..6; empty for any other.
    static std::string getPetTypeGemFrame(PetType type);

    // The pet's blast pattern "%d.json", entries in file order.
    static std::vector<Blast> getBlast(unsigned id) { return loadBlastPattern(id); }
};

// {"entry": [records]} of the pets, in order.
rapidjson::Document getPetArrJson(const std::vector<PetMember>& pets);
