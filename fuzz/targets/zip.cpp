// Zip archives (APKs, pack archives): the directory indexed, every entry it keeps read, and read again
// (an entry that failed is left out by then).
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/ZipArchive.h"

using namespace tuffles::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    beginInput();
    std::string why;
    auto archive = engine::ZipArchive::openBytes(std::vector<uint8_t>(data, data + size), "fuzz.zip", why);
    if (!archive)
        return 0;
    for (int pass = 0; pass < 2; ++pass)
        for (const std::string& name : archive->entryNames())
            if (archive->contains(name))
                (void)archive->read(name);
    (void)archive->read("assets/../../escape");
    return 0;
}
