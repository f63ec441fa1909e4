#include "SimulatedJavaSide.h"

#include <utility>

#include "engine/base/Json.h"

SimulatedJavaSide::SimulatedJavaSide(std::string folder, Report report)
    : ScriptedJavaSide(offlineProfile()), folder_(std::move(folder)), report_(std::move(report)) {}

void SimulatedJavaSide::onMessage(const std::string& json) {
    if (report_)
        report_("bridge> " + json);
    ScriptedJavaSide::onMessage(json);
}

void SimulatedJavaSide::reportDeliveries() {
    const auto& all = delivered();
    for (; reportedDeliveries_ < all.size(); ++reportedDeliveries_) {
        const Delivery& d = all[reportedDeliveries_];
        if (report_)
            report_("bridge< " + d.name + " " + engine::json::toText(d.value));
    }
}
