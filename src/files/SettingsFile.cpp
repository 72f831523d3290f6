/*
 * Writes the application state to an INI text file and reads it back, both driven by one table of
 * lines. Saving walks the table in order and formats the member of each row by its form; loading
 * looks up the keys it finds in the same table and assigns through the member pointer. Values go
 * into the state while the file is still being read, so a load that fails midway has already
 * changed part of it, and the defaults are then set. AppPath must be set before a load or a save,
 * as the file's path is built from it.
 */
#include "files/SettingsFile.h"

#include "common/ApplicationState.h"
#include "common/Version.h"
#include "files/DefaultData.h"
#include "common/JoinPath.h"
#include "files/LineReader.h"
#include "common/NumberText.h"
#include "platform/SaveFile.h"
#include "platform/SettingsFileRead.h"

#include <QBuffer>

#include <array>
#include <limits>
#include <optional>
#include <variant>

namespace tarvelo {
namespace {

enum class Form {
    Literal,      // a section header, an empty or a blank line
    Version,      // the version tag
    Text,         // the text unchanged
    Number,       // a double in the invariant form
    Integer,      // a 16-bit integer in the invariant form
    Flag,         // " True" or " False"
    SerialSpeed,  // text; loading pins it to 38400
    FlowControl,  // 16-bit integer; loading pins it to 3 (RTS/CTS)
};

using Member = std::variant<std::monostate, QString ApplicationState::*, double ApplicationState::*,
                            qint16 ApplicationState::*, Flag ApplicationState::*>;

// The form decides which member type a row must hold: QString for Text and SerialSpeed, double for
// Number, qint16 for Integer and FlowControl, Flag for Flag. The compiler does not check the pair;
// std::get throws std::bad_variant_access on a mismatch when the row is saved or loaded.
struct SettingsLine {
    const char* text;  // the literal line, or the key with its "="
    Form form = Form::Literal;
    Member member = {};
};

using S = ApplicationState;

// The file, line by line, as it is written. Reading matches the keys of these lines wherever they stand.
const std::array<SettingsLine, 51> kLines{{
    {"[Tarvelo Software Version]"},
    {"", Form::Version},
    {""},
    {"[Computer Setting]"},
    {"ProgMode=", Form::Flag, &S::ProgMode},
    {"DefaultFolder=", Form::Text, &S::DefaultFolder},
    {""},
    {"[Com Port]"},
    {"RsPort_CH1=", Form::Text, &S::RsPort},
    {"RsSpeed_CH1=", Form::SerialSpeed, &S::RsSpeed},
    {"RsDataBit_CH1=", Form::Text, &S::RsDataBit},
    {"RsParity_CH1=", Form::Text, &S::RsParity},
    {"RsStopBit_CH1=", Form::Text, &S::RsStopBit},
    {"RsFlow_CH1=", Form::FlowControl, &S::RsFlow},
    {" "},
    {"[Tarvelo Setting]"},
    {"DustMeasureNumber=", Form::Number, &S::DustMeasureNumber},
    {"DustMeasureTime_Hour=", Form::Number, &S::DustMeasureTime_Hour},
    {"DustMeasureTime_Minute=", Form::Number, &S::DustMeasureTime_Minute},
    {"DustMeasureTime_Second=", Form::Number, &S::DustMeasureTime_Second},
    {"DustMeasureStartDate=", Form::Text, &S::DustMeasureStartDate},
    {"DustMeasureStartTime=", Form::Text, &S::DustMeasureStartTime},
    {"DustMeasureTotalTime_Hour=", Form::Number, &S::DustMeasureTotalTime_Hour},
    {"DustMeasureTotalTime_Minute=", Form::Number, &S::DustMeasureTotalTime_Minute},
    {"DustMeasureTotalTime_Second=", Form::Number, &S::DustMeasureTotalTime_Second},
    {"TarveloKFactor=", Form::Number, &S::TarveloKFactor},
    {" "},
    {"[Measure]"},
    {"MeasureNumber=", Form::Number, &S::MeasureNumber},
    {"MeasureTime_Hour=", Form::Integer, &S::MeasureTime_Hour},
    {"MeasureTime_Minute=", Form::Integer, &S::MeasureTime_Minute},
    {"TotalMeasureTime_Hour=", Form::Number, &S::TotalMeasureTime_Hour},
    {"TotalMeasureTime_Minute=", Form::Number, &S::TotalMeasureTime_Minute},
    {"TotalMeasureTime_Second=", Form::Number, &S::TotalMeasureTime_Second},
    {"BarGraphViewFlg=", Form::Integer, &S::BarGraphViewFlg},
    {" "},
    {"[Alarm]"},
    {"TWA_Alarm=", Form::Number, &S::TWA_Alarm},
    {"STEL_Alarm=", Form::Number, &S::STEL_Alarm},
    {"C_Alarm=", Form::Number, &S::C_Alarm},
    {" "},
    {"[Graph Setting]"},
    {"RelativeCFlg=", Form::Flag, &S::RelativeCFlg},
    {"RelativeIntegratedFlg=", Form::Flag, &S::RelativeIntegratedFlg},
    {"MassCFlg=", Form::Flag, &S::MassCFlg},
    {"MassIntegratedFlg=", Form::Flag, &S::MassIntegratedFlg},
    {"MassTWAFlg=", Form::Flag, &S::MassTWAFlg},
    {"MassSTELFlg=", Form::Flag, &S::MassSTELFlg},
    {"AlarmCFlg=", Form::Flag, &S::AlarmCFlg},
    {"AlarmTWAFlg=", Form::Flag, &S::AlarmTWAFlg},
    {"AlarmSTELFlg=", Form::Flag, &S::AlarmSTELFlg},
}};

// Must stay equal to the first row of kLines, because readSettings() recognises by it that a
// version tag follows.
const QString kVersionHeader = QStringLiteral("[Tarvelo Software Version]");
const QString kTrueText = QStringLiteral(" True");
const QString kFalseText = QStringLiteral(" False");
constexpr double kPinnedSpeed = 38400;
const QString kPinnedSpeedText = QStringLiteral("38400");
constexpr qint16 kPinnedFlow = 3;

QString valueText(const ApplicationState& state, const SettingsLine& line)
{
    switch (line.form) {
        case Form::Literal:
            return {};
        case Form::Version:
            return VersionTag();
        case Form::Text:
        case Form::SerialSpeed:
            return state.*std::get<QString S::*>(line.member);
        case Form::Number:
            // The invariant form puts a blank before a number that is not negative and drops the
            // zero before the point: 0.5 is written as " .5" and -0.5 as "-.5".
            return InvariantNumberForm(state.*std::get<double S::*>(line.member));
        case Form::Integer:
        case Form::FlowControl:
            return InvariantNumberForm(state.*std::get<qint16 S::*>(line.member));
        case Form::Flag:
            return state.*std::get<Flag S::*>(line.member) ? kTrueText : kFalseText;
    }
    return {};
}

// Rounds before the range check, so "32767.4" gives 32767 while "32767.5" rounds to 32768 and is
// refused. Halves go to the even neighbour: "2.5" gives 2, "3.5" gives 4. The check must precede
// the cast, since converting a double outside the range of qint16 is undefined.
std::optional<qint16> sixteenBit(const QString& value)
{
    const double rounded = RoundHalfEven(LenientNumber(value, true));
    if (!(rounded >= std::numeric_limits<qint16>::min() && rounded <= std::numeric_limits<qint16>::max()))
        return std::nullopt;
    return static_cast<qint16>(rounded);
}

// Assigns one value by the kind of its variable; false when the value makes the file unreadable.
bool assign(ApplicationState& state, const SettingsLine& line, const QString& value)
{
    switch (line.form) {
        case Form::Literal:
        case Form::Version:
            return true;
        case Form::Text:
            state.*std::get<QString S::*>(line.member) = value;
            return true;
        case Form::SerialSpeed: {
            const auto speed = StrictNumber(value);
            if (!speed) return false;
            // Compared as a number, so "38400.0" is kept as written, while "9600" becomes "38400".
            // Text that is no number at all has already failed the load above.
            state.*std::get<QString S::*>(line.member) = *speed == kPinnedSpeed ? value : kPinnedSpeedText;
            return true;
        }
        case Form::Number:
            // Text without a number at its start is stored as 0 and does not fail the load.
            state.*std::get<double S::*>(line.member) = LenientNumber(value, true);
            return true;
        case Form::Integer:
        case Form::FlowControl: {
            const auto number = sixteenBit(value);
            if (!number) return false;
            // The value in the file must still fit 16 bits although it is then replaced: "0" loads
            // as 3, "40000" fails the load.
            state.*std::get<qint16 S::*>(line.member) = line.form == Form::FlowControl ? kPinnedFlow : *number;
            return true;
        }
        case Form::Flag:
            // The blank belongs to the value: "True" without it, or " true", loads as false.
            state.*std::get<Flag S::*>(line.member) = value == kTrueText;
            return true;
    }
    return true;
}

// The key comes with its "=" and must match in full, case included, so "C_Alarm =" with a blank
// before the sign is unknown. The result points into the static table and is null for an unknown
// key.
const SettingsLine* findKey(QStringView key)
{
    for (const SettingsLine& line : kLines) {
        if (line.form != Form::Literal && line.form != Form::Version && key == QLatin1String(line.text)) return &line;
    }
    return nullptr;
}

// Reads the file into the state; false at the first thing that makes it unreadable. Keys stand
// anywhere, sections are not looked at, and a key that occurs twice takes the later value. The keys
// of further serial channels that older versions wrote (RsPort_CH2= ...) pass like any unknown key.
bool readSettings(ApplicationState& state)
{
    const std::optional<QByteArray> bytes = ReadSettingsFile(SettingsPath(state));
    if (!bytes) return false;
    QBuffer buffer;
    // The data has to be set before open(), as QBuffer does not take new data while it is open.
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    LineReader reader(buffer);

    const auto first = reader.next();
    if (!first) return false;
    // After the version header the tag line is read and dropped, whatever it says; a file that
    // ends at the header is refused.
    if (QString::fromLocal8Bit(*first) == kVersionHeader && !reader.next()) return false;

    while (const auto read = reader.next()) {
        const QString text = QString::fromLocal8Bit(*read);
        qsizetype start = 0;
        while (start < text.size() && text[start] == u' ') ++start;
        const qsizetype equals = text.indexOf(u'=', start);
        if (equals < 0) continue;
        // For "  C_Alarm= .5" start is 2 and equals is 9, which gives the key "C_Alarm=" and the
        // value " .5". The value keeps its blanks, and a later "=" stays part of it, as in a
        // folder name.
        const SettingsLine* line = findKey(QStringView(text).mid(start, equals + 1 - start));
        if (line && !assign(state, *line, text.mid(equals + 1))) return false;
    }
    // The loop also ends when the reader fails, so a file read only in part must not count as
    // loaded.
    return !reader.failed();
}

}  // namespace

QString SettingsPath(const ApplicationState& state)
{
    return JoinPath(state.AppPath, QStringLiteral("Tarvelo.ini"));
}

bool SaveSettings(const ApplicationState& state)
{
    QString text;
    for (const SettingsLine& line : kLines) {
        text += line.form == Form::Literal ? QString::fromLatin1(line.text)
                                           : QString::fromLatin1(line.text) + valueText(state, line);
        text += QLatin1String("\r\n");
    }
    // The same local encoding that readSettings() decodes with, so the two must change together.
    const QByteArray bytes = text.toLocal8Bit();
    return SaveWholeFile(SettingsPath(state), bytes);
}

// A key absent from a readable file leaves its member as it was before the call; the defaults are
// set only when reading fails.
void LoadSettings(ApplicationState& state, const Platform& platform)
{
    if (!readSettings(state)) SetAllDefaults(state, platform);
}

}  // namespace tarvelo
