/*
 * Saves and restores seven program values and a version tag through the profile-entry functions,
 * driven by one table that pairs each key with a member of the state. Saving goes entry by entry
 * and stops at the first failure, while loading takes two passes, one that collects texts and one
 * that assigns them. Either failure is reported once, by the public function, through
 * ShowFileFailure.
 */
#include "files/ProgramFile.h"

#include "common/ApplicationState.h"
#include "common/Version.h"
#include "files/FileMessages.h"
#include "common/NumberText.h"
#include "files/ProfileFile.h"

#include <array>
#include <optional>

namespace tarvelo {
namespace {

// One entry of the program section. Exactly one of the two member pointers is set, and number is
// the one tested, so a text entry must leave it null.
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

bool writeProgram(const ApplicationState& state, const QString& path)
{
    if (!WriteProfileEntry(kVersionSection, kVersionKey, VersionTag(), path)) return false;
    for (const ProgramEntry& entry : kEntries) {
        const QString value = entry.number ? InvariantNumberForm(state.*entry.number) : state.*entry.text;
        // Each call rewrites the whole file, so a failure at the third entry leaves the version
        // and the first two entries new and the rest as they were.
        if (!WriteProfileEntry(kProgramSection, QString::fromLatin1(entry.key), value, path)) return false;
    }
    return true;
}

}  // namespace

bool SaveProgramFile(const ApplicationState& state, Platform& platform, const QString& path)
{
    if (writeProgram(state, path)) return true;
    ShowFileFailure(state, platform, FileFailure::Save);
    return false;
}

bool LoadProgramFile(ApplicationState& state, Platform& platform, const QString& path)
{
    // Every entry is read before any is assigned, so a file that cannot be read keeps the program.
    std::array<std::optional<QString>, kEntries.size()> values;
    // The version is read only to find out whether the file is readable; its text is not compared,
    // so a missing or different version loads as well.
    bool readable = TryReadProfileEntry(kVersionSection, kVersionKey, path).has_value();
    for (std::size_t i = 0; readable && i < kEntries.size(); ++i) {
        values[i] = TryReadProfileEntry(kProgramSection, QString::fromLatin1(kEntries[i].key), path);
        readable = values[i].has_value();
    }
    if (!readable) {
        ShowFileFailure(state, platform, FileFailure::Load);
        return false;
    }
    for (std::size_t i = 0; i < kEntries.size(); ++i) {
        if (kEntries[i].number)
            state.*kEntries[i].number = LenientNumber(*values[i], true);
        else
            state.*kEntries[i].text = *values[i];
    }
    return true;
}

}  // namespace tarvelo
