// The preload list of an asset folder: the JSON read and each scene's picture names taken out.
#include <string_view>

#include "PreloadList.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogEcho(false);
    (void)readPreloadList(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
