#pragma once
// The two factories every screen has: one builds and initialises the layer (nothing when its
// initialisation fails), the other wraps a new one in a scene of its own.
#include <utility>

#include "engine/Layer.h"

template <class T, class... Args>
engine::RefPtr<T> createInit(Args&&... args) {
    auto layer = engine::makeRef<T>();
    if (!layer->init(std::forward<Args>(args)...))
        return nullptr;
    return layer;
}

template <class T, class... Args>
engine::RefPtr<engine::Scene> sceneOf(Args&&... args) {
    auto layer = createInit<T>(std::forward<Args>(args)...);
    if (!layer)
        return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}
