// Pictures: PNG (libspng with our limits), PVR v2/v3 and CCZ, told apart by content.
#include "engine/Image.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    auto image = engine::decodeImage(std::span<const uint8_t>(data, size), why);
    if (image)
        (void)image->pixel(image->width - 1, image->height - 1);
    return 0;
}
