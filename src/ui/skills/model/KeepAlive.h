#pragma once

#include "sync/Task.h"

#include <memory>

// Holds the owner until the task it started has ended: a run goes on to its end, temporary
// files removed, when the screen that started it lets its model go. The task must be one of
// the owner's own.
template<typename Owner>
Task<void> keepAlive([[maybe_unused]] std::shared_ptr<Owner> owner, Task<void> task)
{
    co_await task;
}
