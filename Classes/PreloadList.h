#pragma once
// The list of the pictures each scene asks for while it is built, handed to the texture preloader
// before the scene is built: "preload-pictures.json" of the asset folder when it has one, else the
// list the build wrote for its generated pack (tuffles-preload-list). A scene that no list names is
// simply not preloaded.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "LoadingLayer.h"

inline constexpr const char* kPreloadListFile = "preload-pictures.json";
// The main screen as a game's way home builds it, decoded ahead while the game plays.
inline constexpr const char* kPreloadMainScreenKey = "main";
// The loading scene's own pictures, decoded while the main screen shows, before a tap opens it.
inline constexpr const char* kPreloadLoaderKey = "loader";
// Far larger than a list of every picture of the game; a bigger file is not parsed.
inline constexpr size_t kMaxPreloadListBytes = size_t{1} << 20;

// Scene key -> the pack's pictures listed under it.
using PreloadPictures = std::unordered_map<std::string, std::vector<std::string>>;

// The list's text read: each key's picture names, those outside the pack left out (logged); nothing
// when the text is too large, not JSON or not an object (logged).
std::optional<PreloadPictures> readPreloadList(std::string_view text);
// The pictures the list names under the key; empty when there are none.
std::vector<std::string> picturesToPreload(const std::string& key);
// Starts decoding them ahead.
void preloadPicturesFor(const std::string& key);
