// The sprite scene drawn with SFML 2.5 as its users write it: "sprite", one sf::Sprite drawn per
// sprite; "vertexarray", one sf::VertexArray of quads for the whole atlas, filled through
// sf::Transform every frame.
#include <SFML/Graphics.hpp>
#include <SFML/OpenGL.hpp>
#include <cstring>

#include "SpriteScene.h"

// The first argument picks one of two ways to draw the same sprites, and both share the window,
// the smoothed atlas texture and the frame rectangles. Either way peers::run steps the plain
// sprites and calls a draw callback that clears, draws and displays, then glFinish. Index i means
// the same sprite in the scene, in the sf::Sprite list and in the vertex array.
int main(int argc, char** argv) {
    if (argc < 2 || (std::strcmp(argv[1], "sprite") != 0 && std::strcmp(argv[1], "vertexarray") != 0)) {
        std::fprintf(stderr, "usage: %s sprite|vertexarray SPRITES SIZE [FRAMES]\n", argv[0]);
        return 2;
    }
    const bool vertexArray = std::strcmp(argv[1], "vertexarray") == 0;
    peers::Options o = peers::parse(argc - 1, argv + 1);
    sf::RenderWindow window(sf::VideoMode(peers::kWindowWidth, peers::kWindowHeight), "peer: SFML",
                            sf::Style::Titlebar);
    // Waiting for the display would otherwise set the frame time: about 16.7 ms at 60 Hz, however
    // short the drawing.
    window.setVerticalSyncEnabled(false);
    const int side = o.size * peers::kFramesPerSide;
    sf::Texture texture;
    if (!texture.create(unsigned(side), unsigned(side))) {
        std::fprintf(stderr, "sfml_sprites: no texture\n");
        return 1;
    }
    // The temporary pixel vector lives until the end of this statement, by when update has copied
    // it.
    texture.update(peers::atlasPixels(o.size).data());
    texture.setSmooth(true);
    auto frameRect = [&](int frame) {
        return sf::IntRect(frame % peers::kFramesPerSide * o.size, frame / peers::kFramesPerSide * o.size,
                           o.size, o.size);
    };
    const float half = float(o.size) / 2;
    // An sf::Sprite keeps only a pointer to its texture, so the texture is declared earlier and
    // outlives them.
    std::vector<sf::Sprite> sprites;
    // Sprite i owns vertices i * 4 to i * 4 + 3; sprite 10 has 40 to 43.
    sf::VertexArray quads(sf::Quads, size_t(o.sprites) * 4);
    for (const auto& s : peers::makeSprites(o.sprites)) {
        sf::Sprite sprite(texture, frameRect(s.frame));
        // Makes setPosition place the centre, and rotation turn about it.
        sprite.setOrigin(half, half);
        sprites.push_back(sprite);
    }
    auto finish = [] { glFinish(); };
    if (vertexArray) {
        peers::run(
            "sfml-vertexarray", o,
            [&](const std::vector<peers::Sprite>& scene) {
                for (size_t i = 0; i < scene.size(); ++i) {
                    const auto& s = scene[i];
                    sf::Transform t;
                    // The last transform added applies first: a corner is turned about the
                    // sprite's centre, then moved. In the other order sprites would swing round
                    // the window's corner. With half 16, angle 90 and centre (100, 200), corner
                    // (-16, -16) turns to (16, -16) and lands at (116, 184).
                    t.translate(s.x, s.y).rotate(s.angle);
                    sf::IntRect r = frameRect(s.frame);
                    const sf::Vector2f corners[4] = {
                        {-half, -half}, {half, -half}, {half, half}, {-half, half}};
                    // Texture coordinates are in pixels and follow the same corner order as above;
                    // a different order would turn or mirror the picture.
                    const sf::Vector2f uv[4] = {{float(r.left), float(r.top)},
                                                {float(r.left + r.width), float(r.top)},
                                                {float(r.left + r.width), float(r.top + r.height)},
                                                {float(r.left), float(r.top + r.height)}};
                    for (int c = 0; c < 4; ++c) {
                        sf::Vertex& v = quads[i * 4 + size_t(c)];
                        v.position = t.transformPoint(corners[c]);
                        v.texCoords = uv[c];
                        v.color = sf::Color::White;
                    }
                }
                window.clear();
                // The texture must be passed here, as a vertex array holds none; without it the
                // quads would be plain white.
                window.draw(quads, sf::RenderStates(&texture));
                window.display();
            },
            finish);
    } else {
        peers::run(
            "sfml-sprite", o,
            [&](const std::vector<peers::Sprite>& scene) {
                window.clear();
                for (size_t i = 0; i < scene.size(); ++i) {
                    sprites[i].setPosition(scene[i].x, scene[i].y);
                    sprites[i].setRotation(scene[i].angle);
                    window.draw(sprites[i]);
                }
                window.display();
            },
            finish);
    }
    return 0;
}
