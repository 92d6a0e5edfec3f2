// Running a piece of a test on a thread with a stack of a chosen size, and
// finding out how much of that stack it used: the stack is painted with a
// pattern before the thread starts and read back from its end afterwards.
#pragma once
#include <cstddef>
#include <functional>

// Runs work on a thread of its own whose stack is `size` bytes above a
// guard page (running past it ends the test binary in SIGSEGV); answers the
// bytes of the stack the thread used. With `left` given, work starts with
// only about that many bytes of the stack below it.
size_t runOnPaintedStack(size_t size, const std::function<void()>& work, size_t left = 0);
