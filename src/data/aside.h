#pragma once
#include <functional>

// Long work (a restore on the server) runs in a thread of its own while this thread's event
// loop keeps turning: the windows repaint and the clock ticks. Input is held back until the
// work is done, so nothing typed or clicked meanwhile reaches a screen in the middle of it.
// The work must not touch the shared connection or any widget (it may open connections of its
// own). Outside the application's main thread, or without an application, it simply runs.
void RunAside(const std::function<void()>& work);
