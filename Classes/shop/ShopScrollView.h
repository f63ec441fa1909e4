#pragma once
#include "engine/ui/ScrollView.h"
#include "shop/BeanSection.h"
#include "shop/PetSection.h"
#include "shop/ZureDaveSection.h"

class GemSection;
class WelcomeSection;

// The shop screen hears every section through this one interface.
class ShopScrollViewDelegate : public ZureDaveSectionDelegate,
                               public PetSectionDelegate,
                               public BeanSectionDelegate {};

// The shop's vertical scroll view: the five sections stacked from the top of a 3.6-design-heights
// inner container down, rebuilt all at once after a purchase paid with gems or beans.
class ShopScrollView : public engine::ui::ScrollView {
public:
    static constexpr float kInnerHeight = 3.6f * 480;

    static ShopScrollView* create();
    bool init() override;

    // Kept, and handed on to the Zure Dave, pet and bean sections.
    void setDelegate(ShopScrollViewDelegate* delegate);
    void setupScrollView();
    void setupShopItems();
    void setupWelcomeSection();
    void setupZureDaveItems();
    void setupPetItems();
    void setupGemItems();
    void setupBeanItems();
    // Every section again, from the current player record and shop data.
    void updateShopItems();
    // Its own flag, then the welcome, Zure Dave, gem, pet and bean sections.
    void setEnabled(bool enabled) override;

    WelcomeSection* getWelcomeSection() const { return welcomeSection_; }
    ZureDaveSection* getZureDaveSection() const { return zureDaveSection_; }
    PetSection* getPetSection() const { return petSection_; }
    GemSection* getGemSection() const { return gemSection_; }
    BeanSection* getBeanSection() const { return beanSection_; }
    float getRunningHeight() const { return runningHeight_; }

private:
    // Places the section at the running height and moves the running height below it.
    void stack(engine::ui::Layout* section, float x, float smallestPosY);

    float runningHeight_ = kInnerHeight;
    ShopScrollViewDelegate* delegate_ = nullptr;
    // Children of the inner container, or null.
    WelcomeSection* welcomeSection_ = nullptr;
    ZureDaveSection* zureDaveSection_ = nullptr;
    PetSection* petSection_ = nullptr;
    GemSection* gemSection_ = nullptr;
    BeanSection* beanSection_ = nullptr;
};
