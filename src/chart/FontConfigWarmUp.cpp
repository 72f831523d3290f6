#include "chart/FontConfigWarmUp.h"

#include <QFontDatabase>
#include <QStringList>

#if defined(TARVELO_HAVE_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

namespace tarvelo {

FontConfigWarmUp::FontConfigWarmUp()
{
    m_reader = std::jthread([this, started = m_applicationStarted.get_future()]() mutable {
#if defined(TARVELO_HAVE_FONTCONFIG)
        // fontconfig keeps the first configuration loaded; one that another thread loads meanwhile
        // is dropped, so Qt reaching for the fonts early only costs it the wait it has today.
        FcInit();
#endif
        m_configurationRead.count_down();
        // Every function of Qt's font database may be called from any thread; filling it here
        // is what the first text would otherwise do.
        if (started.get()) QFontDatabase::families();
    });
}

FontConfigWarmUp::~FontConfigWarmUp()
{
    // Without an application object the thread only ends.
    tellApplicationStarted(false);
}

void FontConfigWarmUp::applicationStarted()
{
    tellApplicationStarted(true);
}

void FontConfigWarmUp::tellApplicationStarted(bool started)
{
    if (m_told) return;
    m_told = true;
    m_applicationStarted.set_value(started);
}

void FontConfigWarmUp::wait()
{
    m_configurationRead.wait();
}

}  // namespace tarvelo
