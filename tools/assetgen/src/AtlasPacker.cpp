#include "AtlasPacker.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace assetgen {
namespace {

constexpr int kPadding = 2;            // keeps neighbouring frames from bleeding when filtered
constexpr int kPreferredWidth = 2048;  // the common texture limit of older tablets

}  // namespace

PackedPage packFrames(const std::vector<FrameSpec>& frames) {
    double area = 0;
    int widest = 0;
    for (const auto& f : frames) {
        area += double(f.size.w + kPadding) * (f.size.h + kPadding);
        widest = std::max(widest, f.size.w + 2 * kPadding);
    }
    const int width =
        std::max(widest, std::min(kPreferredWidth, static_cast<int>(std::ceil(std::sqrt(area) * 1.2))));

    // Tallest first packs shelves tightly; ties keep manifest order so the result is stable.
    std::vector<size_t> order(frames.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return frames[a].size.h > frames[b].size.h; });

    PackedPage page;
    page.places.resize(frames.size());
    int x = kPadding, y = kPadding, shelfHeight = 0, usedWidth = 0;
    for (size_t index : order) {
        const Size s = frames[index].size;
        if (x + s.w + kPadding > width) {
            x = kPadding;
            y += shelfHeight + kPadding;
            shelfHeight = 0;
        }
        page.places[index] = {x, y};
        x += s.w + kPadding;
        usedWidth = std::max(usedWidth, x);
        shelfHeight = std::max(shelfHeight, s.h);
    }
    page.size = {usedWidth, y + shelfHeight + kPadding};
    return page;
}

}  // namespace assetgen
