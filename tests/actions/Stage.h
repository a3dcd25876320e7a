#pragma once
// A fresh engine with a running scene, and small helpers for watching actions frame by frame.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Harness.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Layer.h"

namespace tuffles::testing {

class Stage : public ::testing::Test {
  protected:
    Stage() : scene_(engine::Scene::create()) { engine::Director::getInstance()->runWithScene(scene_); }

    // A node on the stage.
    engine::Node* add(engine::RefPtr<engine::Node> node = engine::Node::create()) {
        engine::Node* raw = node.get();
        scene_->addChild(std::move(node));
        return raw;
    }

    static uint64_t frameNow() { return engine::Director::getInstance()->getTotalFrames(); }

    // A call-back that records the frame it runs on.
    static engine::RefPtr<engine::CallFunc> recordFrame(std::vector<uint64_t>& frames) {
        return engine::CallFunc::create([&frames] { frames.push_back(frameNow()); });
    }

    Harness h;
    engine::RefPtr<engine::Scene> scene_;
};

}  // namespace tuffles::testing
