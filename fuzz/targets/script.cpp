// The runner's script parser, whole scripts and single lines as the streamed mode reads them.
#include "Script.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    (void)tuffles::parseScript(text);
    (void)tuffles::parseScriptLine(text, 1);
    return 0;
}
