// Language.dat over any bytes, on each kind of system: the choice read is written back and read
// again unchanged, and the offset it gives reaches the string table.
#include "FuzzSupport.h"

#include "common/JoinPath.h"
#include "i18n/Language.h"
#include "i18n/StringTable.h"

#include <array>

using namespace tarvelo;
using namespace tarvelo::fuzz;

namespace {

const std::array<QString, 4> kSystems{QStringLiteral("English"), QStringLiteral("Japanese"), QStringLiteral("Chinese"),
                                      QStringLiteral("German")};

}  // namespace

// The first byte picks the system language; the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    FuzzEnvironment& environment = Environment();
    ApplicationState& state = environment.reset();
    state.SystemLanguageName = kSystems[data[0] % kSystems.size()];
    const QString file = JoinPath(state.AppPath, QStringLiteral("Language.dat"));
    WriteFile(file, InputBytes(data + 1, size - 1));

    const NextWindow next = ReadLanguageChoice(state);
    if (next == NextWindow::LanguageSelect) {
        Check(
            state.SystemLanguageName != QLatin1String("English") && state.SystemLanguageName != QLatin1String("German"),
            "the language question on a system that has no language of its own");
        Check(state.LanguageNumber == 0, "the language question without the system's language preselected");
        return 0;
    }

    const qint16 choice = state.LanguageNumber;
    Check(WriteLanguageChoice(state), "the choice just read cannot be written");
    state.LanguageNumber = -12345;
    Check(ReadLanguageChoice(state) == NextWindow::MainWindow && state.LanguageNumber == choice,
          "the choice written does not read back", QString::number(choice));

    ChooseLanguageOffset(state);
    Check(state.LanguageOffset == 0 || state.LanguageOffset == 10000, "an offset outside the string table");
    const bool english = state.LanguageOffset == 10000 || state.SystemLanguageName != QLatin1String("Japanese");
    Check(ResString(state, 101) == (english ? EnglishText(101) : JapaneseText(101)), "the title in another language");
    Check(environment.messages.count() == 0, "the language reader showed a message");
    return 0;
}
