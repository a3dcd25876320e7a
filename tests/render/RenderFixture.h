#pragma once
// Draws scenes with the GL ES 2 renderer into a hidden surface and reads the pixels back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "GlContext.h"
#include "Harness.h"
#include "engine/Director.h"
#include "engine/GLES2Renderer.h"
#include "engine/Image.h"
#include "engine/Layer.h"

namespace tuffles::testing {

// Half the design size in each direction, so that the stretch onto the viewport is exercised.
inline constexpr int kViewWidth = 640;
inline constexpr int kViewHeight = 384;
inline constexpr engine::Color4B kClear{20, 20, 20, 255};

inline engine::Image solidImage(int w, int h, engine::Color4B c) {
    engine::Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = c.r;
        image.rgba[i + 1] = c.g;
        image.rgba[i + 2] = c.b;
        image.rgba[i + 3] = c.a;
    }
    return image;
}

inline void setPixel(engine::Image& image, int x, int y, engine::Color4B c) {
    uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

inline constexpr engine::Color4B kRed{255, 0, 0, 255};
inline constexpr engine::Color4B kGreen{0, 255, 0, 255};
inline constexpr engine::Color4B kBlue{0, 0, 255, 255};
inline constexpr engine::Color4B kYellow{255, 255, 0, 255};

// Quadrants red (top left), green (top right), blue (bottom left), yellow (bottom right), as a picture
// shows them: where each lands tells how the picture was turned.
inline engine::Image quadrantImage(int w, int h) {
    engine::Image image = solidImage(w, h, kRed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool right = x >= w / 2, bottom = y >= h / 2;
            setPixel(image, x, y, bottom ? (right ? kYellow : kBlue) : (right ? kGreen : kRed));
        }
    return image;
}

// The colour of a pixel of a picture (rows from the top).
inline engine::Color4B pixelColor(const engine::Image& image, int x, int y) {
    uint32_t v = image.pixel(x, y);
    return engine::Color4B(uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
}

inline ::testing::AssertionResult colorNear(engine::Color4B actual, engine::Color4B expected,
                                            int tolerance = 3) {
    auto off = [&](uint8_t a, uint8_t e) { return std::abs(int(a) - int(e)) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b))
        return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", "
                                             << int(actual.b) << "), expected (" << int(expected.r) << ", "
                                             << int(expected.g) << ", " << int(expected.b) << ")";
    return ::testing::AssertionSuccess();
}

class RenderTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string why;
        gl_ = GlContext::openOffscreen(static_cast<int>(engine::Director::kDesignWidth),
                                       static_cast<int>(engine::Director::kDesignHeight), why);
        ASSERT_TRUE(gl_) << why;
    }
    static void TearDownTestSuite() { gl_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(gl_);
        gl_->makeCurrent();
        renderer_ = std::make_unique<engine::GLES2Renderer>();
        renderer_->setViewportSize(kViewWidth, kViewHeight);
        renderer_->setClearColor(kClear);
        engine::Director::getInstance()->setRenderer(renderer_.get());
    }
    void TearDown() override {
        engine::Director::getInstance()->setRenderer(nullptr);
        harness_.reset();
        renderer_.reset();
    }

    // A new empty scene, running at once.
    engine::Scene* startScene() {
        auto scene = engine::Scene::create();
        engine::Scene* raw = scene.get();
        engine::Director::getInstance()->runWithScene(scene);
        return raw;
    }

    // The pixel drawn at a design point (origin bottom-left) in the last frame.
    engine::Color4B at(float x, float y) const {
        int px = static_cast<int>(x * kViewWidth / engine::Director::kDesignWidth);
        int py = static_cast<int>((engine::Director::kDesignHeight - y) * kViewHeight /
                                  engine::Director::kDesignHeight);
        return pixelColor(frame_, px, py);
    }

    // Runs one frame of the scene and keeps what it drew.
    void drawFrame() {
        harness_->frame();
        frame_ = renderer_->readPixels();
    }

    static inline std::unique_ptr<GlContext> gl_;
    std::unique_ptr<Harness> harness_ = std::make_unique<Harness>();
    std::unique_ptr<engine::GLES2Renderer> renderer_;
    engine::Image frame_;
};

}  // namespace tuffles::testing
