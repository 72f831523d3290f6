#pragma once

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace tarvelo {

// Moves a thread just started off the core of the thread starting it, for a helper whose work the
// starter will soon wait for. Linux may queue a new thread on its parent's core, and it then begins
// only when the parent gives way: a render's font thread, the longest road to its first text, began
// a millisecond or two late while the main thread built Qt's application object. The thread keeps
// every other core it may run on; with one core allowed, or where threads cannot be placed, it stays
// where it is.
void MoveOffThisCore(std::thread::native_handle_type thread);

#if defined(__linux__)
// The cores a thread may run on without the one given: those allowed, less that one, unless it is
// the only one allowed.
cpu_set_t CoresOtherThan(int core, const cpu_set_t& allowed);
#endif

}  // namespace tarvelo
