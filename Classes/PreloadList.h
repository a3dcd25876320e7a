#pragma once
// The list of the pictures each scene asks for while it is built, handed to the texture preloader
// before the scene is built: "preload-pictures.json" of the asset folder when it has one, else the
// list the build wrote for its generated pack (tuffles-preload-list). A scene that no list names is
// simply not preloaded.
#include <string>
#include <vector>

#include "LoadingLayer.h"

inline constexpr const char* kPreloadListFile = "preload-pictures.json";
// The main screen as a game's way home builds it, decoded ahead while the game plays.
inline constexpr const char* kPreloadMainScreenKey = "main";
// The loading scene's own pictures, decoded while the main screen shows, before a tap opens it.
inline constexpr const char* kPreloadLoaderKey = "loader";

// The pictures the list names under the key; empty when there are none.
std::vector<std::string> picturesToPreload(const std::string& key);
// Starts decoding them ahead.
void preloadPicturesFor(const std::string& key);
