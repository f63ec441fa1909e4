/*
 * Runs the login-calendar dialog from opening to closing. Setting up shows a loading animation and
 * asks for the network date; the date reply either draws the stored month or first requests that
 * month's table over the bridge and draws once the model has taken it in. The screen is filled
 * from the MonthlyStamp singleton, and a purchase empties the slots and fills them again. Award
 * events open a pet popup or an egg reveal on top, and closing that reveal moves on to the pet box
 * scene. Callbacks hold a plain pointer to the dialog, so its destructor unregisters them.
 */
#include "shop/MonthlyStampDialogUI.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "MenuState.h"
#include "data/PetMaster.h"
#include "data/PetMember.h"
#include "engine/actions/actions.h"
#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "petbox/PetBoxScreen.h"
#include "shop/DailyStampBuyUI.h"
#include "shop/DailyStampUI.h"
#include "shop/MonthlyStamp.h"
#include "shop/MonthlyStampDialogGetPetUI.h"
#include "shop/PetEggGotUI.h"
#include "shop/ShopLook.h"
#include "ui/ButtonQM.h"
#include "ui/CSB_GF.h"
#include "ui/NodeUtils.h"
#include "ui/QMAnimationFactory.h"
#include "ui/RefReleaser.h"
#include "ui/SceneChange.h"
#include "ui/UiKit.h"
#include "utils/GFAudio.h"
#include "utils/LangDict.h"
#include "utils/QMNetworkTime.h"
#include "utils/QMtm.h"
#include "utils/TrackingManager.h"

namespace {

const engine::Color3B kTextColor(90, 61, 23);
constexpr const char* kBitmapFont = "font_simplebrownmed.fnt";
// Puts the layout above the touch shield, which is added without an order of its own.
constexpr int kBaseZ = 100;
constexpr const char* kMonthTitles[] = {"January Stamps", "February Stamps", "March Stamps",
                                        "April Stamps",   "May Stamps",      "June Stamps",
                                        "July Stamps",    "August Stamps",   "September Stamps",
                                        "October Stamps", "November Stamps", "December Stamps"};

using UiKit::dispatcher;

void emptySlot(engine::Node* root, const char* name) {
    if (engine::Node* slot = seekNodeByName(root, name))
        slot->removeAllChildren();
}

// Null when the slot is missing or the label cannot be made, so callers test the result before
// they adjust it.
engine::Label* ttfInSlot(engine::Node* root, const char* name, const std::string& text, float size) {
    engine::Node* slot = seekNodeByName(root, name);
    engine::Label* label = slot != nullptr ? ShopLook::plainTtfLabel(text, size) : nullptr;
    if (label == nullptr)
        return nullptr;
    label->setColor(kTextColor);
    label->setName("label");
    slot->addChild(label);
    return label;
}

}  // namespace

// The reference belongs to the shared pointer from the start, so a failed init or setUp releases
// the dialog and returns empty.
std::shared_ptr<MonthlyStampDialogUI> MonthlyStampDialogUI::Create() {
    auto* dialog = new (std::nothrow) MonthlyStampDialogUI();
    if (dialog == nullptr)
        return std::shared_ptr<MonthlyStampDialogUI>();
    std::shared_ptr<MonthlyStampDialogUI> held(dialog, RefReleaser);
    if (!dialog->init() || !dialog->setUp())
        return std::shared_ptr<MonthlyStampDialogUI>();
    return held;
}

// The listeners and the reply handler capture this dialog; left registered, they would be called
// on a destroyed object.
MonthlyStampDialogUI::~MonthlyStampDialogUI() {
    for (const auto& listener : listeners)
        dispatcher()->removeEventListener(listener.get());
    listeners.clear();
    engine::JavaBridge::getInstance()->removeGroup(kSelectors);
}

void MonthlyStampDialogUI::setTouchEnabled(bool enabled) {
    engine::ui::Widget::setTouchEnabled(enabled);
}

// The stored entry is what stopListening and the destructor later use to unregister, so a listener
// added around this method would outlive the dialog.
void MonthlyStampDialogUI::listen(const std::string& name, engine::CustomListener::Callback fn) {
    listeners.push_back(dispatcher()->addCustomEventListener(name, std::move(fn), 1));
}

// Removes each listener with this name. Erasing returns the next element, so the iterator advances
// only when nothing was erased. A name with no listener changes nothing, which lets close() call
// this after the date has already arrived.
void MonthlyStampDialogUI::stopListening(const std::string& name) {
    for (auto it = listeners.begin(); it != listeners.end();) {
        if ((*it)->getEventName() == name) {
            dispatcher()->removeEventListener(it->get());
            it = listeners.erase(it);
        } else {
            ++it;
        }
    }
}

// Does nothing when the node is null or not a widget.
static void setBaseTouch(engine::Node* base, bool enabled) {
    if (auto* widget = dynamic_cast<engine::ui::Widget*>(base))
        widget->setEnabled(enabled);
}

// Fails only when the layout cannot be loaded; other missing nodes just leave their part out. The
// calendar itself is not drawn here, as the month is unknown until the date reply.
bool MonthlyStampDialogUI::setUp() {
    root = CSB_GF::csbLoadBaseLayout(kLayout);
    if (!root) {
        engine::log("MonthlyStampDialogUI::setUp() Error: %s has no base", kLayout);
        return false;
    }
    // A full-transparency background keeps the shield unseen behind the layout.
    if (engine::ui::Layout* shield = createBlockingLayout()) {
        shield->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
        shield->setBackGroundColorOpacity(0);
        shield->setName("touchShield");
        addChild(shield);
    }
    addChild(root.get(), kBaseZ);

    if (auto* loaded = dynamic_cast<engine::ui::Button*>(seekNodeByName(root.get(), "closeButton"))) {
        if (ButtonQM* button = ButtonQM::createAndReplaceButton(loaded)) {
            button->addClickEventListener([this](engine::Ref*) {
                GFAudio::playSound("buttonback.mp3");
                close();
            });
        }
    }

    // The sheets must be in the cache before sprites are made from frame names, as the loading
    // sprite is below.
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("popup.plist");
    frames->addSpriteFramesWithFile("petboxUI.plist");
    loadingAnimation =
        WrapRetained(QMAnimationFactory::Instance()->createAnimation("loadingbeans%d.png", 18, 1), false);
    if (engine::Node* slot = seekNodeByName(root.get(), "loadingSpriteSlot")) {
        loadingSprite = WrapRetained(engine::Sprite::createWithSpriteFrameName("loadingbeans1.png"), false);
        if (loadingSprite && loadingAnimation) {
            loadingAnimation->setDelayPerUnit(0.083f);
            loadingSprite->setName("loadingSprite");
            loadingSprite->runAction(
                engine::RepeatForever::create(engine::Animate::create(loadingAnimation.get())));
            slot->addChild(loadingSprite.get());
        }
    }
    if (engine::Node* slot = seekNodeByName(root.get(), "loadingLabelSlot")) {
        if (engine::Label* label = ShopLook::bitmapLabel(kBitmapFont, "Loading...")) {
            label->setName("label");
            slot->addChild(label);
        }
    }

    engine::JavaBridge::getInstance()->addReplyHandler(kSelectors, kFetchedReply,
                                                       [this](engine::Node* node, const engine::Value& v) {
                                                           fetchedMonthlyStampEntryParseInYearMonth(node, v);
                                                       });
    // Success or failure drops both listeners, so this dialog acts on one answer only. A later
    // reply can neither draw the calendar a second time nor report an error over a drawn one.
    listen(QMNetworkTime::kEventReceived, [this](engine::CustomEvent*) {
        stopListening(QMNetworkTime::kEventReceived);
        stopListening(QMNetworkTime::kEventFail);
        dateReceiveSucceed();
    });
    listen(QMNetworkTime::kEventFail, [this](engine::CustomEvent*) {
        stopListening(QMNetworkTime::kEventReceived);
        stopListening(QMNetworkTime::kEventFail);
        dateReceiveError();
    });
    // Sent after both result listeners are in place, so an immediate answer is not missed.
    QMNetworkTime::Instance()->requestNetworkTime(10);

    // The layout is disabled for the slide and a further 0.2 seconds, 0.4 in all, so a tap cannot
    // land on a moving button.
    setBaseTouch(root.get(), false);
    root->setPosition(offScreenTop(root.get()));
    root->runAction(
        engine::Sequence::create(engine::EaseBackOut::create(engine::MoveTo::create(0.2f, winCentre())),
                                 engine::DelayTime::create(0.2f),
                                 engine::CallFunc::create([this] { setBaseTouch(root.get(), true); })));

    listen(DailyStampBuyUI::kBoughtEvent, [this](engine::CustomEvent*) { refreshDialog(); });
    // The event data must point to a shared pointer to PetMember: the cast from void* is
    // unchecked, and another type would be misread. The popup gets its own copy of the pet, so
    // later changes to the sender's object do not reach it.
    listen(MonthlyStamp::kGetPetEvent, [this](engine::CustomEvent* e) {
        const auto* pet = static_cast<const std::shared_ptr<PetMember>*>(e->getUserData());
        if (pet == nullptr || !*pet)
            return;
        if (std::shared_ptr<MonthlyStampDialogGetPetUI> ui =
                MonthlyStampDialogGetPetUI::Create(std::make_shared<PetMember>(**pet)))
            addChildTop(this, ui.get());
    });
    // Same data and same copy as above, shown as an egg reveal for weekend pets.
    listen(MonthlyStamp::kGetPetWeekendEvent, [this](engine::CustomEvent* e) {
        const auto* pet = static_cast<const std::shared_ptr<PetMember>*>(e->getUserData());
        if (pet == nullptr || !*pet)
            return;
        if (std::shared_ptr<PetEggGotUI> reveal = PetEggGotUI::Create(std::make_shared<PetMember>(**pet)))
            addChildTop(this, reveal.get());
    });
    listen(PetEggGotUI::kCloseEvent, [this](engine::CustomEvent* e) { onPetEggGotClose(e); });
    return true;
}

void MonthlyStampDialogUI::close() {
    // The world map keeps the closed dialog: a date or table arriving late must not report or show.
    stopListening(QMNetworkTime::kEventReceived);
    stopListening(QMNetworkTime::kEventFail);
    awaitingTable = false;
    setBaseTouch(root.get(), false);
    // Also cancels an unfinished entrance, whose last step would enable the layout again.
    root->stopAllActions();
    root->runAction(engine::EaseBackOut::create(engine::MoveTo::create(0.3f, offScreenTop(root.get()))));
    // Must come before the removal is scheduled, or it would cancel it. The 0.6 second wait
    // outlasts the 0.3 second slide, so the dialog is off the screen when it is removed.
    stopAllActions();
    runAction(engine::Sequence::create(engine::DelayTime::create(0.6f), engine::RemoveSelf::create()));
}

// The code is stored before the event goes out, because listeners receive only the user data;
// callers here pass the dialog, from which the code can be read.
void MonthlyStampDialogUI::postError(int code, void* userData) {
    errorCode = code;
    dispatcher()->dispatchCustomEvent(kErrorEvent, userData);
}

// Can be called repeatedly: the sprite pointer is cleared the first time, and emptying an empty
// slot has no effect.
void MonthlyStampDialogUI::removeDateLoadingGraphic() {
    if (loadingSprite) {
        loadingSprite->stopAllActions();
        loadingSprite->removeFromParent();
        loadingSprite.reset();
    }
    emptySlot(root.get(), "loadingLabelSlot");
}

void MonthlyStampDialogUI::dateReceiveError() {
    removeDateLoadingGraphic();
    postError(kErrorNoNetworkDate, this);
}

void MonthlyStampDialogUI::dateReceiveSucceed() {
    engine::logLine("MonthlyStampDialogUI::dateReceiveSucceed in");
    MonthlyStamp* model = MonthlyStamp::Instance();
    // A success event with no date in the model is treated as a failed request.
    if (!model->today) {
        dateReceiveError();
        return;
    }
    // A copy, so the title keeps the month this dialog was opened for even if the service puts a
    // newer date in the model.
    shownDate = std::make_shared<QMtm>(*model->today);
    char text[16];
    // Zero-padded to the form the table's "yearMonth" uses: year 2024 and month 3 give "2024-03".
    // The text is compared as a string, so "2024-3" would not match.
    std::snprintf(text, sizeof text, "%04d-%02d", shownDate->year, shownDate->month);
    yearMonthText = text;
    if (model->isLocalMonthlyStampJsonMatch(yearMonthText)) {
        engine::logLine("dateReceiveSucceed year and month matched");
        doSetupScreen();
        return;
    }
    engine::logLine("dateReceiveSucceed year and month not matched, go download");
    // Set before the request is sent, so a reply that arrives during the send is still accepted.
    awaitingTable = true;
    engine::JavaBridge::getInstance()->send(
        kFetchMessage, engine::Value(engine::ValueMap{{"yearMonth", engine::Value(yearMonthText)}}));
}

void MonthlyStampDialogUI::fetchedMonthlyStampEntryParseInYearMonth(engine::Node*,
                                                                    const engine::Value& value) {
    // A null reply leaves the wait open, so a table that follows is still taken.
    if (value.isNull())
        return;
    if (!awaitingTable) {
        engine::logLine("MonthlyStampDialogUI: a month table nobody asked for is ignored");
        return;
    }
    // Cleared before the table is examined: one reply settles the request, even when it turns out
    // to be unsound.
    awaitingTable = false;
    // A reply that is not a map becomes Null and fails the type test below. That test has to come
    // first, because the month is read from the map; the restore comes last, as it is the step
    // that changes the model.
    const engine::Value& table = value.getType() == engine::Value::Type::MAP
                                     ? engine::lookup(value.asValueMap(), "StampsDesc")
                                     : engine::Value::Null;
    // Another month's table would replace this month's collected days.
    if (table.getType() != engine::Value::Type::MAP ||
        MonthlyStamp::yearMonthOf(table.asValueMap()) != yearMonthText ||
        !MonthlyStamp::Instance()->restoreFromValueMap(table.asValueMap())) {
        // The stored month stays as it was; without this month's table there is nothing to show.
        engine::logLine("MonthlyStampDialogUI: the month table is missing or unsound");
        dateReceiveError();
        return;
    }
    doSetupScreen();
}

// Expects the model to hold the shown month and the slots to be empty, since it only adds
// children. Reached from the date reply, the table reply and refreshDialog.
void MonthlyStampDialogUI::doSetupScreen() {
    MonthlyStamp* model = MonthlyStamp::Instance();
    TrackingManager::logEvent("Scene Monthly Stamp Popup Shown",
                              engine::ValueMap{{"Params", engine::Value(yearMonthText)}});
    // Both the month's own pet and the pets among the daily rewards must pass before anything is
    // drawn; otherwise the error event is posted and no calendar appears.
    if (!PetMaster::Instance()->isKnownKind(model->petID) || !model->isAllBonusPetVaild()) {
        postError(kErrorInvalidPet, this);
        return;
    }
    removeDateLoadingGraphic();
    if (engine::Node* slot = seekNodeByName(root.get(), "MonthPetSlot")) {
        if (engine::Sprite* pet =
                engine::Sprite::create("PetBoxPets/" + std::to_string(model->petID) + "pb.png")) {
            pet->setScale(0.7f);
            pet->setName("monthPet");
            slot->addChild(pet);
        }
    }
    if (engine::Node* slot = seekNodeByName(root.get(), "TitleLabelSlot")) {
        const int month = shownDate ? shownDate->month : 0;
        // Guards the array index, which is the month minus one: month 3 reads entry 2, "March
        // Stamps". Without a date the month is 0 and the title is left out.
        if (month >= 1 && month <= 12) {
            if (engine::Label* title = ShopLook::bitmapLabel(kBitmapFont, kMonthTitles[month - 1])) {
                title->setName("label");
                slot->addChild(title);
            }
        }
    }
    ttfInSlot(root.get(), "TitleDescriptionLabelSlot",
              ShopLook::localized("Get stamps daily for the weekly bonus!"), 12);
    if (engine::Label* label =
            ttfInSlot(root.get(), "ExclusiveLabelSlot", ShopLook::localized("Monthly Exclusive:"), 12))
        label->setAnchorPoint(engine::Vec2(0, 0.5f));
    // The narrowing cast relies on the known-kind check above, which has already turned away the
    // initial value of -1.
    const std::string petName =
        PetMaster::Instance()->getPetMasterMemberById(static_cast<unsigned short>(model->petID)).Name;
    if (engine::Label* label =
            ttfInSlot(root.get(), "MonthPetNameLabelSlot", ShopLook::localized(petName), 14))
        label->setAnchorPoint(engine::Vec2(0, 0.5f));

    engine::Node* layout = seekNodeByName(root.get(), "DailyStampLayout");
    if (layout == nullptr) {
        engine::logLine("MonthlyStampDialogUI::doSetupScreen() Error: no DailyStampLayout");
        return;
    }
    // Seven columns by five rows. The column step is slightly over a seventh of the width, and
    // rows count down from the top. With a layout of 350 by 300, c is about 51.7, r is 60, x0
    // about 20.8 and y0 270. Day 10 then has column 2 and row 1 and lands at about (124.2, 210).
    const engine::Size size = layout->getContentSize();
    const float c = (size.width - size.width / 7 + 10) / 6;
    const float r = size.height / 5;
    const float x0 = c / 2 - 5;
    const float y0 = size.height - r / 2;
    // The table's own day numbers: a month is never missing a day in the middle, but if one is
    // skipped the other cells keep their places.
    for (const auto& [day, stamp] : *model->days) {
        // The grid has 35 places; day 35 would fill column 6 of row 4, and a higher number would
        // fall below the layout.
        if (day < 1 || day > 35)
            continue;
        std::shared_ptr<DailyStampUI> cell = DailyStampUI::Create(day, this);
        if (!cell)
            continue;
        cell->setPosition(x0 + c * ((day - 1) % 7), y0 - r * ((day - 1) / 7));
        // A box wider than its column would take its neighbour's taps.
        const engine::Size box = cell->getButton()->getContentSize();
        // The smaller ratio is used for both directions, so the cell keeps its shape and fits both
        // ways. A box of 60 by 50 in a 50 by 60 place gets min(0.83, 1.2), or 0.83.
        if (box.width > c || box.height > r)
            cell->setScale(std::min(c / box.width, r / box.height));
        cell->setName("day" + std::to_string(day));
        layout->addChild(cell.get());
    }
}

// Empties each slot that doSetupScreen fills; otherwise new labels and cells would pile up on the
// old ones.
void MonthlyStampDialogUI::refreshDialog() {
    for (const char* name :
         {"TitleLabelSlot", "DailyStampLayout", "loadingLabelSlot", "loadingSpriteSlot", "MonthPetSlot",
          "MonthPetNameLabelSlot", "ExclusiveLabelSlot", "TitleDescriptionLabelSlot"})
        emptySlot(root.get(), name);
    // Its slot has just been emptied, so the pointer is dropped too and removeDateLoadingGraphic
    // skips the sprite.
    loadingSprite.reset();
    doSetupScreen();
}

void MonthlyStampDialogUI::onPetEggGotClose(engine::CustomEvent* event) {
    auto* reveal = static_cast<PetEggGotUI*>(event->getUserData());
    // The draw scene's reveals post the same event; only this dialog's own reveal is ours.
    if (reveal == nullptr || reveal->getParent() != this)
        return;
    // Held here so the pet outlives the reveal, which is removed further down.
    std::shared_ptr<PetMember> pet = reveal->getPet();
    engine::Scene* scene = engine::Scene::create();
    PetBoxScreen* box = PetBoxScreen::create();
    // Checked before the reveal is touched: on failure it stays open and the current scene goes
    // on.
    if (scene == nullptr || box == nullptr) {
        engine::logLine("MonthlyStampDialogUI: the pet box could not be made");
        return;
    }
    scene->addChild(box);
    box->openPetBoxDetailDirectly(pet);
    reveal->removeFromParent();
    // Set before the scene change starts, so code that reads it during the change finds the pet
    // box state.
    menuState = MenuState::kPetBox;
    replaceSceneWithFade(scene);
}
