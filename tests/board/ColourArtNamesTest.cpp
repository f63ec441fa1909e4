#include <gtest/gtest.h>

#include <string>

#include "board/ScoreSprite.h"
#include "board/StagePet.h"
#include "utils/PetUtils.h"

namespace {

// Gem ids do not run in colour order, and the art spells the colours two ways; a wrong row would
// float a score in another colour's font or play another colour's blast.
TEST(ColourArtNames, EachGemIdHasItsColoursScoreFontAndBlastSound) {
    const struct {
        uint16_t gemId;
        const char* font;
        const char* sound;
    } cases[] = {
        {1, "scoringnumbersOrange.fnt", "blastearth.mp3"},
        {2, "scoringnumbersRed.fnt", "blastfire.mp3"},
        {3, "scoringnumbersGreen.fnt", "blastgrass.mp3"},
        {4, "scoringnumbersYellow.fnt", "blastlight.mp3"},
        {5, "scoringnumbersPurple.fnt", "blastmagic.mp3"},
        {6, "scoringnumbersBlue.fnt", "blastwater.mp3"},
        {0, "", ""},
        {7, "", ""},
        {22, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gemId);
        EXPECT_EQ(ScoreSprite::getFontFile(c.gemId), c.font);
        EXPECT_EQ(StagePet::getBlastSound(PetUtils::getPetTypeFromGemId(c.gemId)), c.sound);
    }
}

}  // namespace
