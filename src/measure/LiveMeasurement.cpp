#include "measure/LiveMeasurement.h"

#include "common/ApplicationState.h"
#include "measure/SaveQuestion.h"
#include "common/NumberText.h"
#include "i18n/StringTable.h"
#include "link/InstrumentLink.h"
#include "measure/AlarmValueInput.h"
#include "measure/ChartRules.h"
#include "measure/DataRecord.h"
#include "measure/LiveMeasurementPlan.h"
#include "measure/RandomSource.h"
#include "platform/Clock.h"
#include "platform/LocaleSource.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "platform/SerialPort.h"

#include <QLoggingCategory>

#include <algorithm>

namespace tarvelo {
namespace {

Q_LOGGING_CATEGORY(lcLinkLoss, "tarvelo.link")

// The sampling cycle waits until this much of the next record is on the line, so that reading it
// one character at a time rarely finds nothing.
constexpr int kRecordWaitCount = 28;
// A read that finds nothing gives the line a moment to deliver the next byte: the last bytes of a
// record are a few milliseconds behind the 28 that started the reading, and reads that each
// returned at once would use up their limit before those bytes arrive. Either limit then stands
// for about a second of silence.
constexpr int kAcknowledgementPauseMs = 1;
constexpr int kCharacterPauseMs = 10;
// A real record is 30 characters. A line that never ends (noise, a wrong baud rate) must not grow
// without bound; far past any record it counts as a failed read.
constexpr int kMaxRecordLength = 1024;
constexpr int kEndWaitTicks = 1;
constexpr int kEndWaitTickMs = 1000;
const QByteArray kLineEnd = QByteArrayLiteral("\r\n");
const QByteArray kStartAcknowledgement = QByteArrayLiteral("AD\r\n");
const QString kAcknowledgementLogName = QStringLiteral("D Command");
const QString kRecordLogName = QStringLiteral("D Command Data Read");

}  // namespace

LiveMeasurement::LiveMeasurement(ApplicationState& state, Platform& platform, InstrumentLink& link,
                                 RandomSource& random, QObject* parent)
    : QObject(parent), m_state(state), m_platform(platform), m_link(link), m_random(random)
{
    m_minuteTimer.setObjectName(QStringLiteral("Timer2"));
    m_sampleTimer.setObjectName(QStringLiteral("Timer3"));
    for (QTimer* timer : {&m_minuteTimer, &m_sampleTimer}) timer->setTimerType(Qt::PreciseTimer);
    connect(&m_minuteTimer, &QTimer::timeout, this, &LiveMeasurement::onMinuteTimer);
    connect(&m_sampleTimer, &QTimer::timeout, this, &LiveMeasurement::onSampleTimer);
    // Each step with the instrument is an exchange of the link's runner; what follows it is decided
    // once it has ended and the line is free.
    connect(&link.exchanges(), &ExchangeRunner::idle, this, &LiveMeasurement::afterStep);
}

void LiveMeasurement::toggle()
{
    if (running())
        stop();
    else
        start();
}

void LiveMeasurement::setState(State state)
{
    m_machine = state;
    emit stateChanged(state);
}

void LiveMeasurement::stopTimers()
{
    m_minuteTimer.stop();
    m_sampleTimer.stop();
}

int LiveMeasurement::scaled(int ms) const
{
    // A time base of 0 leaves no wait at all: each timer fires when the event loop next comes round.
    if (m_msPerSecond == 0) return 0;
    return std::max(1, static_cast<int>(static_cast<qint64>(ms) * m_msPerSecond / 1000));
}

void LiveMeasurement::start()
{
    if (m_machine != State::Idle) return;
    ApplicationState& s = m_state;
    // Each box's own leave check can be passed by: the menu item starts without the focus leaving
    // the box, and a settings file may hold no alarm values at all.
    if (const std::optional<AlarmBox> box = FirstUnusableAlarmValue(s)) {
        ShowMessage(m_platform.messages, AlarmRangeMessage(s), MsgButtons::Ok, MsgIcon::Critical, AlarmRangeTitle(s));
        emit alarmValueRejected(*box);
        return;
    }
    if (!AlarmsInOrder(s)) {
        ShowMessage(m_platform.messages, AlarmOrderMessage(s), MsgButtons::Ok, MsgIcon::Critical,
                    ResString(s, kStrInstrumentSettingTitle));
        emit alarmValueRejected(AlarmBox::Twa);
        return;
    }
    if (!MeasurementSettingsInRange(s)) {
        ShowMessage(m_platform.messages, ResString(s, kStrOverRange), MsgButtons::Ok, MsgIcon::Critical,
                    MessageBoxTitle(s));
        return;
    }
    stopTimers();
    // Yes saves instead of starting; Escape leaves everything as it is.
    const SaveAnswer answer = AskToSaveUnsavedData(s, m_platform);
    if (answer == SaveAnswer::Yes) emit saveRequested();
    if (answer == SaveAnswer::Yes || answer == SaveAnswer::Cancel) return;
    if (m_startGate && !m_startGate()) return;

    s.DataSaved = 0;
    m_abandoned = false;
    setState(State::Starting);
    emit pointerRequested(Pointer::Busy);
    m_counters.StopRequested = 0;
    m_endReason = MeasurementEnd::Completed;

    const qint32 n = static_cast<qint32>(RoundHalfEven(s.MeasureNumber));
    if (n == 0) {
        ShowMessage(m_platform.messages, ResString(s, kStrNoSamples), MsgButtons::Ok, MsgIcon::Critical,
                    MessageBoxTitle(s));
        emit pointerRequested(Pointer::Default);
        setState(State::Idle);
        return;
    }
    m_sampleCount = n;
    m_runMode = s.ProgMode != kFalse;
    const int seconds = s.MeasureTime_Minute;
    const IntervalTimers timers = ComputeIntervalTimers(seconds, m_runMode);
    m_counters.IntervalMinutes = timers.IntervalMinutes;
    m_minuteTimer.setInterval(scaled(timers.minuteTimerMs));
    m_sampleTimer.setInterval(scaled(timers.sampleTimerMs));
    m_stelWindowLength = StelWindowLengthFor(seconds);

    emit startLayoutRequested();

    m_plan = StartPlanFor(seconds);
    if (m_plan) {
        m_counters.TimeDigits = m_plan->TimeDigits;
        emit timeAxisStarted(ToDayFraction(m_platform.clock.now().time()), m_plan->startWidthDays,
                             m_plan->labelStepDays);
    }
    setState(State::Measuring);
    const AlarmImages before = m_images;
    m_images = {};
    emit viewResetRequested();
    emitImagesIfChanged(before);

    if (!m_runMode) {
        beginSampling();
        afterStep();
        return;
    }
    if (!m_link.OpenPort()) {
        m_link.ClosePort();
        emit pointerRequested(Pointer::Default);
        setState(State::Idle);
        return;
    }
    // The instrument windows are closed while the main window starts a measurement, so the line is
    // free; should it not be, the start is given up like one whose port failed.
    if (!m_link.exchanges().run([this] { return startInstrument(); })) {
        m_link.ClosePort();
        emit pointerRequested(Pointer::Default);
        setState(State::Idle);
    }
}

QCoro::Task<> LiveMeasurement::startInstrument()
{
    co_await m_link.ConfirmInstrument();
    beginSampling();
    SerialPort& port = m_link.port();
    port.DiscardInBuffer();
    if (!stopped() && m_plan && !port.Output(StartCommand(*m_plan))) linkError(std::nullopt);
}

void LiveMeasurement::beginSampling()
{
    ApplicationState& s = m_state;
    s.Table.Allocate(m_sampleCount);
    m_counters.RecordTexts.assign(static_cast<size_t>(m_sampleCount) + 1, QString());
    ResetExposure(m_exposure, m_stelWindowLength);
    s.Table.DataCount = 0;
    m_counters.CompletedSamples = 0;
    m_counters.MinuteTicks = 0;
    m_counters.StartedAt = m_platform.clock.now();
    m_sampleDate = m_counters.StartedAt.date();
    m_clocks.assign(static_cast<size_t>(m_sampleCount) + 1, 0);
    m_counters.StartDateText = m_platform.locale.formatShortDate(m_sampleDate);
    m_counters.FirstSampleDateText = m_counters.StartDateText;
    if (m_runMode) m_link.port().DiscardInBuffer();
    if (!stopped()) m_minuteTimer.start();
    s.DataPresent = 0;
}

void LiveMeasurement::stop()
{
    if (!stopped()) m_endReason = MeasurementEnd::Stopped;
    m_counters.StopRequested = 1;
    stopTimers();
    emit pointerRequested(Pointer::Default);
    m_state.Table.DataCount = m_counters.CompletedSamples;
    // A running exchange sees the stop at once in its wait and ends; between cycles nothing else
    // would look at it.
    if (m_link.exchanges().isRunning())
        m_link.exchanges().requestStop();
    else if (m_machine == State::Measuring)
        QTimer::singleShot(0, this, &LiveMeasurement::afterStep);
}

void LiveMeasurement::abandon()
{
    if (!stopped()) m_endReason = MeasurementEnd::SessionEnd;
    m_abandoned = true;
    m_counters.StopRequested = 1;
    stopTimers();
    if (m_link.exchanges().isRunning())
        m_link.exchanges().requestStop();
    else if (m_machine != State::Idle)
        setState(State::Idle);
}

void LiveMeasurement::resetAlarms()
{
    const MeasurementTable& table = m_state.Table;
    if (table.DataCount == 0) return;
    const AlarmImages before = m_images;
    ResetAlarms(m_exposure, m_images, table, [this](qint32 k) { return sampleClock(k); });
    emitImagesIfChanged(before);
}

double LiveMeasurement::sampleClock(qint32 i) const
{
    if (i < 1 || static_cast<size_t>(i) >= m_clocks.size()) return 0;
    return m_clocks[static_cast<size_t>(i)];
}

void LiveMeasurement::onMinuteTimer()
{
    m_counters.MinuteTicks += 1;
    if (m_counters.MinuteTicks == m_counters.IntervalMinutes) {
        m_counters.MinuteTicks = 0;
        m_sampleTimer.start();
        m_minuteTimer.stop();
    }
}

void LiveMeasurement::onSampleTimer()
{
    if (!m_runMode) {
        debugCycle();
        afterStep();
        return;
    }
    m_sampleTimer.stop();
    m_link.exchanges().run([this] { return runModeCycle(); }, ExchangeRunner::Overlap::Queue);
}

QCoro::Task<> LiveMeasurement::runModeCycle()
{
    MeasurementTable& table = m_state.Table;
    if (table.DataCount >= m_sampleCount) co_return;
    table.DataCount += 1;
    const qint32 i = table.DataCount;
    m_state.WaitTickCount = 0;

    // No time limit: an instrument that has gone quiet leaves the cycle waiting for "Measure End".
    const WaitResult arrived = co_await m_link.WaitForInput(kRecordWaitCount);
    if (stopped() || m_abandoned) co_return;
    if (arrived == WaitResult::PortFailed) {
        linkError(std::nullopt);
        co_return;
    }
    m_link.port().SetInputLen(1);
    if (i == 1) {
        StartAcknowledgementFramer acknowledgement;
        const InstrumentLink::LineRead read =
            co_await m_link.readFrame(acknowledgement, kAcknowledgementPauseMs, InstrumentLink::Silence::CountsReads);
        if (!frameTaken(read, LogEntry{kAcknowledgementLogName, {}, acknowledgement.reads()})) co_return;
    }
    LineFramer record(kLiveRecordRule);
    const InstrumentLink::LineRead read =
        co_await m_link.readFrame(record, kCharacterPauseMs, InstrumentLink::Silence::CountsReads);
    if (!frameTaken(read, LogEntry{kRecordLogName, record.line(), record.count()})) co_return;
    // The line carries the system's ANSI text; a record is plain ASCII, and any other byte must
    // still come through as some character rather than break the text.
    m_counters.RecordTexts[static_cast<size_t>(i)] = QString::fromLatin1(record.line());
    commonSteps(i);
}

bool LiveMeasurement::frameTaken(const InstrumentLink::LineRead& read, const LogEntry& failure)
{
    if (stopped() || m_abandoned) return false;
    if (read.wait == WaitResult::PortFailed) {
        linkError(std::nullopt);
        return false;
    }
    if (read.frame == Frame::Complete) return true;
    // For the message: no "AD", what came instead of a record, or that nothing came.
    if (failure.commandName == kAcknowledgementLogName)
        m_link.setFailure({LinkFailure::Kind::NoAnswer, "AD", {}, {}});
    else if (failure.received.isEmpty())
        m_link.setFailure({LinkFailure::Kind::LineStopped, {}, {}, {}});
    else
        m_link.setFailure({LinkFailure::Kind::DamagedLine, {}, failure.received, {}});
    linkError(failure);
    return false;
}

void LiveMeasurement::debugCycle()
{
    m_sampleTimer.stop();
    MeasurementTable& table = m_state.Table;
    table.DataCount += 1;
    const qint32 i = table.DataCount;
    if (i > m_sampleCount) return;
    const QString timeText = InstrumentTimeText(m_platform.clock.now().time());
    m_counters.RecordTexts[static_cast<size_t>(i)] = SimulatedRecord(timeText, i, m_random);
    table.TimeData[static_cast<size_t>(i)] = timeText;
    commonSteps(i);
}

void LiveMeasurement::commonSteps(qint32 i)
{
    MeasurementTable& table = m_state.Table;
    if (table.DataCount > m_sampleCount) return;
    // The date moves on before the sample's timestamp is taken, so the first sample after midnight
    // already counts on the new day in the alarm windows as it does on the chart.
    followMidnight();
    if (i == 1) m_counters.FirstSampleDateText = m_counters.StartDateText;
    ParseDataRecord(table, m_counters.RecordTexts[static_cast<size_t>(i)], i);
    const double clock = SampleClockOn(m_sampleDate, m_platform.locale, table.TimeData[static_cast<size_t>(i)]);
    m_clocks[static_cast<size_t>(i)] = clock;
    const AlarmImages before = m_images;
    UpdateExposure(m_exposure, m_images, AlarmLimitsOf(m_state), table, i, clock);
    Sample sample = SampleOf(table, i);
    sample.clock = clock;
    sample.received = m_platform.clock.now();
    sample.alarms = m_images;
    emit sampleCompleted(sample);
    emitImagesIfChanged(before);
    m_counters.CompletedSamples += 1;
    m_minuteTimer.start();
}

void LiveMeasurement::followMidnight()
{
    if (m_sampleDate == m_platform.clock.now().date()) return;
    m_sampleDate = m_sampleDate.addDays(1);
    m_counters.StartDateText = m_platform.locale.formatShortDate(m_sampleDate);
}

void LiveMeasurement::linkError(const std::optional<LogEntry>& log)
{
    // RSErr.log holds the exchanges that ran out of reads, as it always did; every loss of the line
    // is logged here, a failed port too.
    qCInfo(lcLinkLoss).noquote() << "live measurement: the line to the instrument failed after sample"
                                 << m_counters.CompletedSamples
                                 << (log ? QStringLiteral("(%1 ran out of reads)").arg(log->commandName)
                                         : QStringLiteral("(the port failed)"));
    m_endReason = MeasurementEnd::LinkLost;
    emit linkLost();
    // Without a log line the port failed: the device went away or was never open.
    if (log)
        m_link.WriteErrorLog(log->commandName, log->received, log->count);
    else
        m_link.notePortFailure();
    m_counters.StopRequested = 1;
    stopTimers();
    m_state.Table.DataCount = m_counters.CompletedSamples;
    if (m_unattended) return;
    ShowMessage(m_platform.messages, m_link.failureMessage(), MsgButtons::Ok, MsgIcon::None, MessageBoxTitle(m_state));
}

void LiveMeasurement::afterStep()
{
    switch (m_machine) {
        case State::Measuring:
            if (m_abandoned)
                setState(State::Idle);
            else if (m_state.Table.DataCount >= m_sampleCount || stopped())
                finish();
            return;
        case State::ClosingLink:
            backToIdle();
            return;
        case State::Idle:
        case State::Starting:
            return;
    }
}

void LiveMeasurement::finish()
{
    setState(State::ClosingLink);
    // A tick that came due now would only find the table full.
    stopTimers();
    if (!m_runMode || m_abandoned || !m_link.exchanges().run([this] { return closeInstrument(); })) backToIdle();
}

QCoro::Task<> LiveMeasurement::closeInstrument()
{
    co_await m_link.ConfirmInstrument();
    co_await m_link.WaitTicks(kEndWaitTicks, kEndWaitTickMs);
    m_link.ClosePort();
}

void LiveMeasurement::backToIdle()
{
    stopTimers();
    emit pointerRequested(Pointer::Default);
    m_state.DataPresent = 1;
    setState(State::Idle);
    emit finished();
}

void LiveMeasurement::emitImagesIfChanged(const AlarmImages& before)
{
    if (!(m_images == before)) emit alarmImagesChanged(m_images);
}

}  // namespace tarvelo

#include "moc_LiveMeasurement.cpp"
