#pragma once
#include <functional>
#include <string>

#include "testing/ScriptedJavaSide.h"

// The app's Java side on a desktop: the scripted side's offline answers (the store answers, analytics
// only logs, Facebook is not connected), and a report of every message and delivered reply. Social
// login, cloud and friends will keep their data in files of its own folder.
class SimulatedJavaSide : public engine::testing::ScriptedJavaSide {
public:
    using Report = std::function<void(const std::string& line)>;

    // The folder is where the answers that keep data will keep it (nothing yet, so it is not made);
    // report gets one line per message and per delivered reply.
    SimulatedJavaSide(std::string folder, Report report);

    void onMessage(const std::string& json) override;
    // Reports the replies delivered since the last call; the host calls it after every step.
    void reportDeliveries();

    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    Report report_;
    size_t reportedDeliveries_ = 0;
};
