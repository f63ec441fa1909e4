#pragma once
#include "ui/ShortagePopup.h"

class NoGemsPopupDelegate;

// "You don't have enough gems!" with its picture and a back button; the delegate hears of it once the popup
// has slid out, however it was closed.
class NoGemsPopup : public ShortagePopup {
public:
    static NoGemsPopup* create();

    void setDelegate(NoGemsPopupDelegate* delegate) { delegate_ = delegate; }
    std::string getHeaderText() override;

protected:
    std::string getPictureFrameName() override;
    void notifyClosed() override;

private:
    NoGemsPopupDelegate* delegate_ = nullptr;
};
