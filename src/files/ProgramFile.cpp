#include "files/ProgramFile.h"

#include "common/ApplicationState.h"
#include "common/Version.h"
#include "common/NumberText.h"
#include "files/FileMessages.h"
#include "files/ProfileFile.h"
#include "files/SettingEntries.h"
#include "i18n/StringTable.h"

#include <array>
#include <optional>

namespace tarvelo {
namespace {

// The range a number must lie in to load: what the instrument settings window accepts as the user
// types, and what it can compute for the total time. The hours are neither shown nor sent.
struct LoadRange {
    double low;
    double high;
};

struct ProgramEntry {
    const char* key;
    double ApplicationState::*number;  // nullptr for the text entries
    QString ApplicationState::*text;
    std::optional<LoadRange> range;
};

using S = ApplicationState;

const QString kVersionSection = QStringLiteral("Program Ver.");
const QString kVersionKey = QStringLiteral("Program Ver.");
const QString kProgramSection = QStringLiteral("Program Setting");

constexpr LoadRange kNumberRange{kMeasureNumberEntry.typingLow, kMeasureNumberEntry.typingHigh};
constexpr LoadRange kMinuteRange{kSamplingMinuteEntry.typingLow, kSamplingMinuteEntry.typingHigh};
constexpr LoadRange kTotalMinuteRange{0, kMostTotalMinutes};

// In the order they are written and read.
const std::array<ProgramEntry, 7> kEntries{{
    {"Measure Number", &S::DustMeasureNumber, nullptr, kNumberRange},
    {"Measure Time_Hour", &S::DustMeasureTime_Hour, nullptr, std::nullopt},
    {"Measure Time_Minute", &S::DustMeasureTime_Minute, nullptr, kMinuteRange},
    {"Measure StartDate", nullptr, &S::DustMeasureStartDate, std::nullopt},
    {"Measure StartTime", nullptr, &S::DustMeasureStartTime, std::nullopt},
    {"Measure TotalTime_Hour", &S::DustMeasureTotalTime_Hour, nullptr, std::nullopt},
    {"Measure TotalTime_Minute", &S::DustMeasureTotalTime_Minute, nullptr, kTotalMinuteRange},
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

// A number as the file holds it. The file's number form keeps 15 significant digits, so a value
// typed with more into the file is taken as the file would write it back: a program read, saved and
// read again is the same program.
double asTheFileWritesIt(double value)
{
    return LenientNumber(InvariantNumberForm(value), true);
}

QString rangeText(const LoadRange& range)
{
    return GeneralNumberForm(range.low) + u'-' + GeneralNumberForm(range.high);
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
    // Every entry is read and checked before any is assigned, so a file that cannot be read keeps
    // the program.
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
        if (!entry.number) continue;
        numbers[i] = asTheFileWritesIt(LenientNumber(*value, true));
        if (entry.range && !(numbers[i] >= entry.range->low && numbers[i] <= entry.range->high))
            return refuse(ResString(state, kStrCauseValueOutOfRange)
                              .arg(QString::fromLatin1(entry.key), value->trimmed(), rangeText(*entry.range)));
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
