/*
 * Keeps measurements running and saved with nobody there to answer questions. At the start a
 * recovered measurement is saved and a new one begun; when a measurement finishes its data is
 * saved, and if the line was lost a timer tries the port until measuring can start again. The
 * station is driven by the signals of the measurement and of its own timer, and shares the table
 * and the saved flags with the rest of the program through the application state.
 */
#include "session/UnattendedStation.h"

#include "common/ApplicationState.h"
#include "files/DataSaveLoad.h"
#include "i18n/StringIds.h"
#include "i18n/StringTable.h"
#include "measure/LiveMeasurement.h"
#include "measure/RecoveryFile.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/PortNames.h"
#include "platform/SerialPort.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

namespace tarvelo {
namespace {

Q_LOGGING_CATEGORY(lcStation, "tarvelo.station")

QString DataFolder(const ApplicationState& state)
{
    return state.DefaultFolder.isEmpty() ? state.AppPath : state.DefaultFolder;
}

// Opened and closed again at once, without a word to the user: a station left alone must not stack
// message boxes while its adapter is away.
bool PortOpens(const ApplicationState& state)
{
    const std::optional<int> number = PortNumber(state.RsPort);
    // A port setting that yields no number counts as a port that does not open, so the station
    // keeps waiting.
    if (!number) return false;
    SerialPort probe;
    probe.SetCommPort(*number);
    const bool opened = probe.Open();
    // The probe has to let go of the port before a measurement is started on it.
    probe.Close();
    return opened;
}

}  // namespace

QString UnattendedDataPath(const QString& folder, const QDateTime& stamp, bool recovered)
{
    const QString base = QStringLiteral("Tarvelo_") + stamp.toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                         (recovered ? QStringLiteral("_recovered") : QString());
    const QDir dir(folder);
    QString path = dir.filePath(base + QStringLiteral(".csv"));
    // Takes the first free name: with the plain name and "-2" in use it returns "-3". The name is
    // not reserved, so the file should be written straight away.
    for (int n = 2; QFile::exists(path); ++n) path = dir.filePath(QStringLiteral("%1-%2.csv").arg(base).arg(n));
    return path;
}

std::optional<QString> SaveRecoveredUnattended(const ApplicationState& state, Platform& platform)
{
    RecoveryFile file(RecoveryFile::PathIn(state.AppPath));
    RecoveryFile::ReadResult read = file.read();
    // A file without anything to save is cleared away; a damaged one stays in place, as nothing of
    // it is saved here.
    if (read.status == RecoveryFile::Status::NothingToSave) file.remove();
    if (read.status != RecoveryFile::Status::Recovered) return std::nullopt;
    RecoveredMeasurement& recovered = *read.measurement;
    // The recovered table goes into a copy of the state, so the table of the running program is
    // not replaced.
    ApplicationState saving = state;
    saving.Table = std::move(recovered.table);
    const QString path = UnattendedDataPath(DataFolder(state), platform.clock.now(), true);
    QDir().mkpath(DataFolder(state));
    if (!SaveDataFile(saving, platform, path, recovered.header.dateText, recovered.header.kFactorText,
                      saving.Table.DataCount, SevenColumnLayout))
        return std::nullopt;
    // Removed after the save has succeeded, since until then it is the only copy this function
    // knows of.
    file.remove();
    return path;
}

UnattendedStation::UnattendedStation(ApplicationState& state, Platform& platform, LiveMeasurement& measurement,
                                     QObject* parent)
    : QObject(parent), m_state(state), m_platform(platform), m_measurement(measurement)
{
    m_retry.setInterval(kRetryMs);
    measurement.setUnattended(true);
    connect(&m_retry, &QTimer::timeout, this, &UnattendedStation::tryPort);
    connect(&measurement, &LiveMeasurement::stateChanged, this, [this](LiveMeasurement::State state) {
        // Taken anew whenever measuring begins, so that each file is named after the start of its
        // own measurement.
        if (state == LiveMeasurement::State::Measuring) m_started = m_platform.clock.now();
    });
    connect(&measurement, &LiveMeasurement::finished, this, &UnattendedStation::onFinished);
}

void UnattendedStation::begin()
{
    // Must come before the start, because the first sample of a new measurement would replace the
    // recovery file.
    if (const std::optional<QString> saved = SaveRecoveredUnattended(m_state, m_platform)) {
        qCInfo(lcStation).noquote() << "recovered measurement saved as" << *saved;
        emit told(ResString(m_state, kStrRecoveredSavedAs).arg(QDir::toNativeSeparators(*saved)));
    }
    // A port that is not there at the start is waited for as after a lost line.
    if (!startIfPortOpens()) m_retry.start();
}

bool UnattendedStation::startIfPortOpens()
{
    // Debug mode skips the probe, as it needs no port.
    if (IsSet(m_state.ProgMode) && !PortOpens(m_state)) return false;
    m_measurement.start();
    // A port that opened is not enough: if the measurement is still Idle after start(), the caller
    // keeps retrying.
    return m_measurement.state() != LiveMeasurement::State::Idle;
}

void UnattendedStation::onFinished()
{
    // Nobody is there to press Save, and the next start would stop at the question.
    saveMeasurement();
    // Saving is done for any end, but the retries follow a lost line alone; a measurement that
    // ended otherwise is not started again.
    if (m_measurement.endReason() != MeasurementEnd::LinkLost) return;
    qCInfo(lcStation) << "the line to the instrument was lost; trying the port every" << m_retry.interval() << "ms";
    emit told(ResString(m_state, kStrWaitingForInstrument).arg(m_state.RsPort));
    m_retry.start();
}

void UnattendedStation::saveMeasurement()
{
    // Data that is already saved or has no sample is passed over, so a repeated call writes no
    // second file.
    if (m_state.DataPresent != 1 || m_state.DataSaved == 1 || m_state.Table.DataCount < 1) return;
    const MeasurementTable& table = m_state.Table;
    const QString path =
        UnattendedDataPath(DataFolder(m_state), m_started.isValid() ? m_started : m_platform.clock.now(), false);
    QDir().mkpath(DataFolder(m_state));
    // The K factor is that of row 1, the first sample; the size test covers a column that has row
    // 0 alone.
    if (!SaveDataFile(m_state, m_platform, path, m_measurement.counters().FirstSampleDateText,
                      table.KFactorData.size() > 1 ? table.KFactorData[1] : QString(), table.DataCount,
                      SevenColumnLayout))
        return;
    // Reached after a successful save. When saving fails, the recovery file stays and DataSaved is
    // left as it was, so the data still counts as unsaved.
    RemoveRecoveryFile(m_state);
    m_state.DataSaved = 1;
    qCInfo(lcStation).noquote() << "measurement saved as" << path;
    emit told(ResString(m_state, kStrMeasurementSavedAs).arg(QDir::toNativeSeparators(path)));
}

void UnattendedStation::tryPort()
{
    // Something else may have started a measurement since the last try; the station then leaves it
    // alone and ends its retries.
    if (m_measurement.state() != LiveMeasurement::State::Idle) {
        m_retry.stop();
        return;
    }
    // The timer repeats, so returning without stopping it is what brings the next try.
    if (!startIfPortOpens()) return;
    m_retry.stop();
    emit told(ResString(m_state, kStrMeasuringAgain));
}

}  // namespace tarvelo

#include "moc_UnattendedStation.cpp"
