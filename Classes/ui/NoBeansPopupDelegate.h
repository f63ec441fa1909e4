#pragma once

// Told once a NoBeansPopup has slid out, however it was closed.
class NoBeansPopupDelegate {
public:
    virtual ~NoBeansPopupDelegate() = default;
    virtual void onNoBeansPopupClosed() {}
};
