/*
 * Supplies the gem texts and picture to ShortagePopup, whose init() is used unchanged, and passes
 * its close notice to the delegate.
 */
#include "ui/NoGemsPopup.h"

#include "engine/scene/Create.h"
#include "ui/NoGemsPopupDelegate.h"
#include "utils/LangDict.h"

NoGemsPopup* NoGemsPopup::create() {
    return engine::makeRef<NoGemsPopup>();
}

std::string NoGemsPopup::getHeaderText() {
    return LangDict::Instance()->getLocalizedString("You don't have enough gems!");
}

std::string NoGemsPopup::getPictureFrameName() {
    return "gemonly.png";
}

void NoGemsPopup::notifyClosed() {
    // Without a delegate the popup closes silently.
    if (delegate_ != nullptr)
        delegate_->onNoGemsPopupClosed();
}
