#pragma once
#include <cstdint>
#include <string>

#include "data/ItemOrPetDropInfo.h"
#include "engine/scene/Node.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

// A reward card for one drop: the closed egg, treasure chest or gift box fades away and reveals the
// pet, or the heart, bean or gem icon with its amount. Its size is the closed picture's.
class ItemCollected : public engine::Node {
public:
    // Autoreleased; null for a drop it cannot show: a kind other than "egg", "item" or "gift", or a
    // pet or item the tables do not know.
    static ItemCollected* create(const ItemOrPetDropInfo& drop);
    bool initWithDropInfo(const ItemOrPetDropInfo& drop);

    // After the delay in seconds: the cover goes (0.5 s wait, 0.3 s fade and grow), then the content
    // comes (0.1 s wait, 0.3 s fade in and shrink to scale 1), then didOpen().
    void open(float delay);
    // The opened end state at once, amount label included.
    void stop();
    // Adds the "x<count>" label near the content's bottom right corner, once, for a count of 2 or more.
    void didOpen();

    const engine::Size& getContentSize() const override;

    const std::string& getKind() const { return kind_; }
    int16_t getId() const { return id_; }
    uint16_t getCount() const { return count_; }
    engine::Sprite* getCover() const { return cover_; }
    // Null for an item of a type without a picture.
    engine::Sprite* getContent() const { return content_; }
    // Null until didOpen() added it.
    engine::Label* getAmountLabel() const { return amountLabel_; }

private:
    // Null for an unknown pet.
    engine::Sprite* createEggCover(int16_t petId);
    // Null for an unknown item; the item's amount goes to count_.
    engine::Sprite* createItemCover(int16_t itemId, bool gift);
    void revealContent();

    std::string kind_;
    int16_t id_ = -1;
    std::string friendUserId_;
    int16_t friendLeaderPetId_ = -1;
    uint16_t count_ = 0;
    engine::Sprite* cover_ = nullptr;       // a child, z 1
    engine::Sprite* content_ = nullptr;     // a child, z 2
    engine::Label* amountLabel_ = nullptr;  // a child of the content
};
