#pragma once
// Files that several screens name: each is written here once.
namespace shared {

inline constexpr const char* kClickSound = "iPad/PublicLayer/audio/pubBtnClickAudio.mp3";
inline constexpr const char* kWinSound = "iPad/PublicLayer/audio/ttugameWin.wav";
inline constexpr const char* kBackButtonPicture = "iPad/PublicLayer/image/uiback.png";

}  // namespace shared
