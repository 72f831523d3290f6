#pragma once

#include "link/InstrumentLink.h"
#include "measure/AlarmValueInput.h"
#include "measure/Exposure.h"
#include "measure/LiveMeasurementPlan.h"
#include "measure/MeasurementEnd.h"
#include "measure/Sample.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

namespace tarvelo {

struct ApplicationState;
struct Platform;
class RandomSource;

// The counters and texts of the running measurement, under the names the sampling cycle uses.
struct LiveCounters {
    qint16 StopRequested = 0;
    qint32 CompletedSamples = 0;
    double IntervalMinutes = 1;
    qint16 MinuteTicks = 0;
    qint16 TimeDigits = 0;
    QString StartDateText;  // the date of the sample being taken, as the system writes it: it moves on at midnight
    // The date of sample 1 (the start date until it is in), which dates the measurement's file.
    QString FirstSampleDateText;
    // When sampling began, on the PC's clock: names the measurement's file and its chart.
    QDateTime StartedAt;
    std::vector<QString> RecordTexts;  // raw record of each sample, entries 0..N
};

// A live measurement from the start checks to the closed link: the minute timer (Timer2) counts the
// sampling interval, the sample timer (Timer3) runs one sampling cycle, which reads one record from
// the instrument (run mode) or makes one up (debug mode), and the measurement ends after N samples,
// on a stop or on a link error. It draws nothing itself: the main window follows its signals, which
// come in the order the window has to do its part.
class LiveMeasurement : public QObject {
    Q_OBJECT
public:
    enum class State {
        Idle,        // Command1 "Measure Start"
        Starting,    // the start checks and preparations; settings and alarm boxes locked
        Measuring,   // Command1 "Measure End"; samples are taken
        ClosingLink  // the instrument's output is being stopped and the port closed
    };
    enum class Pointer { Default, Busy };

    LiveMeasurement(ApplicationState& state, Platform& platform, InstrumentLink& link, RandomSource& random,
                    QObject* parent = nullptr);

    // The click of Command1 and the two measurement menu items: a start while Command1 reads
    // "Measure Start", a stop while it reads "Measure End".
    void toggle();
    void start();
    void stop();
    // Asked once the start's own checks and its save question have passed, before anything
    // changes: false ends the start as if it had never been asked for.
    void setStartGate(std::function<bool()> gate) { m_startGate = std::move(gate); }
    // The main window is closing: the measurement is dropped where it stands. Nothing more is sent
    // to the instrument; the port closes with the program.
    void abandon();
    // Alarm Reset (Command2).
    void resetAlarms();

    State state() const { return m_machine; }
    // Command1 shows "Measure End" in these states.
    bool running() const { return m_machine == State::Measuring || m_machine == State::ClosingLink; }

    const LiveCounters& counters() const { return m_counters; }
    const ExposureState& exposure() const { return m_exposure; }
    const AlarmImages& alarmImages() const { return m_images; }
    qint32 sampleCount() const { return m_sampleCount; }
    // Why the last measurement ended, or why the running one is ending.
    MeasurementEnd endReason() const { return m_endReason; }
    // The full timestamp of sample i as the chart and the alarm windows use it, taken when the
    // sample came in: a sample before midnight keeps its own day.
    double sampleClock(qint32 i) const;

    // An unattended station: a lost line shows no message box, which would wait for someone who is
    // not there; it is logged, signalled (linkLost) and told in the status bar instead.
    void setUnattended(bool unattended) { m_unattended = unattended; }

    // Tests only: the milliseconds that stand for one second of the sampling interval (1000 for
    // users), so a measurement at 1 s runs without waiting seconds per sample; 0 leaves no wait.
    void setTimeBaseForTesting(int msPerSecond) { m_msPerSecond = msPerSecond; }

signals:
    void stateChanged(State state);
    void pointerRequested(Pointer pointer);
    // An alarm value is out of its range, or the values are out of order: that box (the TWA box for
    // the order) gets the focus.
    void alarmValueRejected(AlarmBox box);
    // The user chose to save the unsaved data first: the window's Save command runs, no start.
    void saveRequested();
    // The window's caption operation, which lays out the empty chart and grid.
    void startLayoutRequested();
    // The time axis starts at the current time of day with room for widthDays.
    void timeAxisStarted(double startDays, double widthDays, double labelStepDays);
    // Chart: no scrolling, no zoom, series prepared, left axis at its start scale; table emptied
    // (the previous run's DataCount still holds); alarm images cleared.
    void viewResetRequested();
    // A sample is in the table with its averages and alarms: it goes to the recovery file, the
    // broker and the views as the value it is.
    void sampleCompleted(const Sample& sample);
    void alarmImagesChanged(const AlarmImages& images);
    // The line to the instrument has failed: the moment it is known, before anything is shown or
    // sent, so that those who are told need not wait for the user.
    void linkLost();
    // Back to idle after a measurement; DataPresent is 1.
    void finished();

private:
    struct LogEntry {
        QString commandName;
        QByteArray received;
        int count;
    };

    void setState(State state);
    void stopTimers();
    int scaled(int ms) const;
    void onMinuteTimer();
    void onSampleTimer();
    // The steps with the instrument, each an exchange of the link's runner: the "N" exchange and the
    // start command, one record, the "N" exchange at the end with its second of quiet.
    QCoro::Task<> startInstrument();
    QCoro::Task<> runModeCycle();
    QCoro::Task<> closeInstrument();
    // The table, exposure state and counters emptied, the minute timer running.
    void beginSampling();
    // The frame is complete; otherwise the link error (with its log line when the read ended by
    // its limits) has been dealt with, or a stop has ended the cycle.
    bool frameTaken(const InstrumentLink::LineRead& read, const LogEntry& failure);
    void debugCycle();
    bool stopped() const { return m_counters.StopRequested == 1; }
    void commonSteps(qint32 i);
    void followMidnight();
    void linkError(const std::optional<LogEntry>& log);
    // After a start, a cycle or the closing exchange: the next state.
    void afterStep();
    void finish();
    void backToIdle();
    void emitImagesIfChanged(const AlarmImages& before);

    ApplicationState& m_state;
    Platform& m_platform;
    InstrumentLink& m_link;
    RandomSource& m_random;
    QTimer m_minuteTimer;  // Timer2
    QTimer m_sampleTimer;  // Timer3
    State m_machine = State::Idle;
    LiveCounters m_counters;
    ExposureState m_exposure;
    AlarmImages m_images;
    qint32 m_sampleCount = 0;      // N
    QDate m_sampleDate;            // the date StartDateText writes
    std::vector<double> m_clocks;  // sampleClock of each sample taken, entries 0..N
    bool m_runMode = false;
    bool m_abandoned = false;
    std::function<bool()> m_startGate;
    std::optional<StartPlan> m_plan;
    qint16 m_stelWindowLength = 1;
    int m_msPerSecond = 1000;
    MeasurementEnd m_endReason = MeasurementEnd::Completed;
    bool m_unattended = false;
};

}  // namespace tarvelo
