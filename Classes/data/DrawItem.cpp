/*
 * Holds a draw offer's kind, currency and price, and looks up its display name by an English key
 * that is itself the answer when there is no dictionary.
 */
#include "data/DrawItem.h"

#include "utils/LangDict.h"

DrawItem::DrawItem(KingType kind, CostType costType, int cost)
    : kingType_(kind), costType_(costType), amount_(cost) {
    autorelease();
}

std::string DrawItem::getKingTypeName() const {
    const char* key = nullptr;
    switch (kingType_) {
        case KingTypeSmallDip:
            key = "Small Dip";
            break;
        case KingTypeLuckyDraw:
            key = "Lucky Draw";
            break;
        case KingTypeTenLuckyDraw:
            key = "10x Lucky Draw";
            break;
        // A kind without a key leaves here, before the dictionary is asked.
        default:
            return "";
    }
    LangDict* dict = LangDict::Instance();
    return dict != nullptr ? dict->getLocalizedString(key) : key;
}
