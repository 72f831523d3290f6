// A data record as the instrument might send it, garbled or not: it fills only its own entry,
// leaves the values it stores readable and the running sums in step, and a measurement made of it
// is saved and opened again.
#include "FuzzSupport.h"

#include "files/DataSaveLoad.h"
#include "common/NumberText.h"
#include "measure/DataRecord.h"

#include <cmath>

using namespace tarvelo;
using namespace tarvelo::fuzz;

namespace {

constexpr qint32 kSamples = 2;

bool sameTable(const MeasurementTable& a, const MeasurementTable& b)
{
    return a.TimeData == b.TimeData && a.RelativeCData == b.RelativeCData && a.MassCData == b.MassCData &&
           a.RelativeIntegratedData == b.RelativeIntegratedData && a.MassIntegratedData == b.MassIntegratedData &&
           a.KFactorData == b.KFactorData;
}

bool near(double a, double b)
{
    return std::abs(a - b) <= 1e-13 * std::max(std::abs(a), std::abs(b));
}

void checkSample(const MeasurementTable& table, std::size_t i, const QString& record)
{
    for (const double value : {table.RelativeCData[i], table.MassCData[i]})
        Check(std::isfinite(value) && value >= 0, "a concentration that is negative or no number", record);
    Check(table.RelativeIntegratedData[i] == table.RelativeIntegratedData[i - 1] + table.RelativeCData[i],
          "the relative sum out of step", record);
    Check(table.MassIntegratedData[i] == table.MassIntegratedData[i - 1] + table.MassCData[i],
          "the mass sum out of step", record);
    Check(!table.TimeData[i].contains(u';'), "a time that holds a separator", record);
    Check(table.KFactorData[i].isEmpty() || StrictNumber(table.KFactorData[i]).has_value(),
          "a K-factor text that is no number", table.KFactorData[i]);
}

}  // namespace

// The bytes are one record; it is taken as sample 1 and, with its first byte dropped, as sample 2.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzEnvironment& environment = Environment();
    ApplicationState& state = environment.reset();
    MeasurementTable& table = state.Table;
    table.Allocate(kSamples);
    const QString record = QString::fromLatin1(InputBytes(data, size));

    const MeasurementTable before = table;
    for (const qint32 outside : {-1, 0, kSamples + 1}) ParseDataRecord(table, record, outside);
    Check(sameTable(table, before), "a record outside the table changed it", record);

    ParseDataRecord(table, record, 1);
    checkSample(table, 1, record);
    ParseDataRecord(table, record.mid(1), 2);
    checkSample(table, 2, record);
    table.DataCount = kSamples;

    const QString file = environment.path(QStringLiteral("record.csv"));
    const QString kFactor = table.KFactorData[1].isEmpty() ? QStringLiteral("1.3") : table.KFactorData[1];
    Check(SaveDataFile(state, environment.platform, file, QStringLiteral("2025/05/17"), kFactor, kSamples,
                       SevenColumnLayout),
          "a measurement of this record cannot be saved", record);
    const MeasurementTable measured = table;
    Check(LoadDataFile(state, environment.platform, file), "a measurement of this record does not open", record);
    for (std::size_t i = 1; i <= kSamples; ++i) {
        // The file has no quoting; a comma or a line end in a time is written as a blank.
        QString time = measured.TimeData[i];
        for (QChar& c : time) {
            if (c == u',' || c == u'\r' || c == u'\n') c = u' ';
        }
        Check(table.TimeData[i] == time, "the time changed on its way through the file", record);
        Check(
            near(table.RelativeCData[i], measured.RelativeCData[i]) && near(table.MassCData[i], measured.MassCData[i]),
            "a concentration changed on its way through the file", record);
    }
    return 0;
}
