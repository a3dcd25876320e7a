#pragma once
// Typed copies of actions: clone() answers the base type, composed actions keep their parts' types.
#include "engine/Action.h"

namespace engine::detail {

template <class T>
RefPtr<T> cloneAs(const T* action) {
    if (!action)
        return nullptr;
    RefPtr<Action> copy = action->clone();
    return RefPtr<T>(static_cast<T*>(copy.get()));
}

}  // namespace engine::detail
