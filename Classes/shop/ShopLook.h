#pragma once
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {
class Label;
class Node;
class Sprite;
}  // namespace engine

// What the shop's sections, tiles and dialogs share: texts, fonts, colours and the banner.
class ShopLook {
public:
    static const engine::Color3B kBrown;
    static const engine::Color3B kShortRed;  // a price the player cannot pay
    static const engine::Color3B kSky;       // behind the shop's and the draws' backgrounds

    static std::string localized(const std::string& key);
    // The localised format with its first "%s", "%d" or "%i" replaced by the value, so no text of
    // the dictionary is ever used as a printf format.
    static std::string fill(const std::string& formatKey, const std::string& value);
    // The main header bitmap font with the localised text; null when the font cannot be read.
    static engine::Label* headerLabel(const std::string& key);
    // The same with the text as it is (numbers).
    static engine::Label* plainHeaderLabel(const std::string& text);
    static engine::Label* bitmapLabel(const std::string& font, const std::string& key);
    // TrueType: the first font when the fonts folder holds it, else the second.
    static engine::Label* ttfLabel(const std::string& key, float size, const std::string& font,
                                   const std::string& fallback);
    // The game's default TrueType font.
    static engine::Label* ttfLabel(const std::string& key, float size);
    static engine::Label* plainTtfLabel(const std::string& text, float size);
    static engine::Label* plainTtfLabel(const std::string& text, float size, const std::string& font,
                                        const std::string& fallback);

    // A screen wider than 2:3 under the fixed-height policy keeps the design height.
    static bool isWideFixedHeight();
    // Window width / 320 on such a screen, else 1.
    static float wideScale();
    // Where the 320-wide sections start on such a screen, else 0.
    static float sideMargin();

    // "toporangebanner.png" centred on centreX with its top at y = 0 of the parent, with the title in
    // the main header font; null when the frame is missing.
    static engine::Sprite* addBanner(engine::Node* parent, float centreX, const std::string& title);

    // A window-sized sprite of kSky, centred, as the parent's first child.
    static void addSkyBackdrop(engine::Node* parent);

    // Tiles in rows of three: x = (i mod 3) × 1.1 × tile width + 53, y = top − (i div 3) × 1.1 × tile
    // height.
    static engine::Vec2 tilePosition(size_t i, const engine::Size& tile, float top);

private:
    ShopLook() = delete;
};
