/*
 * Builds the shop's sections and places them by one running height, which starts at the top of the
 * inner container and drops by the depth each section reports. The first build runs inside init(),
 * before a delegate is known, so setDelegate() hands it on afterwards; later builds take the kept
 * one as each section is made. A section that cannot be made stays null, and the code that uses it
 * checks for that.
 */
#include "shop/ShopScrollView.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "shop/GemSection.h"
#include "shop/ShopLook.h"
#include "shop/WelcomeSection.h"

ShopScrollView* ShopScrollView::create() {
    return engine::makeRef<ShopScrollView>();
}

bool ShopScrollView::init() {
    if (!ScrollView::init())
        return false;
    setName("shopScrollView");
    setupScrollView();
    return true;
}

void ShopScrollView::setupScrollView() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    setContentSize(win);
    // Reset before the sections are built, since each is placed from this value: 3.6 * 480 = 1728,
    // the top edge of the inner container.
    runningHeight_ = kInnerHeight;
    setInnerContainerSize(engine::Size(win.width, runningHeight_));
    setCascadeOpacityEnabled(true);
    setDirection(Direction::VERTICAL);
    setBounceEnabled(false);
    setupShopItems();
}

void ShopScrollView::setDelegate(ShopScrollViewDelegate* delegate) {
    delegate_ = delegate;
    if (zureDaveSection_ != nullptr)
        zureDaveSection_->setDelegate(delegate);
    if (petSection_ != nullptr)
        petSection_->setDelegate(delegate);
    if (beanSection_ != nullptr)
        beanSection_->setDelegate(delegate);
}

// Sections draw downwards from their own y = 0, so smallestPosY is negative and adding it lowers
// the running height. With 1728 and a section reaching down to -205, the section sits at 1728 and
// the next at 1523.
void ShopScrollView::stack(engine::ui::Layout* section, float x, float smallestPosY) {
    section->setPosition(engine::Vec2(x, runningHeight_));
    addChild(section);
    runningHeight_ += smallestPosY;
}

// The order of the calls is the order on screen, from the top down. A section that fails leaves
// the running height alone, so the next one takes its place without a gap.
void ShopScrollView::setupShopItems() {
    setupWelcomeSection();
    setupZureDaveItems();
    setupPetItems();
    setupGemItems();
    setupBeanItems();
}

void ShopScrollView::setupWelcomeSection() {
    engine::logLine("Shop::setupWelcomeSection");
    welcomeSection_ = WelcomeSection::create();
    if (welcomeSection_ != nullptr)
        stack(welcomeSection_, 0, welcomeSection_->getSmallestPosY());
}

void ShopScrollView::setupZureDaveItems() {
    engine::logLine("Shop::setupZureDaveItems");
    zureDaveSection_ = ZureDaveSection::create();
    if (zureDaveSection_ == nullptr)
        return;
    stack(zureDaveSection_, 0, zureDaveSection_->getSmallestPosY());
    // Null during the first build; set on a rebuild, when nobody calls setDelegate() again.
    if (delegate_ != nullptr)
        zureDaveSection_->setDelegate(delegate_);
}

void ShopScrollView::setupPetItems() {
    engine::logLine("Shop::setupPetItems");
    petSection_ = PetSection::create();
    if (petSection_ == nullptr)
        return;
    stack(petSection_, ShopLook::sideMargin(), petSection_->getSmallestPosY());
    if (delegate_ != nullptr)
        petSection_->setDelegate(delegate_);
}

void ShopScrollView::setupGemItems() {
    engine::logLine("Shop::setupGemItems");
    gemSection_ = GemSection::create();
    if (gemSection_ != nullptr)
        stack(gemSection_, ShopLook::sideMargin(), gemSection_->getSmallestPosY());
}

void ShopScrollView::setupBeanItems() {
    engine::logLine("Shop::setupBeanItems");
    beanSection_ = BeanSection::create();
    if (beanSection_ == nullptr)
        return;
    stack(beanSection_, ShopLook::sideMargin(), beanSection_->getSmallestPosY());
    if (delegate_ != nullptr)
        beanSection_->setDelegate(delegate_);
}

// All sections are rebuilt, not just one, because each position depends on the depths of the
// sections above it.
void ShopScrollView::updateShopItems() {
    engine::ui::Layout* sections[] = {welcomeSection_, zureDaveSection_, petSection_, gemSection_,
                                      beanSection_};
    for (engine::ui::Layout* section : sections) {
        if (section != nullptr)
            removeChild(section, true);
    }
    // These plain pointers do not keep the removed sections alive, so they are cleared before the
    // rebuild starts.
    welcomeSection_ = nullptr;
    zureDaveSection_ = nullptr;
    petSection_ = nullptr;
    gemSection_ = nullptr;
    beanSection_ = nullptr;
    // Without this the new sections would be stacked below where the old ones ended.
    runningHeight_ = kInnerHeight;
    setupShopItems();
}

void ShopScrollView::setEnabled(bool enabled) {
    ScrollView::setEnabled(enabled);
    if (welcomeSection_ != nullptr)
        welcomeSection_->setEnabled(enabled);
    if (zureDaveSection_ != nullptr)
        zureDaveSection_->setEnabled(enabled);
    if (gemSection_ != nullptr)
        gemSection_->setEnabled(enabled);
    if (petSection_ != nullptr)
        petSection_->setEnabled(enabled);
    if (beanSection_ != nullptr)
        beanSection_->setEnabled(enabled);
}
