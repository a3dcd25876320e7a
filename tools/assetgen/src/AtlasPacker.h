#pragma once
// Shelf packing of frames onto one atlas page.
#include <vector>

#include "Manifest.h"

namespace assetgen {

struct PlacedFrame {
    int x = 0;
    int y = 0;
};

struct PackedPage {
    Size size;
    std::vector<PlacedFrame> places;  // in the order of the frames given
};

PackedPage packFrames(const std::vector<FrameSpec>& frames);

}  // namespace assetgen
