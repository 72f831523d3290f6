#include "files/ProgramFile.h"

#include "common/ApplicationState.h"
#include "common/Version.h"
#include "common/NumberText.h"
#include "files/FileMessages.h"
#include "files/ProfileFile.h"
#include "i18n/StringTable.h"

#include <array>
#include <optional>

namespace tarvelo {
namespace {

struct ProgramEntry {
    const char* key;
    double ApplicationState::*number;  // nullptr for the text entries
    QString ApplicationState::*text;
};

using S = ApplicationState;

const QString kVersionSection = QStringLiteral("Program Ver.");
const QString kVersionKey = QStringLiteral("Program Ver.");
const QString kProgramSection = QStringLiteral("Program Setting");

// In the order they are written and read.
constexpr std::array<ProgramEntry, 7> kEntries{{
    {"Measure Number", &S::DustMeasureNumber, nullptr},
    {"Measure Time_Hour", &S::DustMeasureTime_Hour, nullptr},
    {"Measure Time_Minute", &S::DustMeasureTime_Minute, nullptr},
    {"Measure StartDate", nullptr, &S::DustMeasureStartDate},
    {"Measure StartTime", nullptr, &S::DustMeasureStartTime},
    {"Measure TotalTime_Hour", &S::DustMeasureTotalTime_Hour, nullptr},
    {"Measure TotalTime_Minute", &S::DustMeasureTotalTime_Minute, nullptr},
}};

// Why the program could not be written, in the language of the state; none when it was.
std::optional<QString> writeProgram(const ApplicationState& state, const QString& path)
{
    QString failure;
    const auto why = [&] { return failure.isEmpty() ? ResString(state, kStrCauseLineBreak) : failure; };
    if (!WriteProfileEntry(kVersionSection, kVersionKey, VersionTag(), path, failure)) return why();
    for (const ProgramEntry& entry : kEntries) {
        const QString value = entry.number ? InvariantNumberForm(state.*entry.number) : state.*entry.text;
        if (!WriteProfileEntry(kProgramSection, QString::fromLatin1(entry.key), value, path, failure)) return why();
    }
    return std::nullopt;
}

}  // namespace

bool SaveProgramFile(const ApplicationState& state, Platform& platform, const QString& path)
{
    const auto cause = writeProgram(state, path);
    if (!cause) return true;
    ShowFileFailure(state, platform, FileFailure::Save, path, *cause);
    return false;
}

bool LoadProgramFile(ApplicationState& state, Platform& platform, const QString& path)
{
    // Every entry is read before any is assigned, so a file that cannot be read keeps the program.
    const auto refuse = [&](const QString& cause) {
        ShowFileFailure(state, platform, FileFailure::Load, path, cause);
        return false;
    };
    QString failure;
    if (!TryReadProfileEntry(kVersionSection, kVersionKey, path, failure)) return refuse(failure);
    std::array<QString, kEntries.size()> texts;
    std::array<double, kEntries.size()> numbers{};
    for (std::size_t i = 0; i < kEntries.size(); ++i) {
        const ProgramEntry& entry = kEntries[i];
        const auto value = TryReadProfileEntry(kProgramSection, QString::fromLatin1(entry.key), path, failure);
        if (!value) return refuse(failure);
        texts[i] = *value;
        if (entry.number) numbers[i] = LenientNumber(*value, true);
    }
    for (std::size_t i = 0; i < kEntries.size(); ++i) {
        if (kEntries[i].number)
            state.*kEntries[i].number = numbers[i];
        else
            state.*kEntries[i].text = texts[i];
    }
    return true;
}

}  // namespace tarvelo
