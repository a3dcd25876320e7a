// The more-apps catalogue as the server's answer: the JSON read and the picture addresses taken out.
#include <string_view>

#include "CatalogueReader.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogEcho(false);
    (void)readCatalogue(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
