/*
 * Looks up texts and fonts, builds labels and works out placements for the shop, all in static
 * functions. The label helpers differ in what they take: some want a dictionary key, the plain
 * ones a finished text such as a number or a result of fill, which must not be looked up again.
 * The layout helpers ask the Director for the window size at each call and keep no copy of it.
 */
#include "shop/ShopLook.h"

#include <cmath>

#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "utils/LangDict.h"

const engine::Color3B ShopLook::kBrown(103, 79, 43);
const engine::Color3B ShopLook::kShortRed(255, 0, 0);
const engine::Color3B ShopLook::kSky(68, 179, 251);

namespace {
constexpr float kDesignWidth = 320;
constexpr float kDesignHeight = 480;
}  // namespace

std::string ShopLook::localized(const std::string& key) {
    LangDict* dict = LangDict::Instance();
    return dict != nullptr ? dict->getLocalizedString(key) : key;
}

std::string ShopLook::fill(const std::string& formatKey, const std::string& value) {
    std::string text = localized(formatKey);
    // A percent sign is read together with the character after it, and pairs other than the three
    // wanted ones are stepped over whole. In "100%% of %d" the "%%" at 3 is passed, the search
    // goes on from 5 and the "%d" at 9 is replaced. A percent sign at the very end is left alone,
    // and a text without a match comes back without the value.
    for (size_t at = text.find('%'); at != std::string::npos && at + 1 < text.size();
         at = text.find('%', at + 2)) {
        const char kind = text[at + 1];
        if (kind == 's' || kind == 'd' || kind == 'i')
            return text.replace(at, 2, value);
    }
    return text;
}

engine::Label* ShopLook::bitmapLabel(const std::string& font, const std::string& key) {
    return engine::Label::createWithBMFont(GFFONT(font), localized(key), engine::TextHAlignment::CENTER);
}

engine::Label* ShopLook::headerLabel(const std::string& key) {
    return bitmapLabel("font_maintopheader.fnt", key);
}

engine::Label* ShopLook::plainHeaderLabel(const std::string& text) {
    return engine::Label::createWithBMFont(GFFONT("font_maintopheader.fnt"), text,
                                           engine::TextHAlignment::CENTER);
}

engine::Label* ShopLook::ttfLabel(const std::string& key, float size, const std::string& font,
                                  const std::string& fallback) {
    return plainTtfLabel(localized(key), size, font, fallback);
}

engine::Label* ShopLook::plainTtfLabel(const std::string& text, float size, const std::string& font,
                                       const std::string& fallback) {
    LangDict* dict = LangDict::Instance();
    const std::string path = dict != nullptr ? dict->getLocalizedFontsTT(font, fallback) : fallback;
    return engine::Label::createWithTTF(text, path, size);
}

engine::Label* ShopLook::ttfLabel(const std::string& key, float size) {
    return plainTtfLabel(localized(key), size);
}

engine::Label* ShopLook::plainTtfLabel(const std::string& text, float size) {
    LangDict* dict = LangDict::Instance();
    return engine::Label::createWithTTF(
        text, dict != nullptr ? dict->getLocalizedFontsTT() : LangDict::kFontLatin, size);
}

bool ShopLook::isWideFixedHeight() {
    const engine::Director* director = engine::Director::getInstance();
    const engine::GLView* view = director->getOpenGLView();
    if (view == nullptr || view->getResolutionPolicy() != engine::ResolutionPolicy::FIXED_HEIGHT)
        return false;
    const engine::Size win = director->getWinSize();
    // Compared with a tolerance, because float division need not give the same 2:3 twice. A window
    // of 360 by 480 gives 0.75 against 0.667 and passes the test.
    return std::fabs(win.width / win.height - kDesignWidth / kDesignHeight) > 1e-6f;
}

float ShopLook::wideScale() {
    return isWideFixedHeight() ? engine::Director::getInstance()->getWinSize().width / kDesignWidth : 1.0f;
}

float ShopLook::sideMargin() {
    // Half of what the window has beyond the design width: 360 wide gives a margin of 20, and
    // wideScale gives 1.125 for the same window.
    return isWideFixedHeight() ? (engine::Director::getInstance()->getWinSize().width - kDesignWidth) / 2 : 0;
}

engine::Sprite* ShopLook::addBanner(engine::Node* parent, float centreX, const std::string& title) {
    engine::Sprite* banner = engine::Sprite::createWithSpriteFrameName("toporangebanner.png");
    if (banner == nullptr)
        return nullptr;
    // Lets the title, a child of the banner, fade together with it.
    banner->setCascadeOpacityEnabled(true);
    banner->setPosition(centreX, -banner->getContentSize().height / 2);
    banner->setName("banner");
    parent->addChild(banner);
    if (engine::Label* label = headerLabel(title)) {
        label->setPosition(banner->getContentSize().width / 2, banner->getContentSize().height / 2);
        label->setName("title");
        banner->addChild(label);
    }
    return banner;
}

void ShopLook::addSkyBackdrop(engine::Node* parent) {
    engine::Sprite* plain = engine::Sprite::create();
    if (plain == nullptr)
        return;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    plain->setTextureRect(engine::Rect(0, 0, win.width, win.height));
    plain->setColor(kSky);
    plain->setPosition(win.width / 2, win.height / 2);
    // Added without a z order, so it lies behind what the parent receives later; call this before
    // adding the other children.
    parent->addChild(plain);
}

engine::Vec2 ShopLook::tilePosition(size_t i, const engine::Size& tile, float top) {
    const auto column = static_cast<float>(i % 3);
    const auto row = static_cast<float>(i / 3);
    // For a tile of 80 by 100 and a top of 400, index 4 falls in column 1 of row 1 and lands at x
    // = 88 + 53 = 141, y = 400 - 110 = 290.
    return engine::Vec2(column * 1.1f * tile.width + 53, top - row * 1.1f * tile.height);
}
