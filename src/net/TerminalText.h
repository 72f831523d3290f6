#pragma once

#include <QString>
#include <QStringView>

namespace tarvelo {

// Text that came from a publisher, made safe to write to a terminal: every control character (C0,
// DEL, C1) and every character that turns the direction of what follows is written as a visible
// escape (\e, \x07, \u009b, \u202e), so no sequence of a publisher's can reach the terminal.
QString TerminalSafe(const QString& text);

// A JSON text with the same characters written as \u escapes, which JSON readers take back as the
// same text.
QString JsonTerminalSafe(const QString& json);

// The columns a terminal gives the text: two for the wide characters of East Asian scripts, none
// for combining marks, one otherwise.
int TerminalWidth(QStringView text);
// The longest beginning of the text that fits the columns.
QString FitToColumns(const QString& text, int columns);

}  // namespace tarvelo
