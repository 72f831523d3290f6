// The profile reader over any bytes, through the program file that uses it: values are at most
// 1023 characters on one line, nothing is shown for a readable file, and a program saved into that
// file reads back as it was saved.
#include "FuzzSupport.h"

#include "files/ProgramFile.h"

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

    Check(LoadProgramFile(state, environment.platform, file), "a readable program file did not load");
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
