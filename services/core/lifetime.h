// Lifetimes of things a script can delete while something still refers to them.
//
// The one mechanism of the engine:
// - Anything a script can delete while it may be running or referenced across
//   frames (scripts, actions, handler sets, levels, GUI screens, items, widgets,
//   variables) derives from Tracked.
// - A reference kept across frames is a WeakRef<T>: get() gives null once the
//   target has been retired or destroyed, and the holder then does what it does
//   for an absent target.
// - Code that deletes something that may be running (its own handler, a list
//   being stepped, an action mid-execute) calls retire(p) instead of delete:
//   the object is unlinked by the caller as usual, reads as absent at once, and
//   is freed by deleteRetired(), which the frame loop calls after each step
//   (and teardown calls last). Plain `delete` stays right for things nothing can
//   be running.
#pragma once
#include <memory>
#include <vector>

#include "services/core/block_pool.h"

struct Lifeline {
    bool alive = true;
};

class Tracked {
public:
    Tracked() = default;
    // A copy is a new thing with its own lifeline.
    Tracked(const Tracked&) {}
    Tracked& operator=(const Tracked&) { return *this; }
    virtual ~Tracked() {
        if (lifeline_) lifeline_->alive = false;
    }

    // Made when first asked for (a WeakRef taken): most actions are made,
    // run and freed with nothing ever referring to them.
    const std::shared_ptr<Lifeline>& lifeline() const {
        if (!lifeline_) {
            lifeline_ = newLifeline();
            lifeline_->alive = !gone_;
        }
        return lifeline_;
    }
    bool isAlive() const { return !gone_; }
    // Reads as absent from now on, for this and every WeakRef to it.
    void markGone() {
        gone_ = true;
        if (lifeline_) lifeline_->alive = false;
    }

private:
    // The blocks are recycled: lifelines come and go with the actions.
    static std::shared_ptr<Lifeline> newLifeline() {
        return std::allocate_shared<Lifeline>(blockpool::Allocator<Lifeline>());
    }

    mutable std::shared_ptr<Lifeline> lifeline_;
    // Kept here too, so that the runners' checks after every command read
    // the object itself.
    bool gone_ = false;
};

template <typename T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* target) { reset(target); }  // NOLINT: implicit by design
    WeakRef& operator=(T* target) {
        reset(target);
        return *this;
    }
    void reset(T* target = nullptr) {
        ptr_ = target;
        lifeline_ = target ? target->lifeline() : nullptr;
    }
    T* get() const { return lifeline_ && lifeline_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    // True when it was set to something that is gone now.
    bool expired() const { return lifeline_ && !lifeline_->alive; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<Lifeline> lifeline_;
};

// Marks the object absent for every WeakRef now and frees it after the step.
void retire(Tracked* object);
// Frees everything retired so far (objects retired by those destructors too).
void deleteRetired();
// Number of objects waiting to be freed.
int retiredCount();
