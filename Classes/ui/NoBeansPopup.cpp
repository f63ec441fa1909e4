/*
 * Adapts ShortagePopup to one currency by supplying its header, picture and close notice, which
 * goes on to the delegate.
 */
#include "ui/NoBeansPopup.h"

#include "engine/scene/Create.h"
#include "ui/NoBeansPopupDelegate.h"
#include "utils/LangDict.h"

NoBeansPopup* NoBeansPopup::create() {
    return engine::makeRef<NoBeansPopup>();
}

bool NoBeansPopup::init() {
    if (!ShortagePopup::init())
        return false;
    setName("NoBeansPopup");
    return true;
}

std::string NoBeansPopup::getHeaderText() {
    return LangDict::Instance()->getLocalizedString("You don't have enough Zerivoze!");
}

std::string NoBeansPopup::getPictureFrameName() {
    return "gembeanonly.png";
}

void NoBeansPopup::notifyClosed() {
    // The delegate is not owned, so it must outlive the popup or be reset to null.
    if (delegate_ != nullptr)
        delegate_->onNoBeansPopupClosed();
}
