#include "platform/FontConfigWarmUp.h"

#if defined(TARVELO_HAVE_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

namespace tarvelo {

FontConfigWarmUp::FontConfigWarmUp()
{
#if defined(TARVELO_HAVE_FONTCONFIG)
    // fontconfig keeps the first configuration loaded; one that another thread loads meanwhile is
    // dropped, so Qt reaching for the fonts early only costs it the wait it has today.
    m_reader = std::jthread([] { FcInit(); });
#endif
}

void FontConfigWarmUp::wait()
{
    if (m_reader.joinable()) m_reader.join();
}

}  // namespace tarvelo
