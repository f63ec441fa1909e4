#include "petbox/PetDetail.h"

#include <cmath>
#include <new>

#include "data/PetBox.h"
#include "data/PetCardLevel.h"
#include "data/PetLeader.h"
#include "data/PetMaster.h"
#include "data/PetTrait.h"
#include "engine/actions/actions.h"
#include "engine/base/Log.h"
#include "engine/events/Event.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "petbox/PetBlastAreaUI.h"
#include "petbox/PetBoostUpUI.h"
#include "petbox/PetBoxKit.h"
#include "petbox/PetDetailDelegate.h"
#include "petbox/PetEvolveUI.h"
#include "ui/BackgroundBlur.h"
#include "ui/ButtonQM.h"
#include "ui/CSB_GF.h"
#include "ui/NodeUtils.h"
#include "ui/RefReleaser.h"
#include "utils/GFAudio.h"
#include "utils/LangDict.h"

using PetBoxKit::bmLabel;
using PetBoxKit::post;
using PetBoxKit::show;
using PetBoxKit::tr;
using PetBoxKit::trNumber;

namespace {

constexpr const char* kOwner = "PetDetail";
constexpr const char* kLabelFont = "font_petnamesbold.fnt";
constexpr const char* kValueFont = "font_title.fnt";
constexpr const char* kTraitFont = "font_maintopheader.fnt";
constexpr const char* kPressSound = "buttonpress.mp3";
constexpr const char* kBackSound = "buttonback.mp3";
constexpr float kSkeletonScale = 0.6f;
constexpr float kSkeletonY = -42;
constexpr float kGrownScale = 3;

// The loaded button replaced by a ButtonQM that copies it.
engine::ui::Button* replaced(engine::Node* root, const char* name) {
    engine::ui::Button* loaded = PetBoxKit::findButton(root, name, kOwner);
    return loaded != nullptr ? ButtonQM::createAndReplaceButton(loaded) : nullptr;
}

void onClick(engine::ui::Button* button, std::function<void()> fn) {
    if (button != nullptr)
        button->addClickEventListener([fn](engine::Ref*) { fn(); });
}

engine::Label* addLabelTo(engine::Node* parent, const std::string& font, const std::string& text,
                          const engine::Vec2& anchor) {
    engine::Label* label = PetBoxKit::addLabel(parent, font, text);
    if (label != nullptr)
        label->setAnchorPoint(anchor);
    return label;
}

int card(float value) {
    return static_cast<int>(std::floor(value));
}

}  // namespace

const engine::Color3B PetDetail::kTraitColorless(201, 96, 255);

std::string getGemsTypeText(PetType type) {
    switch (type) {
        case PetTypeRed:
            return "FIRE";
        case PetTypeOrange:
            return "EARTH";
        case PetTypeYellow:
            return "LIGHT";
        case PetTypeGreen:
            return "GRASS";
        case PetTypeBlue:
            return "WATER";
        case PetTypePurple:
            return "MAGIC";
        default:
            return "";
    }
}

std::string getGemsTypeFile(PetType type) {
    switch (type) {
        case PetTypeRed:
            return "gemfire70.png";
        case PetTypeOrange:
            return "gemearth70.png";
        case PetTypeYellow:
            return "gemlight70.png";
        case PetTypeGreen:
            return "gemgrass70.png";
        case PetTypeBlue:
            return "gemwater70.png";
        case PetTypePurple:
            return "gemmagic70.png";
        default:
            return "";
    }
}

engine::Color3B getTraitNameColor(uint16_t traitId) {
    switch (traitId) {
        case 1:
        case 2:
        case 3:
        case 8:
        case 14:
            return engine::Color3B(244, 24, 24);
        case 4:
        case 5:
        case 9:
        case 15:
            return engine::Color3B(44, 180, 230);
        case 6:
            return engine::Color3B(2, 210, 89);
        case 7:
        case 13:
        case 16:
            return engine::Color3B(244, 200, 24);
        default:
            return PetDetail::kTraitColorless;
    }
}

// ---------------------------------------------------------------- opening

std::shared_ptr<PetDetail> PetDetail::Create(const PetMember& pet, Mode mode, const engine::Size& size) {
    PetDetail* detail = new (std::nothrow) PetDetail();
    if (detail == nullptr)
        return nullptr;
    std::shared_ptr<PetDetail> held(detail, RefReleaser);
    if (!detail->init() || !detail->setUp(pet, mode, size))
        return nullptr;
    return held;
}

PetDetail::~PetDetail() {
    PetBoxKit::removeListeners(listeners_);
    // The blocking layout lives beside the card, not in it.
    removeBlockingLayout();
    removeReleaseOverlay();
}

void PetDetail::cleanup() {
    // The overlay and the blocking layout are the parent's children: they must go while the parent
    // can still lose a child, not from the destructor while the parent itself is being torn down.
    removeReleaseOverlay();
    removeBlockingLayout();
    engine::Layer::cleanup();
}

void PetDetail::onEnter() {
    engine::Layer::onEnter();
    placeBlockingLayout();
}

void PetDetail::placeBlockingLayout() {
    // In front of the card and of what its host shows beside it (the header, the menu bar, Back):
    // a show on a disabled card cannot be cut short from there.
    if (!blockingLayout_ || blockingLayout_->getParent() != nullptr || getParent() == nullptr)
        return;
    if (delegate_ != nullptr)
        delegate_->addNodeInFrontOfPetDetail(blockingLayout_.get());
    else
        addChildTop(getParent(), blockingLayout_.get());
}

void PetDetail::removeBlockingLayout() {
    engine::RefPtr<engine::ui::Layout> layout = std::move(blockingLayout_);
    blockingLayout_.reset();
    if (layout && layout->getParent() != nullptr)
        layout->removeFromParentAndCleanup(true);
}

void PetDetail::removeReleaseOverlay() {
    std::shared_ptr<engine::ui::Layout> overlay = std::move(releaseOverlay_);
    releaseOverlay_.reset();
    releasePopup_ = nullptr;
    releaseBlur_ = nullptr;
    releaseButtons_.clear();
    if (overlay && overlay->getParent() != nullptr)
        overlay->removeFromParentAndCleanup(true);
}

void PetDetail::initVars(const PetMember& pet, Mode mode) {
    pet_ = pet;
    beforeBoost_ = pet;
    mode_ = mode;
    std::shared_ptr<PetMember> leader = PetLeader::Instance()->GetLeader();
    isLeader_ = leader && leader->isValid() && PetLeader::Instance()->IsLeader(pet);
}

void PetDetail::preloadSound() {
    GFAudio::preloadSound(kPressSound);
}

engine::SkeletonNode* PetDetail::makeSkeleton(uint16_t petId) const {
    const std::string id = std::to_string(petId);
    engine::SkeletonNode* skeleton = engine::SkeletonNode::createWithFiles(
        "spinepet/" + id + ".json", "spinepet/" + id + ".atlas", kSkeletonScale);
    if (skeleton == nullptr)
        return nullptr;
    skeleton->setAnimation(0, "idle", true);
    skeleton->setPositionY(kSkeletonY);
    return skeleton;
}

bool PetDetail::setUp(const PetMember& pet, Mode mode, const engine::Size& size) {
    initVars(pet, mode);
    preloadSound();
    setContentSize(size);
    addBlockingLayoutUnder(this);

    root_ = WrapRetained(CSB_GF::csbLoadFullScreen(kLayout), false);
    if (root_) {
        root_->setCascadeOpacityEnabled(true);
        addChild(root_.get(), 100);
    }
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (const char* atlas : {"petboxUI.plist", "PetAtlas/pbpets1.plist", "gameui.plist", "popup.plist"})
        frames->addSpriteFramesWithFile(atlas);

    petSlot_ = WrapRetained(PetBoxKit::slot(root_.get(), "petSlot", kOwner), false);
    skeleton_ = makeSkeleton(pet_.getPetID());
    if (skeleton_ != nullptr && petSlot_)
        petSlot_->addChild(skeleton_, 2);

    shadow_ = dynamic_cast<engine::Sprite*>(seekNodeByName(root_.get(), "shadow"));
    refreshShadow();
    drawTop();
    drawPetDescArea();
    drawBtn();
    disableMenu();

    if (root_) {
        root_->setOpacity(0);
        root_->runAction(
            engine::Sequence::create(engine::FadeIn::create(kFadeSeconds), engine::CallFunc::create([this] {
                                         if (closing_)
                                             return;
                                         enableMenu();
                                         post(kOpenAnimatedEvent, this);
                                         if (delegate_ != nullptr)
                                             delegate_->onPetDetailOpened();
                                     })));
    }

    addListener(PetBoostUpUI::kBoostedPetEvent, [](PetDetail* self, engine::CustomEvent* event) {
        if (self->boostPanel_ && event->getUserData() == self->boostPanel_.get())
            self->onBoostedPet();
    });
    addListener(PetBoostUpUI::kCardLevelUpEvent, [](PetDetail* self, engine::CustomEvent* event) {
        if (self->boostPanel_ && event->getUserData() == self->boostPanel_.get() &&
            PetBox::getInstance()->isInTeam(self->pet_))
            post(kHeaderSelectedPetNeedUpdateEvent, self);
    });
    addListener(PetBoostUpUI::kClosedEvent, [](PetDetail* self, engine::CustomEvent* event) {
        if (self->boostPanel_ && event->getUserData() == self->boostPanel_.get())
            self->closePetBoostUpUI();
    });
    addListener(PetEvolveUI::kClosedEvent, [](PetDetail* self, engine::CustomEvent* event) {
        if (self->evolvePanel_ && event->getUserData() == self->evolvePanel_.get())
            self->closePetEvolveUI();
    });
    addListener(PetEvolveUI::kEvolvedPetEvent, [](PetDetail* self, engine::CustomEvent* event) {
        if (self->evolvePanel_ && event->getUserData() == self->evolvePanel_.get())
            self->onEvolvedPet();
    });
    setupOnTouchListener();
    return true;
}

void PetDetail::addListener(const char* event, void (*handler)(PetDetail*, engine::CustomEvent*)) {
    PetBoxKit::listen(listeners_, event, this, [this, handler](engine::CustomEvent* e) { handler(this, e); });
}

void PetDetail::setupOnTouchListener() {
    setTouchEnabled(true);
}

void PetDetail::refreshShadow() {
    if (shadow_ == nullptr)
        return;
    const uint16_t stage = pet_.getLevel();
    if (stage == 3)
        shadow_->setScale(1.14f);
    else if (stage != 2)
        shadow_->setScale(0.74f);
    shadow_->setScaleY(shadow_->getScaleY() * 0.9f);
}

// ---------------------------------------------------------------- description

void PetDetail::drawPetDescArea() {
    engine::Node* root = root_.get();
    engine::Node* levelSlot = PetBoxKit::slot(root, "LevelLabelSlot", kOwner);
    cardLevelLabel_ = addLabelTo(levelSlot, kLabelFont, "", engine::Vec2::ZERO);
    if (cardLevelLabel_ != nullptr) {
        cardLevelLabel_->setName("cardLevelLabel");
        cardLevelLabel_->setPositionY(-2);
        cardLevelLabel_->setScale(1.3f);
        cardLevelLabel_->setColor(pet_.getCardLevelColor());
    }
    elementLabel_ =
        addLabelTo(levelSlot, kLabelFont, tr(getGemsTypeText(pet_.getType())), engine::Vec2::ZERO);
    if (elementLabel_ != nullptr) {
        elementLabel_->setName("elementLabel");
        elementLabel_->setScale(0.8f);
        elementLabel_->setColor(engine::Color3B(255, 255, 0));
    }
    captionLabel_ = addLabelTo(PetBoxKit::slot(root, "GemsToNextLevelLabelSlot", kOwner), kLabelFont,
                               tr("Gems to Next Level"), engine::Vec2(0.5f, 0.5f));
    if (captionLabel_ != nullptr) {
        captionLabel_->setName("captionLabel");
        captionLabel_->setScale(0.8f);
    }
    percentageBar_ = dynamic_cast<engine::ui::LoadingBar*>(seekNodeByName(root, "PercentageBar"));
    amountLabel_ = addLabelTo(PetBoxKit::slot(root, "NextLvAmountLabelSlot", kOwner), kLabelFont, "",
                              engine::Vec2(1, 0.5f));
    if (amountLabel_ != nullptr)
        amountLabel_->setName("amountLabel");
    if (pet_.CardLevel >= pet_.getCardLevelMax()) {
        if (captionLabel_ != nullptr)
            captionLabel_->setString(tr("Max Level"));
        setBar(100);
    } else {
        const int threshold =
            PetCardLevel::Instance()->getPetCardLevelRelative(pet_.getPetRarity(), pet_.CardLevel);
        const int current = static_cast<int>(pet_.CardCurrent);
        if (amountLabel_ != nullptr)
            amountLabel_->setString(std::to_string(threshold - current));
        setBar(threshold > 0 ? static_cast<float>(current) / static_cast<float>(threshold) * 100.0f : 0);
    }
    if (engine::Node* gemSlot = PetBoxKit::slot(root, "GemSlot", kOwner)) {
        if (engine::Sprite* gem = engine::Sprite::createWithSpriteFrameName(getGemsTypeFile(pet_.getType())))
            gemSlot->addChild(gem);
    }
    valueLabels_.clear();
    for (const char* name :
         {"HpValueLabelSlot", "AtkValueLabelSlot", "DefValueLabelSlot", "MoveValueLabelSlot"}) {
        engine::Label* label =
            addLabelTo(PetBoxKit::slot(root, name, kOwner), kValueFont, "", engine::Vec2(1, 0.5f));
        valueLabels_.push_back(label);
    }
    refreshCardLevel();
    refreshAttribute();

    blastAreaLabel_ = addLabelTo(PetBoxKit::slot(root, "BlastAreaLabelSlot", kOwner), "font_italicbold.fnt",
                                 "", engine::Vec2(0.5f, 0.5f));
    if (blastAreaLabel_ != nullptr) {
        blastAreaLabel_->setName("blastAreaLabel");
        blastAreaLabel_->setScale(1.2f);
    }
    loadPetBlast(pet_.getPetID());
    fillTrait();
}

void PetDetail::setBar(float percent) {
    if (percentageBar_ != nullptr)
        percentageBar_->setPercent(percent);
}

void PetDetail::refreshCardLevel() {
    if (cardLevelLabel_ == nullptr)
        return;
    cardLevelLabel_->setString(trNumber("Lv %d", pet_.CardLevel));
    cardLevelLabel_->setColor(pet_.getCardLevelColor());
    if (elementLabel_ != nullptr)
        elementLabel_->setPositionX(1.3f * cardLevelLabel_->getContentSize().width);
}

void PetDetail::refreshAttribute() {
    const float values[] = {pet_.getHpAtCurrentCardLevel(), pet_.getAttackAtCurrentCardLevel(),
                            pet_.getDefAtCurrentCardLevel(), pet_.getMoveAtCurrentCardLevel()};
    const int16_t adds[] = {pet_.CardAddHp, pet_.CardAddAtk, pet_.CardAddDef, pet_.CardAddMove};
    const engine::Color3B levelColor =
        cardLevelLabel_ != nullptr ? cardLevelLabel_->getColor() : pet_.getCardLevelColor();
    for (size_t i = 0; i < valueLabels_.size() && i < 4; ++i) {
        engine::Label* label = valueLabels_[i];
        if (label == nullptr)
            continue;
        label->setString(std::to_string(card(values[i])));
        if (adds[i] > 0)
            label->setColor(levelColor);
    }
}

void PetDetail::fillTrait() {
    engine::Node* root = root_.get();
    traitLabel_ =
        addLabelTo(PetBoxKit::slot(root, "TraitLabelSlot", kOwner), kTraitFont, "------", engine::Vec2::ZERO);
    if (traitLabel_ != nullptr) {
        traitLabel_->setName("traitLabel");
        traitLabel_->setScale(0.65f);
    }
    std::shared_ptr<PetTraitMember> trait = PetTrait::Instance()->getPetTraitMemberPtrById(pet_.TraitID);
    if (!trait)
        return;
    if (traitLabel_ != nullptr) {
        traitLabel_->setString(tr(trait->Name));
        traitLabel_->setColor(getTraitNameColor(pet_.TraitID));
    }
    if (engine::Node* iconSlot = PetBoxKit::slot(root, "TraitIconSlot", kOwner)) {
        if (engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(trait->TraitIcon)) {
            icon->setAnchorPoint(engine::Vec2::ZERO);
            iconSlot->addChild(icon);
        }
    }
    engine::Node* descSlot = PetBoxKit::slot(root, "TraitDescLabelSlot", kOwner);
    engine::Node* bar = PetBoxKit::slot(root, "StatBarTrait", kOwner);
    const float width = bar != nullptr ? bar->getContentSize().width : 0;
    engine::Label* desc = engine::Label::createWithTTF(
        tr(trait->Desc), LangDict::Instance()->getLocalizedFontsTT(), width / 12);
    if (desc != nullptr && descSlot != nullptr) {
        desc->setName("traitDescLabel");
        desc->setAnchorPoint(engine::Vec2(0, 1));
        desc->setMaxLineWidth(width * 9 / 10);
        descSlot->addChild(desc);
    }
}

void PetDetail::refreshTrait() {
    for (const char* name : {"TraitLabelSlot", "TraitIconSlot", "TraitDescLabelSlot"}) {
        if (engine::Node* node = seekNodeByName(root_.get(), name))
            node->removeAllChildren();
    }
    traitLabel_ = nullptr;
    fillTrait();
}

void PetDetail::loadPetBlast(int petId) {
    if (blastAreaLabel_ != nullptr)
        blastAreaLabel_->setString(trNumber("Stage %d", pet_.getLevel()));
    PetBlastAreaUI::refillPanel(PetBoxKit::slot(root_.get(), "PetPixel", kOwner), petId);
}

// ---------------------------------------------------------------- buttons

void PetDetail::drawBtn() {
    engine::Node* root = root_.get();
    removeFromTeamButton_ = replaced(root, "RemoveFromTeamButton");
    releaseButton_ = replaced(root, "ReleaseButton");
    disableLeaderButton_ = replaced(root, "DisableLeaderButton");
    enableLeaderButton_ = replaced(root, "EnableLeaderButton");
    addToTeamButton_ = PetBoxKit::findButton(root, "AddToTeamButton", kOwner);
    addDropButtonsLayout_ = PetBoxKit::slot(root, "AddDropButtonsLayout", kOwner);
    for (engine::Node* button :
         {static_cast<engine::Node*>(removeFromTeamButton_), static_cast<engine::Node*>(releaseButton_),
          static_cast<engine::Node*>(disableLeaderButton_), static_cast<engine::Node*>(enableLeaderButton_),
          static_cast<engine::Node*>(addToTeamButton_)})
        show(button, false);

    onClick(disableLeaderButton_, [this] { disableLeader(); });
    onClick(enableLeaderButton_, [this] { enableLeader(); });
    if (mode_ == ModePetBox) {
        show(addToTeamButton_, true);
        onClick(addToTeamButton_, [this] { addPet(); });
        show(releaseButton_, true);
        onClick(releaseButton_, [this] { releasePet(); });
    } else {
        show(removeFromTeamButton_, true);
        onClick(removeFromTeamButton_, [this] { removeFromTeam(); });
        show(isLeader_ ? disableLeaderButton_ : enableLeaderButton_, true);
    }

    boostUpButton_ = replaced(root, "boostUpButton");
    stageUpButton_ = replaced(root, "stageUpButton");
    stageUpShadowSlot_ = PetBoxKit::slot(root, "stageUpShadowSlot", kOwner);
    refreshStageUpButton();
    if (pet_.CardLevel >= pet_.getCardLevelMax())
        show(boostUpButton_, false);
    onClick(boostUpButton_, [this] { openBoostUp(); });
}

void PetDetail::refreshStageUpButton() {
    if (stageUpShadowSlot_ != nullptr)
        stageUpShadowSlot_->removeAllChildren();
    // A kind below the last stage whose next stage the table lacks cannot evolve either.
    if (pet_.getLevel() < pet_.getLevelMax() && PetMaster::Instance()->hasNextStage(pet_)) {
        const std::string file = "PetBoxPets/" + std::to_string(pet_.getNextLevelID()) + "pb.png";
        if (engine::Sprite* silhouette = engine::Sprite::create(file)) {
            silhouette->setColor(engine::Color3B::BLACK);
            silhouette->setScale(0.28f);
            if (stageUpShadowSlot_ != nullptr)
                stageUpShadowSlot_->addChild(silhouette);
        }
        onClick(stageUpButton_, [this] { openEvolve(); });
    } else {
        show(stageUpButton_, false);
        if (stageUpButton_ != nullptr)
            stageUpButton_->addClickEventListener(nullptr);
    }
}

void PetDetail::addPet() {
    GFAudio::playSound(kPressSound);
    disableMenu();
    if (delegate_ != nullptr)
        delegate_->addPet();
}

void PetDetail::removeFromTeam() {
    if (isLeader_ && delegate_ != nullptr)
        delegate_->setLeader(std::make_shared<PetMember>());
    removePet();
}

void PetDetail::removePet() {
    GFAudio::playSound(kPressSound);
    disableMenu();
    std::shared_ptr<PetMember> leader = PetLeader::Instance()->GetLeader();
    if (leader && leader->isValid() && leader->getPetID() == pet_.getPetID()) {
        isLeader_ = false;
        if (delegate_ != nullptr)
            delegate_->setLeader(std::make_shared<PetMember>());
    }
    if (delegate_ != nullptr)
        delegate_->removePet();
}

void PetDetail::enableLeader() {
    show(enableLeaderButton_, false);
    isLeader_ = true;
    if (delegate_ != nullptr)
        delegate_->setLeader(std::make_shared<PetMember>(pet_));
    GFAudio::playSound("collectstar.mp3");
    show(disableLeaderButton_, true);
    post(kLeaderButtonPressedEvent, this);
}

void PetDetail::disableLeader() {
    show(disableLeaderButton_, false);
    isLeader_ = false;
    if (delegate_ != nullptr)
        delegate_->setLeader(std::make_shared<PetMember>());
    GFAudio::playSound("collectstar.mp3");
    show(enableLeaderButton_, true);
}

void PetDetail::openBoostUp() {
    GFAudio::playSound(kPressSound);
    post(kBoostButtonPressedEvent, this);
    boostPanel_ = PetBoostUpUI::Create(&pet_);
    if (boostPanel_ && delegate_ != nullptr)
        delegate_->addNodeInFrontOfPetDetail(boostPanel_.get());
}

void PetDetail::openEvolve() {
    GFAudio::playSound(kPressSound);
    post(kEvolveButtonPressedEvent, this);
    evolvePanel_ = PetEvolveUI::Create(std::make_shared<PetMember>(pet_));
    if (!evolvePanel_)
        return;
    evolvePanel_->setPetDetail(this);
    if (delegate_ != nullptr)
        delegate_->addNodeInFrontOfPetDetail(evolvePanel_.get());
}

void PetDetail::closePetBoostUpUI() {
    PetBoxKit::removeLater(boostPanel_.get());
    boostPanel_.reset();
}

void PetDetail::closePetEvolveUI() {
    PetBoxKit::removeLater(evolvePanel_.get());
    evolvePanel_.reset();
}

// ---------------------------------------------------------------- release

void PetDetail::releasePet() {
    GFAudio::playSound(kPressSound);
    const engine::Size win = PetBoxKit::winSize();
    releaseOverlay_ = WrapRetained(engine::ui::Layout::create(), false);
    if (!releaseOverlay_)
        return;
    engine::ui::Layout* overlay = releaseOverlay_.get();
    overlay->setContentSize(engine::Size(win.width * 4, win.height * 4));
    overlay->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    overlay->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
    overlay->setBackGroundColor(engine::Color3B::BLACK);
    overlay->setBackGroundColorOpacity(100);
    overlay->setTouchEnabled(true);
    addChildTop(getParent() != nullptr ? getParent() : this, overlay);

    releaseBlur_ = nullptr;
    if (BackgroundBlur* blur = BackgroundBlur::create(10, 7)) {
        releaseBlur_ = blur->getBlurredSprite();
        if (releaseBlur_ != nullptr) {
            releaseBlur_->setPosition(
                overlay->convertToNodeSpace(engine::Vec2(win.width / 2, win.height / 2)));
            overlay->addChild(releaseBlur_);
        }
    }

    releasePopup_ = engine::Sprite::createWithSpriteFrameName("popup_base.png");
    if (releasePopup_ == nullptr)
        return;
    const engine::Size size = releasePopup_->getContentSize();
    // The overlay is centred on its parent's origin: positions below are the window's.
    const engine::Vec2 toWindow = overlay->convertToNodeSpace(engine::Vec2::ZERO);
    releasePopup_->setPosition(toWindow + engine::Vec2(win.width / 2, -size.height / 2));
    overlay->addChild(releasePopup_, 5);
    if (engine::Label* title = bmLabel("font_simplebrownmed.fnt", tr("WARNING"))) {
        title->setPosition(size.width / 2, size.height - title->getContentSize().height);
        releasePopup_->addChild(title);
    }
    if (engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName("releasewarning.png")) {
        picture->setPosition(size.width / 2, size.height / 2 + 30);
        releasePopup_->addChild(picture);
    }
    if (engine::Label* text = bmLabel("font_simplebrownmed.fnt", tr("Are you sure? It's goodbye forever."))) {
        text->setScale(0.92f);
        text->setPosition(size.width / 2, size.height / 2 + text->getContentSize().height / 3.6f);
        releasePopup_->addChild(text);
    }
    releaseButtons_.clear();
    ButtonQM* release = ButtonQM::create("butt_release2.png", "", "", engine::ui::Widget::TextureType::FRAME);
    ButtonQM* back = ButtonQM::create("butt_back.png", "", "", engine::ui::Widget::TextureType::FRAME);
    if (release != nullptr) {
        release->setName("releaseConfirmButton");
        const engine::Size b = release->getContentSize();
        release->setPosition(engine::Vec2(size.width / 2 - b.width / 1.6f, b.height));
        release->addClickEventListener([this](engine::Ref*) { onReleaseConfirmed(); });
        releasePopup_->addChild(release);
        releaseButtons_.push_back(release);
    }
    if (back != nullptr) {
        back->setName("releaseBackButton");
        const engine::Size b = back->getContentSize();
        back->setPosition(engine::Vec2(size.width / 2 + b.width / 1.2f, b.height));
        back->addClickEventListener([this](engine::Ref*) { onReleaseBack(); });
        releasePopup_->addChild(back);
        releaseButtons_.push_back(back);
    }
    releasePopup_->runAction(engine::EaseBackOut::create(
        engine::MoveTo::create(0.2f, toWindow + engine::Vec2(win.width / 2, size.height / 1.2f))));
}

void PetDetail::onReleaseBack() {
    // The dimming and the capture go at once; the overlay keeps blocking until it is removed.
    if (releaseOverlay_)
        releaseOverlay_->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::NONE);
    show(releaseBlur_, false);
    for (engine::ui::Button* button : releaseButtons_)
        button->setTouchEnabled(false);
    GFAudio::playSound(kBackSound);
    dropReleasePopup();
}

void PetDetail::dropReleasePopup() {
    if (releasePopup_ == nullptr || !releaseOverlay_)
        return;
    const engine::Vec2 toWindow = releaseOverlay_->convertToNodeSpace(engine::Vec2::ZERO);
    const engine::Size win = PetBoxKit::winSize();
    releasePopup_->runAction(engine::Sequence::create(
        engine::MoveTo::create(
            0.2f, toWindow + engine::Vec2(win.width / 2, -releasePopup_->getContentSize().height / 2)),
        engine::DelayTime::create(0.2f), engine::CallFunc::create([this] {
            std::shared_ptr<engine::ui::Layout> overlay = releaseOverlay_;
            releaseOverlay_.reset();
            releasePopup_ = nullptr;
            releaseBlur_ = nullptr;
            releaseButtons_.clear();
            PetBoxKit::removeLater(overlay.get());
        })));
}

void PetDetail::onReleaseConfirmed() {
    show(releaseBlur_, false);
    for (engine::ui::Button* button : releaseButtons_)
        button->setTouchEnabled(false);
    GFAudio::playSound("releasepet.mp3");
    disableMenu();
    dropReleasePopup();
    auto finish = engine::CallFunc::create([this] {
        if (skeleton_ != nullptr) {
            PetBoxKit::removeLater(skeleton_);
            skeleton_ = nullptr;
        }
        if (delegate_ != nullptr)
            delegate_->onPetReleasePopupConfirmBtnClicked();
    });
    if (skeleton_ == nullptr) {
        runAction(engine::Sequence::create(engine::DelayTime::create(0.8f), finish));
        return;
    }
    skeleton_->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeOut::create(0.3f), engine::ScaleTo::create(0.4f, 0.4f),
                              engine::MoveBy::create(0.3f, engine::Vec2(0, -24))),
        engine::DelayTime::create(0.4f), finish));
}

// ---------------------------------------------------------------- boost and evolution

void PetDetail::onBoostedPet() {
    refreshUIForBoostedUp();
    if (petSlot_) {
        if (engine::ParticleNode* particle = engine::ParticleNode::create("levelup.plist")) {
            particle->setPosition(0, 0);
            petSlot_->addChild(particle, -1);
        }
    }
    GFAudio::playSound("pettada.mp3");
    closePetBoostUpUI();
    post(kModifiedPetEvent, this);
}

void PetDetail::refreshUIForBoostedUp() {
    disableMenu();
    if (amountLabel_ != nullptr)
        amountLabel_->setString("");
    const unsigned short rarity = pet_.getPetRarity();
    const int oldLevel = beforeBoost_.CardLevel;
    const int newLevel = pet_.CardLevel;
    const int maxLevel = pet_.getCardLevelMax();
    const float threshold =
        static_cast<float>(PetCardLevel::Instance()->getPetCardLevelRelative(rarity, pet_.CardLevel));
    auto percentOf = [threshold](uint32_t current) {
        return threshold > 0 ? static_cast<float>(current) / threshold * 100.0f : 0.0f;
    };

    std::vector<engine::FiniteTimeAction*> steps;
    auto ticks = [this, &steps](int n, float points) {
        if (n <= 0)
            return;
        steps.push_back(engine::Repeat::create(
            engine::Sequence::create(engine::CallFunc::create([this, points] {
                                         if (percentageBar_ != nullptr)
                                             setBar(std::min(100.0f, percentageBar_->getPercent() + points));
                                     }),
                                     engine::DelayTime::create(kTickSeconds)),
            static_cast<unsigned>(n)));
    };
    for (int level = oldLevel; level < newLevel; ++level) {
        const int n =
            level == oldLevel
                ? static_cast<int>(std::ceil((100.0f - percentOf(beforeBoost_.CardCurrent)) * 10.0f / 100.0f))
                : 10;
        ticks(n, 10);
        steps.push_back(engine::CallFunc::create([this, level, maxLevel] {
            setBar(level + 1 < maxLevel ? 0 : 100);
            if (cardLevelLabel_ != nullptr) {
                cardLevelLabel_->setString(trNumber("Lv %d", level + 1));
                cardLevelLabel_->setColor(
                    PetMember::getCardLevelColorByCardLevel(static_cast<unsigned short>(level + 1)));
            }
            engine::Label* up = engine::Label::createWithTTF(tr("Level Up!"),
                                                             LangDict::Instance()->getLocalizedFontsTT(), 14);
            if (up != nullptr && petSlot_) {
                up->setName("levelUpLabel");
                up->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
                up->setOpacity(0);
                const float height = skeleton_ != nullptr ? skeleton_->getBoundingBox().size.height : 0;
                up->setPositionY(height / 3);
                petSlot_->addChild(up);
                up->runAction(engine::Sequence::create(
                    engine::Spawn::create(engine::MoveBy::create(0.9f, engine::Vec2(0, 40)),
                                          engine::Sequence::create(engine::FadeIn::create(0.5f),
                                                                   engine::FadeOut::create(0.4f))),
                    engine::RemoveSelf::create()));
            }
            GFAudio::playSound("levelup.mp3");
        }));
    }
    const float start = oldLevel == newLevel ? percentOf(beforeBoost_.CardCurrent) : 0.0f;
    const float end = percentOf(pet_.CardCurrent);
    if (newLevel < maxLevel && start != end) {
        const int n = static_cast<int>(std::ceil((end - start) * 10.0f / 100.0f));
        if (n > 0)
            ticks(n, (end - start) / static_cast<float>(n));
    }
    steps.push_back(engine::CallFunc::create([this, newLevel, maxLevel, end, threshold] {
        if (newLevel < maxLevel) {
            if (amountLabel_ != nullptr)
                amountLabel_->setString(
                    std::to_string(static_cast<int>(threshold) - static_cast<int>(pet_.CardCurrent)));
            setBar(end);
        } else {
            if (amountLabel_ != nullptr)
                amountLabel_->setString("");
            if (captionLabel_ != nullptr)
                captionLabel_->setString(tr("Max Level"));
            show(boostUpButton_, false);
        }
        refreshCardLevel();
        refreshAttribute();
        beforeBoost_ = pet_;
        GFAudio::playSound("pethappy.mp3");
        squashSkeleton(engine::Sequence::create(engine::DelayTime::create(0.15f),
                                                engine::CallFunc::create([this] { enableMenu(); })));
    }));
    runAction(engine::Sequence::create(steps));
}

void PetDetail::squashSkeleton(engine::FiniteTimeAction* then) {
    if (skeleton_ == nullptr) {
        runAction(then);
        return;
    }
    const float sx = skeleton_->getScaleX();
    const float sy = skeleton_->getScaleY();
    const engine::Vec2 at = skeleton_->getPosition();
    const float height = skeleton_->getBoundingBox().size.height;
    skeleton_->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(0.15f, sx * 1.2f, sy * 0.8f),
                              engine::MoveBy::create(0.15f, engine::Vec2(0, -height / 8))),
        engine::Spawn::create(engine::ScaleTo::create(0.15f, sx, sy), engine::MoveTo::create(0.15f, at)),
        then));
}

void PetDetail::onEvolvedPet() {
    disableMenu();
    post(kModifiedPetEvent, this);
    post(kDisableHeaderMenuEvent, this);
    GFAudio::pauseBackgroundMusic();
    GFAudio::playSound("buttonstageup.mp3");
    if (petSlot_) {
        if (engine::ParticleNode* particle = engine::ParticleNode::create("levelup.plist")) {
            particle->setScale(0.65f);
            particle->setPosition(0, 0);
            petSlot_->addChild(particle, -1);
        }
    }
    if (std::shared_ptr<PetMember> evolved = evolvePanel_->getEvolvedPet())
        pet_ = *evolved;
    playEvolution();
    closePetEvolveUI();
}

void PetDetail::playEvolution() {
    engine::SkeletonNode* old = skeleton_;
    runAction(engine::Sequence::create(
        engine::DelayTime::create(0.8f), engine::CallFunc::create([old] {
            if (old != nullptr)
                old->runAction(engine::Spawn::create(engine::ScaleTo::create(0.5f, kGrownScale),
                                                     engine::FadeTo::create(0.5f, 255)));
        }),
        engine::DelayTime::create(0.5f), engine::DelayTime::create(0.5f), engine::CallFunc::create([this] {
            if (skeleton_ != nullptr)
                PetBoxKit::removeLater(skeleton_);
            skeleton_ = makeSkeleton(pet_.getPetID());
            if (skeleton_ == nullptr || !petSlot_) {
                onEvolvedSkeletonShown();
                return;
            }
            skeleton_->setOpacity(25);
            skeleton_->setScale(kGrownScale);
            petSlot_->addChild(skeleton_, 2);
            skeleton_->runAction(engine::Sequence::create(
                engine::Spawn::create(engine::FadeIn::create(0.4f), engine::ScaleTo::create(0.4f, 1)),
                engine::CallFunc::create([this] { onEvolvedSkeletonShown(); })));
        })));
}

void PetDetail::onEvolvedSkeletonShown() {
    refreshShadow();
    GFAudio::playSound("pethappy.mp3");
    if (petSlot_) {
        if (engine::ParticleNode* particle = engine::ParticleNode::create("stageup.plist")) {
            particle->setScale(0.5f);
            petSlot_->addChild(particle, -1);
        }
    }
    GFAudio::playSound("pettada.mp3");
    GFAudio::resumeBackgroundMusic();
    squashSkeleton(engine::CallFunc::create([this] {
        refreshUIForEvolved();
        enableMenu();
        post(kEnableHeaderMenuEvent, this);
        post(kStageUpEndedEvent, this);
    }));
}

void PetDetail::refreshUIForEvolved() {
    refreshAttribute();
    refreshTrait();
    loadPetBlast(pet_.getPetID());
    refreshStageUpButton();
}

// ---------------------------------------------------------------- state

void PetDetail::close() {
    if (closing_)
        return;
    disableMenu();
    closing_ = true;
    // Paired with the enable posted when the fade ends.
    post(kDisableHeaderMenuEvent, this);
    auto done = engine::CallFunc::create([this] {
        post(kCloseAnimatedEvent, this);
        post(kEnableHeaderMenuEvent, this);
    });
    if (!root_) {
        runAction(done);
        return;
    }
    root_->stopAllActions();
    root_->runAction(engine::Sequence::create(engine::FadeOut::create(kFadeSeconds), done));
}

void PetDetail::disableMenu() {
    if (!blockingLayout_)
        blockingLayout_ = createBlockingLayout();
    placeBlockingLayout();
    PetBoxKit::setWidgetEnabled(addDropButtonsLayout_, false);
    PetBoxKit::setWidgetEnabled(boostUpButton_, false);
    PetBoxKit::setWidgetEnabled(stageUpButton_, false);
    if (boostPanel_)
        boostPanel_->disableMenu();
    if (evolvePanel_)
        evolvePanel_->disableMenu();
}

void PetDetail::enableMenu() {
    // A closing card stays shut: its buttons name a pet that may be gone.
    if (closing_)
        return;
    removeBlockingLayout();
    PetBoxKit::setWidgetEnabled(addDropButtonsLayout_, true);
    PetBoxKit::setWidgetEnabled(boostUpButton_, true);
    PetBoxKit::setWidgetEnabled(stageUpButton_, true);
    if (boostPanel_)
        boostPanel_->enableMenu();
    if (evolvePanel_)
        evolvePanel_->enableMenu();
}

bool PetDetail::shouldDisablePetEvolveBackButton() {
    return delegate_ != nullptr && delegate_->shouldDisablePopUpBackButton();
}

bool PetDetail::onTouchBegan(engine::Touch*, engine::Event*) {
    post(kTouchBeganEvent, nullptr);
    if (skeleton_ != nullptr) {
        skeleton_->setMix("idle", "pet", 0.4f);
        skeleton_->setAnimation(0, "pet", true);
        skeleton_->setMix("pet", "idle", 0.2f);
        skeleton_->addAnimation(0, "idle", true, 0);
    }
    return true;
}

// ---------------------------------------------------------------- tutorial frames

float PetDetail::verticalMargin() const {
    return (PetBoxKit::winSize().height - getContentSize().height) / 2;
}

engine::Vec2 PetDetail::getPetBoxStageUpButtonCenterPosition() const {
    if (stageUpButton_ == nullptr)
        return engine::Vec2::ZERO;
    const engine::Vec2 p = stageUpButton_->getPosition();
    return engine::Vec2(p.x, PetBoxKit::winSize().height - p.y - getContentSize().height / 2);
}

engine::Vec2 PetDetail::getPetBoxAddToTeamBtnTopLeftPosition() const {
    if (addToTeamButton_ == nullptr)
        return engine::Vec2::ZERO;
    const engine::Rect box = addToTeamButton_->getBoundingBox();
    const float height = addToTeamButton_->getContentSize().height;
    return engine::Vec2(box.getMinX(),
                        PetBoxKit::winSize().height - (box.getMinY() + height) - verticalMargin());
}

engine::Vec2 PetDetail::getPetBoxEnableLeaderButtonCenterPosition() const {
    if (enableLeaderButton_ == nullptr)
        return engine::Vec2::ZERO;
    const engine::Rect box = enableLeaderButton_->getBoundingBox();
    return engine::Vec2(
        box.getMinX() + box.size.width / 2,
        PetBoxKit::winSize().height - (box.getMinY() + box.size.height / 2.5f) - verticalMargin());
}

engine::Vec2 PetDetail::getPetBoxBoostUpPopUpCenterPosition() const {
    if (!boostPanel_)
        return engine::Vec2::ZERO;
    return engine::Vec2(getContentSize().width / 2, getContentSize().height / 2);
}

engine::Vec2 PetDetail::getPetBoxStageUpPopUpCenterPosition() const {
    if (!evolvePanel_)
        return engine::Vec2::ZERO;
    return engine::Vec2(getContentSize().width / 2, getContentSize().height / 2);
}
