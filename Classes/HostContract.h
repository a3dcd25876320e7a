#pragma once
// The names the library and the Android host agree on: the activity class whose static methods the
// library calls, and those methods.
namespace hostcontract {

inline constexpr const char* kActivityClass = "com/zavelo/english/tuffles/PombyGameActivity";

inline constexpr const char* kPlayVideo = "sendMSG_PlayVedio";
inline constexpr const char* kQuitDialog = "sendMSG_ColoseAPPDialog";
inline constexpr const char* kAnalyticsEvent = "sendMSG_UmengEvent";
inline constexpr const char* kShowAd = "sendMSG_showAD";
inline constexpr const char* kMoreAppsClick = "sendMSG_MoreAPPClick";
inline constexpr const char* kIsNetwork = "isNetWork";

}  // namespace hostcontract
