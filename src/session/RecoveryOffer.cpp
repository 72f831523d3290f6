#include "session/RecoveryOffer.h"

#include "common/ApplicationState.h"
#include "files/DataFileRequest.h"
#include "files/DataSaveLoad.h"
#include "i18n/StringTable.h"
#include "measure/RecoveryFile.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

#include <QDir>
#include <QLoggingCategory>

#include <optional>

namespace tarvelo {
namespace {

Q_LOGGING_CATEGORY(lcRecovery, "tarvelo.recovery")

// The measurement of the recovery file, and where the damaged file it came from was kept.
struct Recovered {
    RecoveredMeasurement measurement;
    std::optional<QString> damagedFileKept;
};

// The same dialog as the main window's Save command.
std::optional<QString> chooseDataFile(const ApplicationState& state, Platform& platform)
{
    return ChooseFile(platform.fileDialogs, DataFileRequest(state, FileDialogRequest::Mode::Save));
}

// Keeps a damaged file under a name of its own; the log says so either way.
std::optional<QString> setAsideDamaged(RecoveryFile& file)
{
    const std::optional<QString> kept = file.setAside();
    if (kept)
        qCInfo(lcRecovery).noquote() << "damaged recovery file kept as" << *kept;
    else
        qCWarning(lcRecovery).noquote() << "cannot keep the damaged recovery file" << file.path() << "-"
                                        << file.failure();
    return kept;
}

// The recovery file holds the readable samples alone from now on, so an offer left open comes back
// at the next start as an ordinary one.
void rewriteReadablePart(RecoveryFile& file, const RecoveredMeasurement& measurement)
{
    bool written = file.start(measurement.header);
    for (qint32 i = 1; written && i <= measurement.table.DataCount; ++i) written = file.append(measurement.table, i);
    file.close();
    if (!written)
        qCWarning(lcRecovery).noquote() << "cannot write the readable samples to" << file.path() << "-"
                                        << file.failure();
}

// What there is to offer. A file that is damaged throughout is reported and kept aside, one damaged
// after its first samples is kept aside and its samples go into a clean recovery file.
std::optional<Recovered> readRecovered(const ApplicationState& state, Platform& platform, RecoveryFile& file)
{
    RecoveryFile::ReadResult read = file.read();
    switch (read.status) {
        case RecoveryFile::Status::Missing:
            return std::nullopt;
        case RecoveryFile::Status::NothingToSave:
            file.remove();
            return std::nullopt;
        case RecoveryFile::Status::Damaged: {
            const std::optional<QString> kept = setAsideDamaged(file);
            ShowMessage(platform.messages,
                        ResString(state, kStrRecoveryDamaged).arg(QDir::toNativeSeparators(kept.value_or(file.path()))),
                        MsgButtons::Ok, MsgIcon::Exclamation, MessageBoxTitle(state));
            return std::nullopt;
        }
        case RecoveryFile::Status::Recovered:
            break;
    }
    Recovered recovered{std::move(*read.measurement), std::nullopt};
    if (recovered.measurement.damagedAfter) {
        recovered.damagedFileKept = setAsideDamaged(file);
        if (recovered.damagedFileKept) rewriteReadablePart(file, recovered.measurement);
    }
    return recovered;
}

QString questionText(const ApplicationState& state, OfferMoment moment, const Recovered& recovered)
{
    if (moment == OfferMoment::MeasureStart) return ResString(state, kStrRecoveredBeforeNewMeasurement);
    if (!recovered.measurement.damagedAfter) return ResString(state, kStrSaveRecoveredQuestion);
    const QString kept = QDir::toNativeSeparators(recovered.damagedFileKept.value_or(QString()));
    return ResString(state, kStrSaveRecoveredPartQuestion).arg(recovered.measurement.table.DataCount).arg(kept);
}

// The data file is written from a table of its own, so the main window's table stays as it is.
bool saveAndLetGo(const ApplicationState& state, Platform& platform, const QString& path, Recovered& recovered,
                  RecoveryFile& file)
{
    ApplicationState saving = state;
    saving.Table = std::move(recovered.measurement.table);
    const RecoveryHeader& header = recovered.measurement.header;
    if (!SaveDataFile(saving, platform, path, header.dateText, header.kFactorText, saving.Table.DataCount,
                      SevenColumnLayout))
        return false;
    file.remove();
    return true;
}

RecoveryOutcome decide(const ApplicationState& state, Platform& platform, OfferMoment moment, RecoveryFile& file)
{
    std::optional<Recovered> recovered = readRecovered(state, platform, file);
    if (!recovered) return RecoveryOutcome::NothingOffered;
    const MsgButtons buttons = moment == OfferMoment::MeasureStart ? MsgButtons::YesNoCancel : MsgButtons::YesNo;
    const MsgAnswer answer = ShowMessage(platform.messages, questionText(state, moment, *recovered), buttons,
                                         MsgIcon::Exclamation, MessageBoxTitle(state));
    // Escape or the close box decides nothing: the measurement is offered again.
    if (answer == MsgAnswer::Cancel) return RecoveryOutcome::Kept;
    if (answer != MsgAnswer::Yes) {
        file.remove();
        return RecoveryOutcome::LetGo;
    }
    const std::optional<QString> path = chooseDataFile(state, platform);
    if (!path || !saveAndLetGo(state, platform, *path, *recovered, file)) return RecoveryOutcome::Kept;
    return RecoveryOutcome::Saved;
}

}  // namespace

RecoveryOutcome OfferRecoveredMeasurement(ApplicationState& state, Platform& platform, OfferMoment moment)
{
    RecoveryFile file(RecoveryFile::PathIn(state.AppPath));
    const RecoveryOutcome outcome = decide(state, platform, moment, file);
    state.RecoveryPending = outcome == RecoveryOutcome::Kept;
    return outcome;
}

}  // namespace tarvelo
