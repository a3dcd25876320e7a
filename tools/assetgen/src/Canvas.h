#pragma once
// An RGBA picture in memory (rows top first), and the placeholder look: the asset's own name on a
// colour of its own, inside a darker border, so a screenshot shows which asset stands where.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

using Rgba = std::array<uint8_t, 4>;

struct Canvas {
    Canvas(int width, int height);

    int width;
    int height;
    std::vector<uint8_t> pixels;  // width * height * 4

    void fillRect(int x, int y, int w, int h, Rgba colour);
    void blit(const Canvas& source, int x, int y);
};

// A colour of its own for every name (the same name always gives the same colour).
Rgba colourFor(const std::string& name);

// The placeholder picture: `seed` picks the colour, `label` is written across the middle. Its top
// `openRows` rows stay see-through, as the open top of a basket does, and the rest is painted, so
// that what a screen draws under the picture shows through there.
Canvas paintPlaceholder(int width, int height, const std::string& seed, const std::string& label,
                        int openRows = 0);

// Which sides of a picture get extruded edges (a side trimmed of transparent pixels keeps none).
struct Sides {
    bool left = true, top = true, right = true, bottom = true;
};

// The picture with `e` pixels around it repeating its edge pixels on the chosen sides, as packers
// extrude atlas frames so that filtering at an edge samples the frame's own colour.
Canvas extrudeEdges(const Canvas& content, int e, Sides sides = {});

// A soft white disc, the usual particle texture (the particle colours tint it).
Canvas paintDisc(int width, int height);

}  // namespace assetgen
