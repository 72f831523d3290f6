#include "common/ThreadPlacement.h"

#if defined(__linux__)
#include <pthread.h>
#endif

namespace tarvelo {

#if defined(__linux__)

cpu_set_t CoresOtherThan(int core, const cpu_set_t& allowed)
{
    cpu_set_t others = allowed;
    if (core >= 0 && core < CPU_SETSIZE && CPU_ISSET(core, &allowed) && CPU_COUNT(&allowed) > 1) CPU_CLR(core, &others);
    return others;
}

void MoveOffThisCore(std::thread::native_handle_type thread)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    const cpu_set_t others = CoresOtherThan(sched_getcpu(), allowed);
    // A failure leaves the thread where the system put it, which is only slower.
    pthread_setaffinity_np(thread, sizeof others, &others);
}

#else

void MoveOffThisCore(std::thread::native_handle_type) {}

#endif

}  // namespace tarvelo
