// tuffles-assetgen MANIFEST_DIR OUT_DIR: writes the placeholder asset pack.
#include <cstdio>
#include <exception>

#include "Manifest.h"
#include "Writers.h"

// Loads the manifest, then passes each asset to the writer of its kind, all sharing one PackWriter
// on OUT_DIR. A standard exception from one writer is reported and counted without ending the
// loop, so a single run can name several bad assets and still exits with 1.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s MANIFEST_DIR OUT_DIR\n", argv[0]);
        return 2;
    }
    std::string why;
    const auto manifest = assetgen::Manifest::load(argv[1], why);
    if (!manifest) {
        std::fprintf(stderr, "tuffles-assetgen: %s\n", why.c_str());
        return 1;
    }
    assetgen::PackWriter pack(argv[2]);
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
