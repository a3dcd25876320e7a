// The sprite scene drawn with SDL2's renderer as its users write it: one SDL_RenderCopyExF per
// sprite from one texture, with the render driver named ("opengl" or "opengles2") and batching on.
#include <SDL.h>

#include <cstring>

#include "SpriteScene.h"

// Takes the driver's name off the front of the command line, opens a window and renderer for that
// driver, uploads the shared atlas once and lets peers::run step the sprites and time the drawing.
// One callback queues a copy per sprite and presents; the other waits for the GL, so that the
// measured time includes its work.
int main(int argc, char** argv) {
    if (argc < 2 || (std::strcmp(argv[1], "opengl") != 0 && std::strcmp(argv[1], "opengles2") != 0)) {
        std::fprintf(stderr, "usage: %s opengl|opengles2 SPRITES SIZE [FRAMES]\n", argv[0]);
        return 2;
    }
    const std::string driver = argv[1];
    peers::Options o = peers::parse(argc - 1, argv + 1);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver.c_str());
    // Naming a driver by hint makes SDL turn batching off by default, so it has to be asked for.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // SDL reads this when a texture is created, so it must come before SDL_CreateTexture.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sdl_sprites: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("peer: SDL", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          peers::kWindowWidth, peers::kWindowHeight, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_RendererInfo info{};
    // The driver hint is only a preference and SDL may fall back to another one, hence the
    // comparison of names. It comes last because info is filled only once the renderer exists.
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || driver != info.name) {
        std::fprintf(stderr, "sdl_sprites: no %s renderer: %s\n", driver.c_str(), SDL_GetError());
        return 1;
    }
    const int side = o.size * peers::kFramesPerSide;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, side, side);
    auto pixels = peers::atlasPixels(o.size);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), side * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    using Finish = void (*)();
    // May be null, in which case the finish callback does nothing.
    auto glFinishFn = reinterpret_cast<Finish>(SDL_GL_GetProcAddress("glFinish"));
    const float size = float(o.size);
    peers::run(("sdl-" + driver).c_str(), o,
               [&](const std::vector<peers::Sprite>& scene) {
                   SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
                   SDL_RenderClear(renderer);
                   for (const auto& s : scene) {
                       SDL_Rect src{s.frame % peers::kFramesPerSide * o.size,
                                    s.frame / peers::kFramesPerSide * o.size, o.size, o.size};
                       // Sprites are placed by their centre, SDL by the top-left corner: centre
                       // 100 with size 32 starts at 84. The null centre below turns the copy about
                       // the middle of dst.
                       SDL_FRect dst{s.x - size / 2, s.y - size / 2, size, size};
                       SDL_RenderCopyExF(renderer, texture, &src, &dst, s.angle, nullptr, SDL_FLIP_NONE);
                   }
                   SDL_RenderPresent(renderer);
               },
               [&] {
                   if (glFinishFn)
                       glFinishFn();
               });
    // The texture goes first, since destroying the renderer also frees the textures it still has.
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
