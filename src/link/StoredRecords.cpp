/*
 * Reads the lines that describe the instrument's stored records, and keeps the user's choice of
 * records in the grid. The two line checks tell whether a count or header line arrived whole; the
 * parsers do not call them, so a caller has to check first. A parsed header then gives the file
 * name, built from its date and time fields.
 */
#include "link/StoredRecords.h"

#include "common/NumberText.h"

namespace tarvelo {
namespace {

// Character ranges of the header line, counted from 1 as the instrument documents them.
struct Field {
    int first;
    int width;
};
constexpr Field kIdentifier{1, 4};
constexpr Field kStartDate{6, 10};
constexpr Field kStartTime{17, 8};
constexpr Field kSampleCount{26, 5};
constexpr Field kKFactor{38, 3};
// The K-factor is the last field, so the header needs 38 + 3 - 1 = 40 characters before its line
// end.
constexpr int kHeaderLength = kKFactor.first + kKFactor.width - 1;

constexpr int kCountDigits = 4;
const QLatin1String kLineEnd("\r\n");

QString take(const QString& line, Field field)
{
    return line.mid(field.first - 1, field.width);
}

// Positions (from 1) of the name's characters in the date and the time fields.
constexpr int kDateDigits[] = {1, 2, 3, 4, 6, 7, 9, 10};
constexpr int kTimeDigits[] = {1, 2, 4, 5, 7, 8};

// The ASCII test is needed beside isDigit, which also accepts the digits of other scripts. Text
// too short for a position gives no result.
template <std::size_t N>
std::optional<QString> digitsAt(const QString& text, const int (&positions)[N])
{
    QString out;
    for (int p : positions) {
        if (p > text.size() || !text[p - 1].isDigit() || text[p - 1].unicode() > 0x7f) return std::nullopt;
        out += text[p - 1];
    }
    return out;
}

}  // namespace

RecordHeader ParseHeaderLine(const QString& line)
{
    return {take(line, kIdentifier), take(line, kStartDate), take(line, kStartTime), take(line, kSampleCount),
            take(line, kKFactor)};
}

// An answer without an "H" gives 0, the same as a count of zero. With the "H" at index 0, the
// characters at indexes 3 to 6 are read.
int ParseRecordCount(const QString& answer)
{
    const qsizetype h = answer.indexOf(u'H');
    if (h < 0) return 0;
    const double value = LenientNumber(QStringView(answer).mid(h + 3, 4));
    return value < 0 ? 0 : static_cast<int>(value);
}

bool IsRecordCountLine(const QString& line)
{
    if (line.size() != kCountDigits + kLineEnd.size() || !line.endsWith(kLineEnd)) return false;
    for (int k = 0; k < kCountDigits; ++k)
        if (line[k] < u'0' || line[k] > u'9') return false;
    return true;
}

bool IsCompleteHeaderLine(const QString& line)
{
    // Extra characters after the last field are allowed; only a shorter line fails.
    return line.endsWith(kLineEnd) && line.size() - kLineEnd.size() >= kHeaderLength;
}

std::optional<QString> ReadoutFileName(const RecordHeader& header)
{
    const auto date = digitsAt(header.startDate, kDateDigits);
    const auto time = digitsAt(header.startTime, kTimeDigits);
    if (!date || !time) return std::nullopt;
    return *date + QLatin1Char(' ') + *time + QLatin1String(".csv");
}

void ApplyGridRelease(GridSelection& state, int selectedRows, int activeRow, bool shiftHeld)
{
    const int n = selectedRows;
    const int a = activeRow;
    auto set = [&state](int k, int value) {
        if (k >= 1 && k < state.selection.size()) state.selection[k] = value;
    };
    // With Shift the n rows run upward from the smaller of anchor and active row: anchor 5, active
    // row 3 and three rows give 3, 4, 5.
    if (shiftHeld) {
        const int first = state.anchor > a ? a : state.anchor;
        for (int k = 1; k <= n; ++k) set(k, first + k - 1);
    } else {
        // Without Shift a single row starts a new selection. A larger count puts the active row in
        // entry n and keeps the earlier ones, so rows added one by one stay in the order they were
        // chosen.
        if (n == 1) state.selection.fill(0);
        set(n, a);
    }
    // Only a single selection moves the anchor, so a range can be extended again from the same
    // row.
    if (n == 1) state.anchor = a;
}

}  // namespace tarvelo
