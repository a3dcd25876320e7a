#pragma once
// Reads an asset folder against the manifest: every asset must be there and must read.
#include <filesystem>
#include <string>
#include <vector>

#include "Manifest.h"

namespace assetgen {

struct Problem {
    std::string path;  // the file at fault, relative to the folder
    bool missing = false;
    std::string reason;
};

std::vector<Problem> checkPack(const Manifest& manifest, const std::filesystem::path& root);

// "path: missing" or "path: malformed: reason", one line per problem.
std::string describe(const Problem& problem);

}  // namespace assetgen
