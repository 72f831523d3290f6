// The data-file reader over any bytes: it never reads past the table it sized, it reports every
// failure with one message (236, or 450 for semicolons) that names the file and the cause, and success
// with none, and a file it read is saved and read
// back to the same text.
#include "FuzzSupport.h"

#include "files/DataSaveLoad.h"
#include "i18n/StringTable.h"

using namespace tarvelo;
using namespace tarvelo::fuzz;

namespace {

// Holds after a failed load as well as a successful one: the time array and the six value arrays
// have one length, and DataCount fits the capacity.
void checkTable(const MeasurementTable& table)
{
    const std::size_t size = table.TimeData.size();
    for (const auto* values : {&table.RelativeCData, &table.MassCData, &table.MassTWAData, &table.MassSTELData,
                               &table.RelativeIntegratedData, &table.MassIntegratedData}) {
        Check(values->size() == size, "the sample arrays differ in size");
    }
    Check(table.DataCount >= 0, "a negative DataCount");
    // A count of zero passes whatever the capacity is, which covers a table without samples.
    Check(table.DataCount == 0 || table.DataCount <= table.Capacity(), "DataCount above the table's capacity");
}

bool load(FuzzEnvironment& environment, const QString& path)
{
    const bool loaded = LoadDataFile(environment.state, environment.platform, path);
    checkTable(environment.state.Table);
    const QStringList& shown = environment.messages.texts();
    if (loaded) {
        Check(shown.isEmpty(), "a message after a successful load", shown.join(u'|'));
    } else {
        // The string table's text, then a line that names the file and the cause.
        const auto saysWhy = [&](int id) {
            const QString prefix = ResString(environment.state, id) + u'\n' + path + QLatin1String(": ");
            return shown.front().startsWith(prefix) && shown.front().size() > prefix.size();
        };
        Check(shown.size() == 1 && (saysWhy(236) || saysWhy(450)),
              "a failed load without exactly one message 236 or 450 that says why", shown.join(u'|'));
    }
    environment.messages.clear();
    return loaded;
}

// Both saves of a run pass the same fixed K-factor text, so a difference between them comes from
// the table or the loaded date.
QByteArray save(FuzzEnvironment& environment, const QString& path)
{
    const ApplicationState& state = environment.state;
    Check(SaveDataFile(state, environment.platform, path, state.LoadedDataDate, QStringLiteral("1.3"),
                       state.Table.DataCount, SevenColumnLayout),
          "a table just read cannot be saved");
    return ReadFile(path);
}

}  // namespace

// Loads the input, saves it, loads that file and saves again; the two saved texts must match. The
// input itself is not compared, and one that is refused ends the run once its message is checked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzEnvironment& environment = Environment();
    environment.reset();
    const QString input = environment.path(QStringLiteral("input.csv"));
    WriteFile(input, InputBytes(data, size));
    if (!load(environment, input)) return 0;

    const QString first = environment.path(QStringLiteral("first.csv"));
    const QByteArray saved = save(environment, first);
    // Resets the state so that the second load cannot lean on what the first one left there.
    environment.reset();
    Check(load(environment, first), "a saved file does not load again", QString::fromLocal8Bit(saved));
    // This save writes over first.csv, so the comparison uses the bytes kept from the first save.
    Check(save(environment, first) == saved, "saving what was read back changes the file",
          QString::fromLocal8Bit(saved));
    return 0;
}
