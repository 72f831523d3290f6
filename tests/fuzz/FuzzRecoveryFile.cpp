// The recovery-file reader over any bytes, as start-up meets a file a crash or a power cut left: it
// never sizes the table wrong, it leaves the file as it was, and what it recovers is written by
// the recorder and read again to the same samples.
#include "FuzzSupport.h"

#include "measure/RecoveryFile.h"

#include <cmath>

using namespace tarvelo;
using namespace tarvelo::fuzz;

namespace {

using Values = std::vector<double> MeasurementTable::*;
constexpr Values kValues[] = {&MeasurementTable::RelativeCData,
                              &MeasurementTable::MassCData,
                              &MeasurementTable::MassTWAData,
                              &MeasurementTable::MassSTELData,
                              &MeasurementTable::RelativeIntegratedData,
                              &MeasurementTable::MassIntegratedData};

// The recorder writes a line end inside a text as a blank.
QString asWritten(QString text)
{
    return text.replace(u'\r', u' ').replace(u'\n', u' ');
}

void checkTable(const MeasurementTable& table)
{
    Check(table.DataCount >= 1, "a recovered measurement without samples");
    Check(table.Capacity() == table.DataCount, "the table is not sized to its samples");
    for (const Values column : kValues)
        Check((table.*column).size() == table.TimeData.size(), "the sample arrays differ in size");
}

void checkSame(const RecoveredMeasurement& first, const RecoveredMeasurement& again)
{
    Check(asWritten(first.header.dateText) == again.header.dateText, "the date changed on the way back");
    Check(asWritten(first.header.kFactorText) == again.header.kFactorText, "the K-factor changed on the way back");
    Check(first.header.started == again.header.started, "the start changed on the way back");
    Check(!again.cutOff, "the recorder left a half line");
    Check(first.table.DataCount == again.table.DataCount, "samples lost on the way back");
    for (qint32 i = 1; i <= first.table.DataCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        Check(asWritten(first.table.TimeData[k]) == again.table.TimeData[k], "a time changed on the way back");
        for (const Values column : kValues) {
            const double a = (first.table.*column)[k];
            const double b = (again.table.*column)[k];
            // Equal as numbers: a zero read as "-0" comes back as 0, and a data file writes 0 for both.
            Check(a == b || (std::isnan(a) && std::isnan(b)), "a value changed on the way back");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzEnvironment& environment = Environment();
    environment.reset();
    const QString input = environment.path(QStringLiteral("input.recovery"));
    const QByteArray bytes = InputBytes(data, size);
    WriteFile(input, bytes);
    const RecoveryFile::ReadResult read = RecoveryFile(input).read();
    Check(ReadFile(input) == bytes, "reading changed the file");
    Check(read.measurement.has_value() == (read.status == RecoveryFile::Status::Recovered),
          "a measurement without the Recovered status, or the other way round");
    if (!read.measurement) return 0;
    const RecoveredMeasurement& first = *read.measurement;
    checkTable(first.table);

    const QString output = environment.path(QStringLiteral("again.recovery"));
    RecoveryFile written(output);
    Check(written.start(first.header), "the recorder cannot start a file");
    for (qint32 i = 1; i <= first.table.DataCount; ++i)
        Check(written.append(first.table, i), "the recorder cannot append a recovered sample");
    written.close();
    const RecoveryFile::ReadResult again = written.read();
    Check(again.status == RecoveryFile::Status::Recovered, "what the recorder wrote does not read back",
          QString::fromUtf8(ReadFile(output)));
    checkSame(first, *again.measurement);
    return 0;
}
