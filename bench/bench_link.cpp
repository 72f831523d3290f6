// The instrument waits must sleep in the event loop: a "N" exchange against an instrument that
// never answers lasts about a second and a half, and should cost the processor next to nothing.

#include "BenchServices.h"
#include "SimulatorProcess.h"
#include "common/ApplicationState.h"
#include "link/InstrumentLink.h"
#include "link/RS232C.h"
#include "platform/Platform.h"
#include "platform/SerialPort.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>
#include <time.h>

#include <qcoro/qcorotask.h>

using namespace tarvelo;

namespace {

constexpr double kTargetCpuShare = 2.0;  // percent of the wall time

double CpuSeconds()
{
    rusage usage{};
    // RUSAGE_SELF adds up all threads of this process and leaves other processes out; user and
    // system time both count.
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double WallSeconds()
{
    timespec now{};
    // The monotonic clock is not moved by changes to the system time, so differences are true
    // durations.
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;

    const sim::SimulatorProcess simulator({QStringLiteral("--silent")});
    if (!simulator.ready()) {
        std::fprintf(stderr, "bench_link: %s\n", qPrintable(simulator.failure()));
        std::printf("BENCH|confirm_instrument_cpu_share|<%.0f%%|no simulator|MISSED\n", kTargetCpuShare);
        return 0;
    }
    // Ties the COM1 set below to the simulator's device, and so has to come before OpenPort.
    qputenv("TARVELO_COM1", QFile::encodeName(simulator.device()));

    bench::BenchPlatform services{"bench_link"};
    Platform& platform = services.platform;
    ApplicationState state;
    state.AppPath = dir.path();
    state.ProgMode = kTrue;
    state.RsPort = QStringLiteral("COM1");
    state.RsSpeed = QStringLiteral("38400");
    state.RsParity = QStringLiteral("N");
    state.RsDataBit = QStringLiteral("8");
    state.RsStopBit = QStringLiteral("1");
    state.RsFlow = 3;
    SerialPort port;
    InstrumentLink instrument(state, platform, port);
    if (!instrument.OpenPort()) {
        std::printf("BENCH|confirm_instrument_cpu_share|<%.0f%%|port not opened|MISSED\n", kTargetCpuShare);
        return 0;
    }

    // Read only once the port is open, so starting the simulator and opening the port are not
    // charged to the exchange.
    const double cpuBefore = CpuSeconds();
    const double wallBefore = WallSeconds();
    // Runs an event loop until the task finishes. A wait that polled instead of sleeping would
    // show up here as processor time.
    QCoro::waitFor(instrument.ConfirmInstrument());
    const double cpu = CpuSeconds() - cpuBefore;
    const double wall = WallSeconds() - wallBefore;
    instrument.ClosePort();

    // For example, 0.015 s of processor time over 1.5 s is 1 percent and passes. With no
    // measurable wall time the share is set to 100, so the run is reported as missed.
    const double share = wall > 0 ? 100.0 * cpu / wall : 100.0;
    std::printf("BENCH|confirm_instrument_cpu_share|<%.0f%%|%.3f%%|%s\n", kTargetCpuShare, share,
                share < kTargetCpuShare ? "ok" : "MISSED");
    return 0;
}
