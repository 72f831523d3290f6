#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tarvelo {

class StationBoard;

// The watcher's table on a terminal, redrawn in place: of each frame only the lines that differ from
// what the terminal shows are written, and only as many lines and columns as it has. The terminal is
// cleared only on the first frame and when its size changes.
class WatchScreen {
public:
    // The bytes that take the terminal from the last frame to this one; empty when nothing changed.
    QByteArray frame(const QStringList& lines, int rows, int columns);

private:
    QStringList m_shown;
    int m_rows = 0;
    int m_columns = 0;
};

// The lines of one frame for a terminal of that many rows: the heading, the notice line, then as
// many stations as fit, the last row telling how many more there are when not all fit. Only the
// stations shown are looked at.
QStringList WatchLines(const QString& heading, const QString& notice, const StationBoard& board, int rows);

}  // namespace tarvelo
