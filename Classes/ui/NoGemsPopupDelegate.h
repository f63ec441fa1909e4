#pragma once

// Told once a NoGemsPopup has slid out, however it was closed.
class NoGemsPopupDelegate {
public:
    virtual ~NoGemsPopupDelegate() = default;
    virtual void onNoGemsPopupClosed() {}
};
