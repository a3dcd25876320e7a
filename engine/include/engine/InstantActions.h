/*
 * Each class wraps one immediate effect as an action, with create building it, update carrying the
 * effect out and clone giving another action, and the call-back classes differ in what they hand
 * over: nothing, a node, or a node and a raw pointer.
 */
#pragma once
// Actions done at once: showing, hiding, leaving the parent, and call-backs.
#include <functional>

#include "engine/Action.h"

namespace engine {

class Node;

// Instants -------------------------------------------------------------------------------------
class Show : public ActionInstant {
  public:
    static RefPtr<Show> create();
    void update(float t) override;
    RefPtr<Action> clone() const override;
};

class Hide : public ActionInstant {
  public:
    static RefPtr<Hide> create();
    void update(float t) override;
    RefPtr<Action> clone() const override;
};

// Removes the target from its parent, with clean-up.
class RemoveSelf : public ActionInstant {
  public:
    static RefPtr<RemoveSelf> create();
    void update(float t) override;
    RefPtr<Action> clone() const override;
};

class CallFunc : public ActionInstant {
  public:
    static RefPtr<CallFunc> create(std::function<void()> callback);
    void update(float t) override;
    RefPtr<Action> clone() const override;

  private:
    // Held by value, so what the function captured lives as long as this action; raw pointers
    // among the captures are not kept alive by it.
    std::function<void()> callback_;
};

class CallFuncN : public ActionInstant {
  public:
    static RefPtr<CallFuncN> create(std::function<void(Node*)> callback);
    void update(float t) override;
    RefPtr<Action> clone() const override;

  private:
    std::function<void(Node*)> callback_;
};

class CallFuncND : public ActionInstant {
  public:
    static RefPtr<CallFuncND> create(std::function<void(Node*, void*)> callback, void* data);
    void update(float t) override;
    RefPtr<Action> clone() const override;

  private:
    std::function<void(Node*, void*)> callback_;
    // Carries no ownership: the caller keeps the pointed-to object alive until the call-back has
    // run.
    void* data_ = nullptr;
};

}  // namespace engine
