#pragma once

namespace engine {

// What a missing frame, picture, font or skeleton gives. Fail (the default, as in production) gives
// null; Placeholder makes up a 32 × 32 point frame or picture, 8 × 16 point glyphs or a default
// skeleton, with a log line, so that bots can play stages whose art is not authored.
class Assets {
public:
    enum MissingAssetPolicy { Fail, Placeholder };

    static void setMissingAssetPolicy(MissingAssetPolicy policy);
    static MissingAssetPolicy getMissingAssetPolicy();
    static bool usesPlaceholders() { return getMissingAssetPolicy() == Placeholder; }

    // Side of a made-up frame or picture, in points.
    static constexpr float kPlaceholderSide = 32;
    static constexpr float kPlaceholderGlyphWidth = 8;
    static constexpr float kPlaceholderGlyphHeight = 16;
};

}  // namespace engine
