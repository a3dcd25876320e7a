#pragma once
// Reads an asset folder against the manifest: every asset must be there and must read.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Manifest.h"

namespace assetgen {

struct Problem {
    std::string path;  // the file at fault, relative to the folder
    bool missing = false;
    std::string reason;
};

struct PackReport {
    std::vector<Problem> problems;  // each file at fault once
    size_t assetsChecked = 0;
    // The manifest's assets that have a problem, each once, whether the file at fault is their own
    // or one they share (an atlas page).
    std::set<std::string> faultyAssets;
    // Pictures that read but whose size differs from the placeholder's, one line each: worth a look,
    // not a fault.
    std::vector<std::string> warnings;
};

PackReport checkPack(const Manifest& manifest, const std::filesystem::path& root);

// "N assets checked: F fine, K with problems (M files missing, Q malformed)".
std::string summarise(const PackReport& report);

// "path: missing" or "path: malformed: reason", one line per problem.
std::string describe(const Problem& problem);

}  // namespace assetgen
