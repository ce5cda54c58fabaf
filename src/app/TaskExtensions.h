#pragma once
// Starting a task that nobody waits for.

#include "platform/scene/Task.h"

struct TaskExtensions
{
    // Nobody awaits the task; if it faults, its exception goes to the log.
    template <class T> static void Forget(const platform::Task<T>& task) { platform::Forget(task); }
};
