// A message from the broker as tarvelo-watch gets it: a topic under its prefix and any payload. Of
// what it writes to the terminal, nothing but its own cursor and clear sequences is a control.
#include "FuzzSupport.h"

#include "net/StationBoard.h"
#include "net/TerminalText.h"
#include "net/WatchScreen.h"

#include <QJsonDocument>
#include <QRegularExpression>

using namespace tarvelo;
using namespace tarvelo::fuzz;

namespace {

bool HoldsControl(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const ushort u = c.unicode();
        return u < 0x20 || (u >= 0x7f && u <= 0x9f) || (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first line is the station's name, the first byte after it picks the channel, the rest is
    // the payload; one board and one screen for the whole run, as in the watcher.
    static StationBoard board(QStringLiteral("tarvelo"));
    static WatchScreen screen;
    static const char* const kChannels[] = {"status", "sample", "alarm"};
    const QByteArray input = InputBytes(data, size);
    const qsizetype end = input.indexOf('\n');
    if (end < 0 || end + 1 >= input.size()) return 0;
    const QByteArray channel = kChannels[static_cast<uchar>(input[end + 1]) % 3];
    const QByteArray topic = "tarvelo/" + input.left(end) + '/' + channel;
    const StationBoard::Taken taken = board.take(topic, input.mid(end + 2));
    if (taken.outcome != StationBoard::Outcome::Changed) return 0;
    Check(!HoldsControl(board.line(taken.station)), "a control character in a station's line",
          board.line(taken.station));
    const QString json =
        JsonTerminalSafe(QString::fromUtf8(QJsonDocument(board.entry(taken.station)).toJson(QJsonDocument::Compact)));
    Check(!HoldsControl(json), "a control character in a station's JSON line", json);
    Check(QJsonDocument::fromJson(json.toUtf8()).isObject(), "a JSON line that is no longer JSON", json);
    const int rows = 2 + static_cast<uchar>(input[end + 1]) % 40;
    const QByteArray frame = screen.frame(WatchLines(QStringLiteral("heading"), {}, board, rows), rows, 80);
    static const QRegularExpression ours(QStringLiteral("\x1b\\[(\\d+;1H|K|J|H|2J)"));
    const QString rest = QString::fromUtf8(frame).remove(ours);
    Check(!HoldsControl(rest), "a control sequence in a frame that is not the screen's own", rest);
    return 0;
}
