/*
 * Fills the host-call table with one handler for each activity method: the movie and quit requests
 * go to callbacks, the network query answers from a flag, and the rest only write to the log.
 */
#include "LocalActivity.h"

#include "HostContract.h"
#include "engine/Log.h"

namespace tuffles {

LocalActivity::LocalActivity() {
    using namespace hostcontract;
    // The handler captures this and looks the callback up at call time, so one set after
    // construction still takes effect and an unset one is passed over.
    calls_.defineVoid(kActivityClass, kPlayVideo, [this] {
        if (onPlayMovie_)
            onPlayMovie_();
    });
    calls_.defineVoid(kActivityClass, kQuitDialog, [this] {
        if (onQuitDialog_)
            onQuitDialog_();
    });
    calls_.defineBool(kActivityClass, kIsNetwork, [this] { return network_; });
    calls_.defineString(kActivityClass, kAnalyticsEvent, [](const std::string& name) {
        engine::log("host: analytics event %s", name.c_str());
    });
    calls_.defineVoid(kActivityClass, kShowAd, [] { engine::log("host: advertisement shown"); });
    calls_.defineVoid(kActivityClass, kMoreAppsClick, [] { engine::log("host: more-apps page shown"); });
}

}  // namespace tuffles
