// tuffles-assets check DIR [--manifest MANIFEST_DIR]: reports every missing or malformed asset of
// DIR, one line each; exit 1 when there is any, 0 when the folder is complete.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "Checker.h"
#include "Manifest.h"

namespace {

int usage(const char* program) {
    std::fprintf(stderr, "usage: %s check DIR [--manifest MANIFEST_DIR]\n", program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || std::strcmp(argv[1], "check") != 0)
        return usage(argv[0]);
    std::string manifestDir = TUFFLES_MANIFEST_DIR;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--manifest") == 0 && i + 1 < argc)
            manifestDir = argv[++i];
        else
            return usage(argv[0]);
    }
    std::string why;
    const auto manifest = assetgen::Manifest::load(manifestDir, why);
    if (!manifest) {
        std::fprintf(stderr, "tuffles-assets: %s\n", why.c_str());
        return 2;
    }
    try {
        const auto problems = assetgen::checkPack(*manifest, argv[2]);
        for (const auto& problem : problems) std::printf("%s\n", assetgen::describe(problem).c_str());
        std::fprintf(stderr, "tuffles-assets: %zu assets checked, %zu problems\n", manifest->assets().size(),
                     problems.size());
        return problems.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tuffles-assets: manifest fault: %s\n", e.what());
        return 2;
    }
}
