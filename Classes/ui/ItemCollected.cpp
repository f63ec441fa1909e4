/*
 * Shows one reward as a closed cover that fades away to reveal what was inside. initWithDropInfo
 * checks the drop and lets one of two builders return the cover and set content_ and count_ on the
 * way. open then runs a chain of timed actions, from the card to the cover to the content, ending
 * in didOpen, which adds the amount. stop cuts that chain at whatever point it has reached and
 * sets the end state directly.
 */
#include "ui/ItemCollected.h"

#include <cstdio>
#include <limits>

#include "data/ItemDetailContainer.h"
#include "data/PetMaster.h"
#include "engine/actions/actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Create.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "utils/LangDict.h"

namespace {

constexpr float kCoverWait = 0.5f;
constexpr float kContentWait = 0.1f;
constexpr float kFadeSeconds = 0.3f;
constexpr float kHiddenScale = 1.5f;

// Ids are stored in 16 bits, so a value such as 40000 would turn into another number; 32767 is the
// largest accepted.
bool fitsShort(int32_t id) {
    return id >= 0 && id <= std::numeric_limits<int16_t>::max();
}

std::string format(const char* pattern, int value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// The icon of what an item gives; "" for a type without one.
const char* contentFrameOfType(const std::string& type) {
    if (type == "heart")
        return "ico_heart.png";
    if (type == "bean")
        return "icon_bean.png";
    if (type == "gem")
        return "ico_gem.png";
    return "";
}

}  // namespace

ItemCollected* ItemCollected::create(const ItemOrPetDropInfo& drop) {
    return engine::detail::createWith<ItemCollected>(
        [&drop](ItemCollected& card) { return card.initWithDropInfo(drop); });
}

bool ItemCollected::initWithDropInfo(const ItemOrPetDropInfo& drop) {
    kind_ = drop.kind;
    friendUserId_ = drop.friendUserId;
    if (!fitsShort(drop.id)) {
        engine::log("ItemCollected::initWithDropInfo Error: id %d out of range", drop.id);
        return false;
    }
    id_ = static_cast<int16_t>(drop.id);
    // Unlike the drop's own id, a leader pet id out of range doesn't reject the card; it is stored
    // as -1.
    friendLeaderPetId_ =
        fitsShort(drop.friendLeaderPetId) ? static_cast<int16_t>(drop.friendLeaderPetId) : -1;
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // Both sheets must be loaded before the covers and icons are looked up by frame name.
    frames->addSpriteFramesWithFile("gems.plist");
    frames->addSpriteFramesWithFile("gameui.plist");
    count_ = 1;

    engine::Sprite* cover = nullptr;
    if (kind_ == "egg") {
        cover = createEggCover(id_);
    } else if (kind_ == "item" || kind_ == "gift") {
        cover = createItemCover(id_, kind_ == "gift");
    } else {
        engine::log("ItemCollected::initWithDropInfo Error: unknown kind %s", kind_.c_str());
        return false;
    }
    if (cover == nullptr)
        return false;

    cover_ = cover;
    addChild(cover_, 1);
    if (content_ != nullptr) {
        // The content starts unseen and enlarged, the state from which revealContent fades it in
        // and shrinks it.
        content_->setOpacity(0);
        content_->setScale(kHiddenScale);
        addChild(content_, 2);
    }
    return engine::Node::init();
}

engine::Sprite* ItemCollected::createEggCover(int16_t petId) {
    const PetMasterMember kind =
        PetMaster::Instance()->getPetMasterMemberById(static_cast<unsigned short>(petId));
    // A record with ID 0 is taken as "no such pet".
    if (kind.ID == 0) {
        engine::log("ItemCollected::initWithDropInfo Error: unknown pet %d", petId);
        return nullptr;
    }
    engine::Sprite* cover =
        engine::Sprite::createWithSpriteFrameName(format("ico_egg%d.png", kind.PetRarity));
    // The egg is a sheet frame chosen by rarity, the pet a picture file of its own: rarity 3 and
    // pet 12 give "ico_egg3.png" and "pets/12.png". The content is made only once the cover
    // exists, since without a cover the card is given up.
    if (cover != nullptr)
        content_ = engine::Sprite::create(format("pets/%d.png", petId));
    return cover;
}

engine::Sprite* ItemCollected::createItemCover(int16_t itemId, bool gift) {
    ItemDetailContainer* items = ItemDetailContainer::getInstance();
    if (!items->hasItem(itemId)) {
        engine::log("ItemCollected::initWithDropInfo Error: unknown item %d", itemId);
        return nullptr;
    }
    const ItemDetail item = items->getItemDetailById(itemId);
    // A zero or negative amount becomes 0, so a negative one can't wrap round to a large count.
    count_ = item.Amount > 0 ? static_cast<uint16_t>(item.Amount) : 0;
    // A gift box looks the same for each rarity, while a chest shows the item's.
    engine::Sprite* cover =
        gift ? engine::Sprite::createWithSpriteFrameName("ico_giftbox.png")
             : engine::Sprite::createWithSpriteFrameName(format("ico_treasure%d.png", item.ItemRarity));
    const char* contentFrame = contentFrameOfType(item.Type);
    // A type without an icon leaves content_ null. The card is still valid and opens to nothing.
    if (cover != nullptr && *contentFrame != '\0')
        content_ = engine::Sprite::createWithSpriteFrameName(contentFrame);
    return cover;
}

const engine::Size& ItemCollected::getContentSize() const {
    return cover_ != nullptr ? cover_->getContentSize() : engine::Node::getContentSize();
}

void ItemCollected::open(float delay) {
    if (cover_ == nullptr)
        return;
    engine::Sprite* cover = cover_;
    // The delay runs on the card and the rest on the cover. With a delay of 1 the cover starts to
    // fade at 1.5 s and is gone at 1.8 s; the content fades in from 1.9 s to 2.2 s, when the
    // amount appears.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(delay), engine::CallFunc::create([this, cover] {
            cover->runAction(engine::Sequence::create(
                engine::DelayTime::create(kCoverWait),
                engine::Spawn::create(engine::FadeTo::create(kFadeSeconds, 0),
                                      engine::ScaleTo::create(kFadeSeconds, kHiddenScale)),
                engine::CallFunc::create([this] { revealContent(); })));
        })));
}

void ItemCollected::revealContent() {
    cover_->setVisible(false);
    if (content_ == nullptr) {
        didOpen();
        return;
    }
    content_->runAction(
        engine::Sequence::create(engine::DelayTime::create(kContentWait),
                                 engine::Spawn::create(engine::FadeTo::create(kFadeSeconds, 255),
                                                       engine::ScaleTo::create(kFadeSeconds, 1.0f)),
                                 engine::CallFunc::create([this] { didOpen(); })));
}

void ItemCollected::stop() {
    // The sequence moves from the card to the cover to the content, so all three must be stopped,
    // or a later step would still run.
    stopAllActions();
    if (cover_ != nullptr) {
        cover_->stopAllActions();
        cover_->setVisible(false);
    }
    if (content_ != nullptr) {
        content_->stopAllActions();
        content_->setOpacity(255);
        content_->setScale(1.0f);
    }
    didOpen();
}

void ItemCollected::didOpen() {
    // The check for an existing label lets stop() follow a finished open() without adding a second
    // one.
    if (count_ < 2 || content_ == nullptr || amountLabel_ != nullptr)
        return;
    engine::Label* label = engine::Label::createWithBMFont(GFFONT("font_title.fnt"), format("x%d", count_));
    if (label == nullptr)
        return;
    const engine::Size& contentSize = content_->getContentSize();
    const engine::Size& labelSize = label->getContentSize();
    // The label's centre lies a quarter of its width inside the right edge. On a 60 wide content a
    // 40 wide label is centred at 50 and reaches to 70, a quarter of it sticking out.
    label->setPosition(contentSize.width - labelSize.width * 0.25f, labelSize.height * 0.5f);
    content_->addChild(label);
    amountLabel_ = label;
}
