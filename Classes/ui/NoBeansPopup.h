#pragma once
#include "ui/ShortagePopup.h"

class NoBeansPopupDelegate;

// "You don't have enough Zerivoze!" with its picture and a back button; the delegate hears of it once the
// popup has slid out, however it was closed.
class NoBeansPopup : public ShortagePopup {
public:
    static NoBeansPopup* create();
    bool init() override;

    void setDelegate(NoBeansPopupDelegate* delegate) { delegate_ = delegate; }
    std::string getHeaderText() override;

protected:
    std::string getPictureFrameName() override;
    void notifyClosed() override;

private:
    NoBeansPopupDelegate* delegate_ = nullptr;
};
