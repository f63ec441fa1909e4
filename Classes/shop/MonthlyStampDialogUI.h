#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/ui/Widget.h"

namespace engine {
class Animation;
class Sprite;
class Value;
}  // namespace engine
class QMtm;

// The login calendar: waits for the trusted date, makes sure the month's table is stored (from
// "monthlystamp.json" or, for a new month, from the Java side), then shows one cell per day. The
// world map owns it, hears "MONTHLY_STAMP_DIALOG_UI_ERROR" / "..._GOT_TODAY_STAMP" and reads
// getErrorCode() on an error.
class MonthlyStampDialogUI : public engine::ui::Widget {
public:
    static constexpr const char* kLayout = "csb/MonthlyStampDialogUI.csb";
    static constexpr const char* kErrorEvent = "MONTHLY_STAMP_DIALOG_UI_ERROR";
    static constexpr const char* kGotTodayStampEvent = "MONTHLY_STAMP_DIALOG_UI_GOT_TODAY_STAMP";
    static constexpr const char* kSelectors = "MonthlyStampDialogUISelector";
    static constexpr const char* kFetchMessage = "getMonthlyStampEntryParseInYearMonth";
    static constexpr const char* kFetchedReply = "fetchedMonthlyStampEntryParseInYearMonth";
    // errorCode values.
    static constexpr int kErrorNoNetworkDate = 1;
    static constexpr int kErrorInvalidPet = 2;
    static constexpr int kErrorPetBoxFull = 3;

    // Deleter RefReleaser; empty when set-up fails.
    static std::shared_ptr<MonthlyStampDialogUI> Create();
    ~MonthlyStampDialogUI() override;

    bool setUp();
    // Slides out and removes itself.
    void close();
    void dateReceiveSucceed();
    void dateReceiveError();
    void removeDateLoadingGraphic();
    void doSetupScreen();
    // Rebuilds the cells and texts (after a collection or a purchase).
    void refreshDialog();
    void fetchedMonthlyStampEntryParseInYearMonth(engine::Node* node, const engine::Value& value);

    void setTouchEnabled(bool enabled) override;

    int getErrorCode() const { return errorCode; }
    void setErrorCode(int code) { errorCode = code; }
    const std::string& getYearMonthText() const { return yearMonthText; }
    const std::shared_ptr<QMtm>& getShownDate() const { return shownDate; }
    engine::Node* getRoot() const { return root.get(); }

private:
    void postError(int code, void* userData);
    void listen(const std::string& name, engine::CustomListener::Callback fn);
    void stopListening(const std::string& name);
    void onPetEggGotClose(engine::CustomEvent* event);

    int errorCode = 0;
    std::vector<engine::RefPtr<engine::CustomListener>> listeners;
    std::string yearMonthText;
    std::shared_ptr<engine::Animation> loadingAnimation;
    std::shared_ptr<engine::Sprite> loadingSprite;
    std::shared_ptr<QMtm> shownDate;
    std::shared_ptr<engine::Node> root;
    // Only the one asked-for table is taken: a repeated or unasked reply would overwrite the collected days.
    bool awaitingTable = false;
};
