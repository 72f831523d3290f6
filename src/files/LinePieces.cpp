#include "files/LinePieces.h"

#include "common/InParallel.h"
#include "files/LineReader.h"

#include <QBuffer>

#include <algorithm>
#include <thread>
#include <vector>

namespace tarvelo {
namespace {

// A piece smaller than this is read sooner on a thread already running than a new one starts.
constexpr qsizetype kFewestPieceBytes = 256 * 1024;
constexpr std::size_t kMostPieces = 8;

// The bytes cut into about `pieces` stretches, each cut right after a line feed: every kind of line
// end (LF, CR LF, a lone CR before it) has ended there, so each stretch starts a line.
std::vector<QByteArrayView> cutAfterLineFeeds(QByteArrayView bytes, std::size_t pieces)
{
    std::vector<QByteArrayView> cut;
    qsizetype start = 0;
    for (std::size_t k = 1; k < pieces && start < bytes.size(); ++k) {
        const qsizetype target =
            std::max(start, bytes.size() * static_cast<qsizetype>(k) / static_cast<qsizetype>(pieces));
        const qsizetype lineFeed = bytes.indexOf('\n', target);
        if (lineFeed < 0) break;
        cut.push_back(bytes.sliced(start, lineFeed + 1 - start));
        start = lineFeed + 1;
    }
    if (start < bytes.size() || cut.empty()) cut.push_back(bytes.sliced(start));
    return cut;
}

// The lines of one stretch, as a LineReader of the whole bytes would give them.
class PieceLines {
public:
    explicit PieceLines(QByteArrayView piece)
        : m_bytes(QByteArray::fromRawData(piece.data(), piece.size())), m_device(&m_bytes), m_lines(m_device)
    {
        m_device.open(QIODevice::ReadOnly);
    }

    std::optional<QByteArrayView> next() { return m_lines.nextView(); }

private:
    QByteArray m_bytes;
    QBuffer m_device;
    LineReader m_lines;
};

qint32 lineCount(QByteArrayView piece)
{
    PieceLines lines(piece);
    qint32 count = 0;
    while (lines.next()) ++count;
    return count;
}

}  // namespace

std::optional<qint32> ReadLinesInPieces(QByteArrayView bytes, qint32 count, const std::function<LineRead()>& newReader)
{
    const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostPieces);
    const auto wanted = static_cast<std::size_t>(std::max<qsizetype>(bytes.size() / kFewestPieceBytes, 1));
    const std::vector<QByteArrayView> pieces = cutAfterLineFeeds(bytes, std::min(wanted, threads));

    // Each piece's lines are counted first, so that each knows the number of its first line.
    std::vector<qint32> lines(pieces.size());
    InParallel(pieces.size(), [&](std::size_t k) { lines[k] = lineCount(pieces[k]); });
    std::vector<qint32> firsts(pieces.size());
    qint32 total = 0;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        firsts[k] = total + 1;
        total += lines[k];
    }

    std::vector<std::optional<qint32>> refused(pieces.size());
    InParallel(pieces.size(), [&](std::size_t k) {
        PieceLines piece(pieces[k]);
        const LineRead read = newReader();
        const qint32 last = std::min(firsts[k] + lines[k] - 1, count);
        for (qint32 i = firsts[k]; i <= last; ++i) {
            const auto line = piece.next();
            if (!line || !read(*line, i)) {
                refused[k] = i;
                return;
            }
        }
    });
    for (const auto& index : refused)
        if (index) return index;
    if (total < count) return total + 1;
    return std::nullopt;
}

}  // namespace tarvelo
