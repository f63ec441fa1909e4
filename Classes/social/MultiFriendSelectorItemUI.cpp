/*
 * Builds one friend's cell for the picker's grid: a layout filled with an avatar, a name, a hidden
 * check mark and one of two spotlights. Set-up decides from the request log and the zone lock's
 * keys whether the friend can still be asked; if not, the cell is greyed, gets no button and
 * ignores selection. A press on an askable cell changes nothing here: it posts an event carrying
 * the cell, and the picker that listens flips the state through setSelected.
 */
#include "social/MultiFriendSelectorItemUI.h"

#include <rapidjson/document.h>

#include <map>

#include "data/LevelZone.h"
#include "data/ZoneLock.h"
#include "data/ZoneLockContainer.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "social/FriendData.h"
#include "ui/NodeUtils.h"
#include "ui/ButtonQM.h"
#include "ui/UiKit.h"
#include "utils/GFFileUtils.h"
#include "utils/QMtm.h"
#include "worldmap/AvatarInfo.h"

using namespace UiKit;

namespace {

constexpr const char* kLayout = "csb/MultiFriendSelectorItemUI.csb";
constexpr const char* kOwner = "MultiFriendSelectorItemUI::setUp";
constexpr const char* kRequestFile = "requestsent.json";

// A missing member or one that is not a string counts as no match, so an odd record is passed
// over. The explicit length compares the whole text even if it holds a zero byte.
bool stringIs(const rapidjson::Value& record, const char* key, const std::string& text) {
    const auto it = record.FindMember(key);
    return it != record.MemberEnd() && it->value.IsString() &&
           std::string(it->value.GetString(), it->value.GetStringLength()) == text;
}

std::string userIdOf(const FriendData& friendData) {
    return friendData.getPlayerStatus() ? friendData.getPlayerStatus()->UserID : std::string();
}

}  // namespace

std::shared_ptr<MultiFriendSelectorItemUI> MultiFriendSelectorItemUI::Create(
    std::shared_ptr<LevelZone> zone, short mode, std::shared_ptr<FriendData> friendData) {
    return createShared<MultiFriendSelectorItemUI>(std::move(zone), mode, std::move(friendData));
}

// Five cells and six gaps of 15 fill the window, which is where 90 comes from: a width of 640
// gives (640 - 90) / 5 = 110, and 5 * 110 + 6 * 15 is 640 again. A change here must go with
// getGridXPos in the picker.
float MultiFriendSelectorItemUI::cellWidth() {
    return (winSize().width - 90) / 5;
}

bool MultiFriendSelectorItemUI::setUp(std::shared_ptr<LevelZone> zone, short mode,
                                      std::shared_ptr<FriendData> friendData) {
    engine::log("MultiFriendSelectorItemUI::setUp");
    setName("MultiFriendSelectorItemUI");
    zone_ = std::move(zone);
    mode_ = mode;
    // A null friend becomes an empty record, so the code below can dereference friend_ without a
    // test.
    friend_ = friendData ? std::move(friendData) : std::make_shared<FriendData>();
    const float width = cellWidth();
    ignoreContentAdaptWithSize(false);
    setContentSize(engine::Size(width, 1.6f * width));
    addAtlas("worldobjects.plist");
    root_ = addLayout(this, kLayout, kOwner);
    if (!root_)
        return false;
    // The button sits on this node, so set-up fails without it. The other slots are optional and
    // tested where they are used.
    engine::Node* base = slot(root_.get(), "base", kOwner);
    if (base == nullptr)
        return false;
    iconCheck_ = WrapRetained(slot(root_.get(), "iconCheckSlot", kOwner), false);
    spotlightBlue_ = WrapRetained(slot(root_.get(), "spotlightBlueSlot", kOwner), false);
    spotlightNeutral_ = WrapRetained(slot(root_.get(), "spotlightNeutralSlot", kOwner), false);
    if (iconCheck_)
        iconCheck_->setVisible(false);
    if (spotlightBlue_)
        spotlightBlue_->setVisible(false);
    if (spotlightNeutral_)
        spotlightNeutral_->setVisible(true);

    engine::Node* avatarSlot = slot(root_.get(), "avatarSlot", kOwner);
    engine::Sprite* avatar = nullptr;
    if (avatarSlot != nullptr) {
        const std::shared_ptr<PlayerStatus> status = friend_->getPlayerStatus();
        // Avatar 1 stands in for a friend without a status or a player record.
        avatar = frameSprite(AvatarInfo::frameName(status && status->Player ? status->Player->Avatar : 1));
        if (avatar != nullptr) {
            avatar->setName("avatar");
            avatarSlot->addChild(avatar);
        }
    }
    if (engine::Node* nameSlot = slot(root_.get(), "nameSlot", kOwner)) {
        nameSlot->setScale(0.75f);
        if (engine::Label* name = bmLabel("font_simplebrownmed.fnt", *friend_->getFirstName())) {
            name->setName("name");
            nameSlot->addChild(name);
        }
    }

    // Both checks read mode_, zone_ and friend_, so those fields must be set before this point.
    // The result holds for the life of the cell unless setExpired is called.
    setExpired(isRequestSentRecently() || isKeyReceived());
    if (expired_) {
        if (avatar != nullptr)
            avatar->setColor(engine::Color3B(128, 128, 128));
        return true;
    }
    // The list must still scroll when a drag starts on a cell.
    button_ = ButtonQM::addCellButton(base, [this] {
        // A listener of the event may release the cell; this reference keeps it alive until post
        // returns.
        engine::RefPtr<MultiFriendSelectorItemUI> keep(this);
        play("buttonpress.mp3");
        post(kEventSelected, this);
    });
    return button_ != nullptr;
}

void MultiFriendSelectorItemUI::setSelected(bool selected) {
    // Lets the picker call this on its whole list: a grey cell stays unselected and is left out of
    // the request.
    if (expired_)
        return;
    if (iconCheck_)
        iconCheck_->setVisible(selected);
    if (spotlightBlue_)
        spotlightBlue_->setVisible(selected);
    if (spotlightNeutral_)
        spotlightNeutral_->setVisible(!selected);
    selected_ = selected;
}

bool MultiFriendSelectorItemUI::isRequestSentRecently() const {
    const char* type = mode_ == 1 ? "key" : mode_ == 2 ? "life" : nullptr;
    if (type == nullptr)
        return false;
    const std::string userId = userIdOf(*friend_);
    const rapidjson::Document doc = GFFileUtils::getInstance()->loadJsonFromFile(kRequestFile, true);
    const rapidjson::Value* entry = GFFileUtils::findEntry(doc);
    if (entry == nullptr || !entry->IsArray())
        return false;
    // The comparison below is strict. With a window of 43200 seconds and a present time of
    // 1000000, the limit is 956800: a request made at 956801 still blocks the friend, one made at
    // 956800 no longer does.
    const double since = static_cast<double>(getNowTimeStamp64()) - kRecentSeconds;
    for (const auto& record : entry->GetArray()) {
        if (!record.IsObject() || !stringIs(record, "toUserID", userId) || !stringIs(record, "type", type))
            continue;
        const auto at = record.FindMember("requestTime");
        if (at != record.MemberEnd() && at->value.IsNumber() && at->value.GetDouble() > since)
            return true;
    }
    return false;
}

// The lock's keys are compared with the friend's user id, so a match means that this friend's key
// is already in the lock. The lock is found by the zone's JSON file name; a zone without a lock
// has received nothing.
bool MultiFriendSelectorItemUI::isKeyReceived() const {
    if (mode_ != 1 || !zone_)
        return false;
    const std::map<std::string, ZoneLock*> locks =
        ZoneLockContainer::flatten(ZoneLockContainer::Instance()->loadFSZoneLocks());
    const auto it = locks.find(zone_->getJsonFileName());
    if (it == locks.end() || it->second == nullptr)
        return false;
    const std::string userId = userIdOf(*friend_);
    for (const std::string& key : it->second->keys) {
        if (key == userId)
            return true;
    }
    return false;
}

engine::Node* MultiFriendSelectorItemUI::getSlot(const std::string& name) const {
    return root_ ? seekNodeByName(root_.get(), name) : nullptr;
}
