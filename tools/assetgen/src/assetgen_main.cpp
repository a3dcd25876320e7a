// tuffles-assetgen [--variants] MANIFEST_DIR OUT_DIR: writes the placeholder asset pack; with
// --variants the same pack with every file written the other ways artists' tools write it.
#include <cstdio>
#include <cstring>
#include <exception>

#include "Manifest.h"
#include "Writers.h"

int main(int argc, char** argv) {
    const bool variants = argc == 4 && std::strcmp(argv[1], "--variants") == 0;
    if (argc != 3 && !variants) {
        std::fprintf(stderr, "usage: %s [--variants] MANIFEST_DIR OUT_DIR\n", argv[0]);
        return 2;
    }
    const char* manifestDir = argv[argc - 2];
    const char* outDir = argv[argc - 1];
    std::string why;
    const auto manifest = assetgen::Manifest::load(manifestDir, why);
    if (!manifest) {
        std::fprintf(stderr, "tuffles-assetgen: %s\n", why.c_str());
        return 1;
    }
    assetgen::PackWriter pack(outDir, variants);
    int failures = 0;
    for (const auto& asset : manifest->assets()) {
        try {
            assetgen::writerFor(asset.kind)(asset, pack);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tuffles-assetgen: %s (%s): %s\n", asset.path.c_str(),
                         asset.manifestFile.c_str(), e.what());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
