// The readout's header and count lines as the instrument might send them: fields no wider than the
// instrument defines them and whole in a complete line, counts the grid and the table can hold, and
// no file name that leads outside the data folder.
#include "FuzzSupport.h"

#include "common/JoinPath.h"
#include "session/StoredDataReader.h"
#include "link/StoredRecords.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace tarvelo;
using namespace tarvelo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString line = QString::fromLatin1(InputBytes(data, size));

    const RecordHeader header = ParseHeaderLine(line);
    Check(header.identifier.size() <= 4 && header.startDate.size() <= 10 && header.startTime.size() <= 8 &&
              header.sampleCount.size() <= 5 && header.kFactor.size() <= 3,
          "a header field wider than the instrument sends it", line);

    if (IsCompleteHeaderLine(line)) {
        Check(header.identifier.size() == 4 && header.startDate.size() == 10 && header.startTime.size() == 8 &&
                  header.sampleCount.size() == 5 && header.kFactor.size() == 3,
              "a complete header line with a field cut short", line);
    }
    // The measurement table is sized by the sample count.
    const qint32 samples = StoredDataReader::SampleCount(header);
    Check(samples >= 0 && samples <= 99999, "a sample count outside five digits", QString::number(samples));

    // The grid and the selection are sized by the count, held in 16 bits.
    const int count = ParseRecordCount(line);
    Check(count >= 0 && count <= 9999, "a record count outside four digits", QString::number(count));
    if (IsRecordCountLine(line)) {
        Check(ParseRecordCount(QLatin1String("AH\r\n") + line) == line.left(4).toInt(),
              "a count line that counts otherwise", line);
    }

    if (const auto name = ReadoutFileName(header)) {
        static const QRegularExpression form(QStringLiteral("^[0-9]{8} [0-9]{6}\\.csv$"));
        Check(form.match(*name).hasMatch(), "a file name of another form", *name);
        const QString folder = Environment().dir.path();
        Check(QFileInfo(JoinPath(folder, *name)).absolutePath() == QDir(folder).absolutePath(),
              "a file name outside the data folder", *name);
    }
    return 0;
}
