#pragma once

// What the live-measurement benchmarks share: quiet platform services, the main window set up for a
// measurement, process times, and the report line.

#include "BenchServices.h"
#include "common/ApplicationState.h"
#include "app/FrmMenu.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace tarvelo::bench {

// The main window in a private application folder, set up for a measurement of count samples at
// one second, in run mode on COM1 or in debug mode.
struct LiveSetup {
    explicit LiveSetup(bool runMode, double count)
    {
        state.AppPath = folder.path();
        window = std::make_unique<FrmMenu>(state, platform);
        window->resize(1280, 820);
        window->show();
        state.ProgMode = runMode ? kTrue : kFalse;
        state.RsPort = QStringLiteral("COM1");
        state.MeasureNumber = count;
        state.MeasureTime_Minute = 1;
        state.TWA_Alarm = 0.05;
        state.STEL_Alarm = 0.08;
        state.C_Alarm = 0.15;
    }

    QTemporaryDir folder;
    ApplicationState state;
    BenchPlatform services{"message", MsgAnswer::No};
    Platform& platform = services.platform;
    std::unique_ptr<FrmMenu> window;
};

inline double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

inline double WallSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

inline long PeakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Lets the event loop run until the condition holds (checked at every event and every 50 ms) or
// timeoutMs passes; false on the time-out.
inline bool RunUntil(const std::function<bool()>& condition, int timeoutMs)
{
    if (condition()) return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition()) loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start(50);
    loop.exec();
    return condition();
}

// "--name value" from the command line, or the fallback.
inline double Option(const QStringList& arguments, const char* name, double fallback)
{
    const qsizetype at = arguments.indexOf(QLatin1String(name));
    if (at < 0 || at + 1 >= arguments.size()) return fallback;
    bool ok = false;
    const double value = arguments[at + 1].toDouble(&ok);
    return ok ? value : fallback;
}

inline void Report(const char* figure, const char* target, double measured, const char* unit, bool ok)
{
    std::printf("BENCH|%s|%s|%.3g %s|%s\n", figure, target, measured, unit, ok ? "ok" : "MISSED");
    std::fflush(stdout);
}

}  // namespace tarvelo::bench
