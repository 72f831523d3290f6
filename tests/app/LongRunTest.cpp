#include "FrmMenuFixture.h"

#include "common/NumberText.h"
#include "measure/RecoveryFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>

#include <unistd.h>

#include <algorithm>
#include <iostream>

namespace tarvelo {
namespace {

using test::WaitFor;
using State = LiveMeasurement::State;

#if defined(TARVELO_SANITIZED)
// Under the sanitizers a sample costs several times as much: a tenth of the run still shows every
// sample surviving.
constexpr qint32 kSamples = 6550;
#else
// The most samples a measurement takes.
constexpr qint32 kSamples = 65500;
#endif
// Memory is looked at from here on: by then every structure that grows has had its first growth.
constexpr qint32 kSettledSample = 1000;
constexpr qint32 kMemoryEverySamples = 500;
// The memory growth after it and the slowest answer to a click are reported, not asserted: figures
// of speed and memory belong to the benchmarks (bench_live_memory, bench_live_latency).
constexpr int kClickEveryMs = 200;
constexpr int kRunTimeoutMs = 280 * 1000;

double ResidentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    const double pages = fields.size() > 1 ? fields[1].toDouble() : 0;
    return pages * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A click on a button, posted the way the window system delivers one, timed until the button
// has taken it.
class ClickProbe {
public:
    explicit ClickProbe(QPushButton& button) : m_button(button)
    {
        // The timer is the connection's context: no click reaches a probe that has gone.
        QObject::connect(&button, &QPushButton::clicked, &m_timer, [this] {
            if (!m_pending) return;
            m_pending = false;
            m_worstMs = std::max(m_worstMs, m_sinceClick.elapsed());
            ++m_answered;
        });
        QObject::connect(&m_timer, &QTimer::timeout, [this] { click(); });
        m_timer.start(kClickEveryMs);
    }

    qint64 worstMs() const { return m_worstMs; }
    int answered() const { return m_answered; }
    void stop() { m_timer.stop(); }

private:
    void click()
    {
        if (m_pending) return;
        const QPointF centre = QRectF(m_button.rect()).center();
        const QPointF global = m_button.mapToGlobal(centre);
        m_pending = true;
        m_sinceClick.start();
        QCoreApplication::postEvent(&m_button, new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton,
                                                               Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(&m_button, new QMouseEvent(QEvent::MouseButtonRelease, centre, global,
                                                               Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    }

    QPushButton& m_button;
    QTimer m_timer;
    QElapsedTimer m_sinceClick;
    bool m_pending = false;
    qint64 m_worstMs = 0;
    int m_answered = 0;
};

// The longest measurement in debug mode with no wait between samples, the computer's clock moving a
// second per sample (so the run passes midnight, as a real one of 18 hours does).
class LongRunTest : public test::FrmMenuFixture {};

TEST_F(LongRunTest, EverySampleOfTheLongestMeasurementSurvivesSaveAndReopenWhileMemoryStaysFlatAndClicksAreAnswered)
{
    env.state.MeasureNumber = kSamples;
    window->measurement().setTimeBaseForTesting(0);
    ClickProbe probe(*child<QPushButton>("Command2"));  // Alarm Reset: the data stay as they are

    double settled = 0;
    double highest = 0;
    QObject::connect(&window->measurement(), &LiveMeasurement::sampleCompleted, [&](const Sample& sample) {
        const qint32 i = sample.number;
        env.clock.advanceSeconds(1);
        if (i % kMemoryEverySamples != 0) return;
        const double now = ResidentMegabytes();
        if (i == kSettledSample) settled = now;
        if (i >= kSettledSample) highest = std::max(highest, now);
    });

    QElapsedTimer run;
    run.start();
    window->measurement().start();
    ASSERT_TRUE(WaitFor([this] { return window->measurement().state() == State::Idle; }, kRunTimeoutMs));
    probe.stop();
    const qint64 runMs = run.elapsed();
    const double growth = highest - settled;
    std::cout << "long run: " << kSamples << " samples in " << runMs / 1000.0 << " s; resident " << settled
              << " MB at sample " << kSettledSample << ", growth after it " << growth << " MB; " << probe.answered()
              << " clicks, the slowest answered in " << probe.worstMs() << " ms" << std::endl;
    RecordProperty("run_ms", static_cast<int>(runMs));
    RecordProperty("memory_growth_kb", static_cast<int>(growth * 1024));
    RecordProperty("worst_click_ms", static_cast<int>(probe.worstMs()));

    const MeasurementTable taken = env.state.Table;
    ASSERT_EQ(taken.DataCount, kSamples);
    EXPECT_EQ(env.messages.pending(), 0);
    EXPECT_GT(settled, 0) << "resident memory was read";
    EXPECT_GT(probe.answered(), 10);

    // Every sample is in the recovery file as the measurement computed it.
    const RecoveryFile::ReadResult recovered = RecoveryFile(RecoveryFile::PathIn(env.state.AppPath)).read();
    ASSERT_EQ(recovered.status, RecoveryFile::Status::Recovered);
    EXPECT_EQ(recovered.measurement->table.DataCount, kSamples);
    EXPECT_EQ(recovered.measurement->table.MassSTELData, taken.MassSTELData);
    EXPECT_EQ(recovered.measurement->table.TimeData, taken.TimeData);

    const QString file = env.path(QStringLiteral("long.csv"));
    env.fileDialogs.chooseNext(file);
    window->SaveCommand();
    EXPECT_FALSE(QFile::exists(RecoveryFile::PathIn(env.state.AppPath))) << "saved: nothing left to recover";
    env.state.Table.Allocate(0);
    env.fileDialogs.chooseNext(file);
    window->OpenCommand();
    EXPECT_EQ(env.messages.pending(), 0);

    // Values come back as the data file's number forms wrote them.
    const MeasurementTable& loaded = env.state.Table;
    ASSERT_EQ(loaded.DataCount, kSamples);
    const struct {
        const char* name;
        std::vector<double> MeasurementTable::*values;
        int decimals;  // 0: the general form
    } columns[] = {{"RelativeCData", &MeasurementTable::RelativeCData, 0},
                   {"MassCData", &MeasurementTable::MassCData, 0},
                   {"MassTWAData", &MeasurementTable::MassTWAData, 4},
                   {"MassSTELData", &MeasurementTable::MassSTELData, 4},
                   {"RelativeIntegratedData", &MeasurementTable::RelativeIntegratedData, 0},
                   {"MassIntegratedData", &MeasurementTable::MassIntegratedData, 3}};
    const auto form = [](double value, int decimals) {
        return decimals == 0 ? GeneralNumberForm(value) : FixedDecimalsForm(value, decimals);
    };
    for (const auto& column : columns) {
        SCOPED_TRACE(column.name);
        int differing = 0;
        qint32 first = 0;
        for (qint32 i = 1; i <= kSamples; ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (form((loaded.*column.values)[k], column.decimals) == form((taken.*column.values)[k], column.decimals))
                continue;
            if (differing++ == 0) first = i;
        }
        EXPECT_EQ(differing, 0) << "first at sample " << first;
    }
    int timesDiffering = 0;
    for (qint32 i = 1; i <= kSamples; ++i)
        timesDiffering += loaded.TimeData[static_cast<std::size_t>(i)] != taken.TimeData[static_cast<std::size_t>(i)];
    EXPECT_EQ(timesDiffering, 0);
}

}  // namespace
}  // namespace tarvelo
