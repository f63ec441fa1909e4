#include <gtest/gtest.h>

#include <string>

#include "utils/PetUtils.h"

namespace {

// The board, its animations and the result screens all name a colour through these; a swapped
// row would freeze a gem in the wrong ice or show another colour's frame.
TEST(PetUtilsNames, EachColourHasItsNamesAndTheColourNameReadsBack) {
    struct Row {
        PetType type;
        const char* colour;
        const char* element;
    };
    const Row rows[] = {
        {PetTypeRed, "red", "fire"},        {PetTypeOrange, "orange", "earth"},
        {PetTypeYellow, "yellow", "light"}, {PetTypeGreen, "green", "grass"},
        {PetTypeBlue, "blue", "water"},     {PetTypePurple, "purple", "magic"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.colour);
        EXPECT_STREQ(PetUtils::getPetTypeColourName(row.type), row.colour);
        EXPECT_EQ(PetUtils::getPetTypeFromColourName(row.colour), row.type);
        EXPECT_STREQ(PetUtils::getPetTypeElementName(row.type), row.element);
        EXPECT_EQ(PetUtils::getPetTypeGemFrame(row.type), std::string(row.element) + "gem.png");
    }
}

TEST(PetUtilsNames, NoSingleColourHasNoName) {
    for (PetType type : {PetTypeNone, PetTypeAll, static_cast<PetType>(7), static_cast<PetType>(-1)}) {
        SCOPED_TRACE(static_cast<int>(type));
        EXPECT_EQ(PetUtils::getPetTypeColourName(type), nullptr);
        EXPECT_EQ(PetUtils::getPetTypeElementName(type), nullptr);
        EXPECT_EQ(PetUtils::getPetTypeGemFrame(type), "");
    }
    for (const char* name : {"", "Red", "fire", "white", "red "})
        EXPECT_EQ(PetUtils::getPetTypeFromColourName(name), PetTypeNone) << name;
}

}  // namespace
