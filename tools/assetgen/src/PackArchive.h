#pragma once
// An asset pack written as an APK lays it out, so that the player, the runner and the checker read it
// as they read the game's APK.
#include <filesystem>
#include <string>

namespace assetgen {

// Writes every file under `folder` into the zip archive `out` under "assets/", in name order and
// dated 1980-01-01 as aapt dates them; stored where aapt stores (a format that is compressed already,
// or what deflate does not shrink) and fonts, deflated elsewhere. False, with `why`, when it cannot.
bool writePackArchive(const std::filesystem::path& folder, const std::string& out, std::string& why);

}  // namespace assetgen
