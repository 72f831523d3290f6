#include "common/HeapGrowth.h"

#include <climits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tarvelo {

void GrowHeapsInStepsOf(std::size_t bytes)
{
#if defined(__GLIBC__)
    // A refused setting leaves the library's own steps, which are only slower.
    if (bytes <= static_cast<std::size_t>(INT_MAX)) mallopt(M_TOP_PAD, static_cast<int>(bytes));
#else
    static_cast<void>(bytes);
#endif
}

}  // namespace tarvelo
