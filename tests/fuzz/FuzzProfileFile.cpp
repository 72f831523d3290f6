// The profile reader over any bytes, through the program file that uses it: values are at most
// 1023 characters on one line, a readable file loads without a message unless a number lies outside
// the window's ranges, and a program saved into that file reads back as it was saved.
#include "FuzzSupport.h"

#include "files/ProgramFile.h"
#include "i18n/StringTable.h"

#include <QStringList>

using namespace tarvelo;
using namespace tarvelo::fuzz;

namespace {

QStringList programTexts(const ApplicationState& state)
{
    return {QString::number(state.DustMeasureNumber, 'g', 17),
            QString::number(state.DustMeasureTime_Hour, 'g', 17),
            QString::number(state.DustMeasureTime_Minute, 'g', 17),
            state.DustMeasureStartDate,
            state.DustMeasureStartTime,
            QString::number(state.DustMeasureTotalTime_Hour, 'g', 17),
            QString::number(state.DustMeasureTotalTime_Minute, 'g', 17)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzEnvironment& environment = Environment();
    ApplicationState& state = environment.reset();
    const QString file = environment.path(QStringLiteral("program.ini"));
    WriteFile(file, InputBytes(data, size));

    // A readable file is refused only for a number outside the window's ranges, with one message that
    // says so and the program left as it was.
    if (!LoadProgramFile(state, environment.platform, file)) {
        const QString prefix = ResString(state, kStrDataFileNotLoaded) + u'\n' + file + QLatin1String(": Measure ");
        Check(environment.messages.count() == 1 && environment.messages.texts().front().startsWith(prefix),
              "a readable program file refused without the entry out of range",
              environment.messages.texts().join(u'|'));
        Check(programTexts(state) == programTexts(ApplicationState()), "a refused program file changed the program");
        return 0;
    }
    Check(environment.messages.count() == 0, "a message for a readable program file");
    for (const QString& value : {state.DustMeasureStartDate, state.DustMeasureStartTime}) {
        Check(value.size() <= 1023, "a value longer than 1023 characters");
        Check(!value.contains(u'\r') && !value.contains(u'\n'), "a value across lines", value);
    }

    const QStringList loaded = programTexts(state);
    Check(SaveProgramFile(state, environment.platform, file), "the program cannot be saved into the file");
    ApplicationState again;
    Check(LoadProgramFile(again, environment.platform, file), "the program saved does not load");
    Check(programTexts(again) == loaded, "the program saved reads back otherwise",
          loaded.join(u'|') + QLatin1String(" <> ") + programTexts(again).join(u'|'));
    return 0;
}
