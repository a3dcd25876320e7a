// tuffles-assets check DIR|ARCHIVE [--manifest MANIFEST_DIR]: reports every missing or malformed
// asset of the folder (or of the archive's assets/ folder), one line each; exit 1 when there is any, 0
// when the pack is complete, 2 when it or the manifest cannot be read.
// tuffles-assets pack DIR OUT.zip: writes the pack in DIR as an APK lays it out.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "Checker.h"
#include "Manifest.h"
#include "PackArchive.h"
#include "engine/ArchiveShelf.h"
#include "engine/ZipArchive.h"

namespace {

// Holds three %s, one per line of text, so each printf that uses it must pass the program name
// three times.
constexpr const char* kUsage =
    "usage: %s check DIR|ARCHIVE [--manifest MANIFEST_DIR]\n"
    "       %s pack DIR OUT.zip\n"
    "       %s --help\n";

// Goes to standard error and returns 2, so main can end a bad command line with a single return.
int usage(const char* program) {
    std::fprintf(stderr, kUsage, program, program, program);
    return 2;
}

// Help that was asked for is a success: it prints to standard output and returns 0, unlike
// usage().
int help(const char* program) {
    std::printf(kUsage, program, program, program);
    // This second format has a single %s, filled by the default manifest folder. A literal percent
    // sign added to the text would have to be doubled.
    std::printf(
        "\n"
        "check DIR               reads the asset folder DIR against the manifest: every picture, atlas,\n"
        "                        sound, content list, particle file, animation, map and font the game\n"
        "                        names must be there and must read. Prints one line per file at fault\n"
        "                        (\"PATH: missing\" or \"PATH: malformed: WHY\") and a summary of the\n"
        "                        assets with problems on standard error. Exit 0: complete; 1: problems;\n"
        "                        2: the folder or the manifest cannot be read. An APK or zip archive is\n"
        "                        checked as its assets/ folder. A picture whose size differs from the\n"
        "                        placeholder's gets a warning line (\"PATH: warning: WxH, the placeholder\n"
        "                        is WxH\"), which does not change the exit code: the game draws one\n"
        "                        picture pixel to one design point.\n"
        "pack DIR OUT.zip        writes the pack in DIR into the archive OUT.zip as an APK lays it out:\n"
        "                        under assets/, stored or deflated as aapt does. Exit 2 when it cannot.\n"
        "--manifest MANIFEST_DIR the manifest folder (default: %s)\n"
        "--help, -h              this text\n",
        TUFFLES_MANIFEST_DIR);
    return 0;
}

// Returns the exit code itself: 0 once the archive is written, 2 for a bad folder or a failed
// write. There is no 1 here, which main keeps for a check that finds problems.
int pack(const std::string& folder, const std::string& out) {
    // With an error_code the query reports failure by returning false instead of throwing, so an
    // unreadable path ends in the same message as an absent one.
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        std::fprintf(stderr, "tuffles-assets: the asset folder %s does not exist (or is not a folder)\n",
                     folder.c_str());
        return 2;
    }
    std::string why;
    if (!assetgen::writePackArchive(folder, out, why)) {
        std::fprintf(stderr, "tuffles-assets: %s\n", why.c_str());
        return 2;
    }
    return 0;
}

// The search path of the pack to check, or empty (and the line said) when it cannot be read.
std::string packToCheck(const std::string& location) {
    std::error_code error;
    // A regular file is taken for an archive whatever its extension; anything else must be a
    // folder.
    if (std::filesystem::is_regular_file(location, error)) {
        std::string why;
        // Opened only to prove that it reads and to get the reason when it doesn't. The result is
        // dropped, and the checker is given the shelf's search path instead.
        if (!engine::ZipArchive::open(location, why)) {
            std::fprintf(stderr, "tuffles-assets: the archive %s cannot be read: %s\n", location.c_str(),
                         why.c_str());
            return {};
        }
        return engine::ArchiveShelf::searchPathFor(location);
    }
    if (!std::filesystem::is_directory(location, error)) {
        std::fprintf(stderr, "tuffles-assets: the asset folder %s does not exist (or is not a folder)\n",
                     location.c_str());
        return {};
    }
    return location;
}

}  // namespace

// Settles the command first, then its arguments, and only then touches the disk, so a mistyped
// command line always gets the usage text and exit 2 before any folder is read.
int main(int argc, char** argv) {
    // Help counts only as the sole argument; with anything after it, "--help" falls through to the
    // unknown option message below.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
        return help(argv[0]);
    if (argc < 2)
        return usage(argv[0]);
    if (std::strcmp(argv[1], "pack") == 0) {
        // Exactly four: the program, "pack", the folder and the archive.
        if (argc != 4) {
            std::fprintf(stderr, "tuffles-assets: pack needs the asset folder and the archive to write\n");
            return usage(argv[0]);
        }
        return pack(argv[2], argv[3]);
    }
    if (std::strcmp(argv[1], "check") != 0) {
        // The first character only picks the word in the message: "-x" is called an option, "chek"
        // a command.
        std::fprintf(stderr, "tuffles-assets: unknown %s '%s'\n", argv[1][0] == '-' ? "option" : "command",
                     argv[1]);
        return usage(argv[0]);
    }
    if (argc < 3) {
        std::fprintf(stderr, "tuffles-assets: check needs the asset folder\n");
        return usage(argv[0]);
    }
    // The built-in folder stands unless an option replaces it; when --manifest is repeated, the
    // last one wins.
    std::string manifestDir = TUFFLES_MANIFEST_DIR;
    for (int i = 3; i < argc; ++i) {
        // The bound on i + 1 keeps the read of the value inside argv. A trailing "--manifest" with
        // no value therefore lands in the else branch and is reported as unknown.
        if (std::strcmp(argv[i], "--manifest") == 0 && i + 1 < argc)
            manifestDir = argv[++i];
        else {
            std::fprintf(stderr, "tuffles-assets: unknown option '%s'\n", argv[i]);
            return usage(argv[0]);
        }
    }
    const std::string folder = packToCheck(argv[2]);
    // packToCheck has already printed the reason, so nothing more is said here.
    if (folder.empty())
        return 2;
    std::string why;
    const auto manifest = assetgen::Manifest::load(manifestDir, why);
    if (!manifest) {
        std::fprintf(stderr, "tuffles-assets: %s\n", why.c_str());
        return 2;
    }
    // An exception while checking or reporting is put down to the manifest and exits with 2, which
    // keeps 1 for faults in the pack itself.
    try {
        const auto report = assetgen::checkPack(*manifest, folder);
        // Problems and warnings go to standard output, one per line, while the summary goes to
        // standard error, so the list can be piped without it.
        for (const auto& problem : report.problems) std::printf("%s\n", assetgen::describe(problem).c_str());
        for (const auto& warning : report.warnings) std::printf("%s\n", warning.c_str());
        std::string summary = assetgen::summarise(report);
        if (!report.warnings.empty())
            summary += "; " + std::to_string(report.warnings.size()) +
                       " pictures of another size than the placeholder";
        std::fprintf(stderr, "tuffles-assets: %s\n", summary.c_str());
        // Only problems decide the code: a pack with three warnings and no problems still exits 0.
        return report.problems.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tuffles-assets: manifest fault: %s\n", e.what());
        return 2;
    }
}
