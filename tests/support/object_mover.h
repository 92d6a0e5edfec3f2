// A test behaviour that moves its object first in its update list: a scripted
// step when given, else a decelerating horizontal step and a gravity step.
#pragma once
#include <functional>
#include <utility>

#include "script/commands/action.h"
#include "services/core/lifetime.h"
#include "world/object.h"

class Mover final : public Action {
public:
    Mover(Object* o, std::function<void(Object&)> step) : target(o), step(std::move(step)) {}
    bool update() override {
        Object* o = target.get();
        if (!o) return true;
        if (step) {
            step(*o);
        } else {
            o->stepHorizontal();
            o->stepGravity();
        }
        return true;
    }
    WeakRef<Object> target;
    std::function<void(Object&)> step;
};
