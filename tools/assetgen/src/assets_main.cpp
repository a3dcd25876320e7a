// tuffles-assets check DIR [--manifest MANIFEST_DIR]: reports every missing or malformed asset of
// DIR, one line each; exit 1 when there is any, 0 when the folder is complete, 2 when the folder or
// the manifest cannot be read.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "Checker.h"
#include "Manifest.h"

namespace {

constexpr const char* kUsage =
    "usage: %s check DIR [--manifest MANIFEST_DIR]\n"
    "       %s --help\n";

int usage(const char* program) {
    std::fprintf(stderr, kUsage, program, program);
    return 2;
}

int help(const char* program) {
    std::printf(kUsage, program, program);
    std::printf(
        "\n"
        "check DIR               reads the asset folder DIR against the manifest: every picture, atlas,\n"
        "                        sound, content list, particle file, animation, map and font the game\n"
        "                        names must be there and must read. Prints one line per file at fault\n"
        "                        (\"PATH: missing\" or \"PATH: malformed: WHY\") and a summary of the\n"
        "                        assets with problems on standard error. Exit 0: complete; 1: problems;\n"
        "                        2: the folder or the manifest cannot be read. A picture whose size\n"
        "                        differs from the placeholder's gets a warning line (\"PATH: warning:\n"
        "                        WxH, the placeholder is WxH\"), which does not change the exit code:\n"
        "                        the game draws one picture pixel to one design point.\n"
        "--manifest MANIFEST_DIR the manifest folder (default: %s)\n"
        "--help, -h              this text\n",
        TUFFLES_MANIFEST_DIR);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
        return help(argv[0]);
    if (argc < 2)
        return usage(argv[0]);
    if (std::strcmp(argv[1], "check") != 0) {
        std::fprintf(stderr, "tuffles-assets: unknown %s '%s'\n", argv[1][0] == '-' ? "option" : "command",
                     argv[1]);
        return usage(argv[0]);
    }
    if (argc < 3) {
        std::fprintf(stderr, "tuffles-assets: check needs the asset folder\n");
        return usage(argv[0]);
    }
    std::string manifestDir = TUFFLES_MANIFEST_DIR;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--manifest") == 0 && i + 1 < argc)
            manifestDir = argv[++i];
        else {
            std::fprintf(stderr, "tuffles-assets: unknown option '%s'\n", argv[i]);
            return usage(argv[0]);
        }
    }
    const std::string folder = argv[2];
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        std::fprintf(stderr, "tuffles-assets: the asset folder %s does not exist (or is not a folder)\n",
                     folder.c_str());
        return 2;
    }
    std::string why;
    const auto manifest = assetgen::Manifest::load(manifestDir, why);
    if (!manifest) {
        std::fprintf(stderr, "tuffles-assets: %s\n", why.c_str());
        return 2;
    }
    try {
        const auto report = assetgen::checkPack(*manifest, folder);
        for (const auto& problem : report.problems) std::printf("%s\n", assetgen::describe(problem).c_str());
        for (const auto& warning : report.warnings) std::printf("%s\n", warning.c_str());
        std::string summary = assetgen::summarise(report);
        if (!report.warnings.empty())
            summary += "; " + std::to_string(report.warnings.size()) +
                       " pictures of another size than the placeholder";
        std::fprintf(stderr, "tuffles-assets: %s\n", summary.c_str());
        return report.problems.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tuffles-assets: manifest fault: %s\n", e.what());
        return 2;
    }
}
