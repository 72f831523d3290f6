/*
 * Lays out the watcher's table and writes it with as few terminal bytes as it can. WatchLines
 * picks the rows to show, and WatchScreen::frame cuts them to the terminal and compares them with
 * m_shown, the lines of the last frame. The caller must write every frame's bytes in order, or
 * m_shown no longer matches the terminal.
 */
#include "net/WatchScreen.h"

#include "net/StationBoard.h"
#include "net/TerminalText.h"

#include <algorithm>

namespace tarvelo {
namespace {

constexpr qsizetype kHeadingRows = 2;

QByteArray MoveTo(qsizetype row)
{
    return "\x1b[" + QByteArray::number(row + 1) + ";1H";
}

}  // namespace

QByteArray WatchScreen::frame(const QStringList& lines, int rows, int columns)
{
    rows = std::max(rows, 1);
    // The last column is left free: a line that fills it leaves some terminals waiting to wrap.
    const int width = std::max(columns - 1, 1);
    QStringList fitted;
    for (qsizetype i = 0; i < lines.size() && i < rows; ++i) fitted << FitToColumns(lines[i], width);
    QByteArray out;
    // m_rows starts at 0 and rows is at least 1 here, so the first frame counts as a resize and
    // clears the terminal.
    const bool resized = rows != m_rows || columns != m_columns;
    if (resized) {
        out += "\x1b[H\x1b[2J";
        m_shown.clear();
        m_rows = rows;
        m_columns = columns;
    }
    for (qsizetype i = 0; i < fitted.size(); ++i) {
        if (!resized && i < m_shown.size() && m_shown[i] == fitted[i]) continue;
        // Erasing to the end of the line removes what is left of a longer old text.
        out += MoveTo(i) + fitted[i].toUtf8() + "\x1b[K";
    }
    if (fitted.size() < m_shown.size()) out += MoveTo(fitted.size()) + "\x1b[J";
    // The cursor rests below the last line, or on the last row when the table fills the terminal.
    if (!out.isEmpty()) out += MoveTo(std::min<qsizetype>(fitted.size(), rows - 1));
    m_shown = fitted;
    return out;
}

QStringList WatchLines(const QString& heading, const QString& notice, const StationBoard& board, int rows)
{
    QStringList lines{TerminalSafe(heading), TerminalSafe(notice)};
    const qsizetype room = std::max<qsizetype>(rows - kHeadingRows, 0);
    const qsizetype stations = board.size();
    if (stations <= room) return lines + board.lines();
    if (room == 0) return lines;
    // One row is kept for the count. With 24 rows and 30 stations, room is 22, so 21 stations are
    // shown and the last row tells of 9 more.
    lines += board.lines(0, room - 1);
    lines << QStringLiteral("... and %1 more stations (a taller terminal shows them)").arg(stations - (room - 1));
    return lines;
}

}  // namespace tarvelo
