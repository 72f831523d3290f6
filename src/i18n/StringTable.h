#pragma once

#include "i18n/StringIds.h"

#include <QString>

namespace tarvelo {

struct ApplicationState;

// The text of string-table id + LanguageOffset. The table's ids (101 up) give the Japanese text on a
// Japanese system and the English one elsewhere; the same ids plus 10000 always give the English text.
QString ResString(const ApplicationState& state, int id);

// The title of the program's message boxes: the application's name, in the language of ResString. (The
// instrument settings window's own checks show that window's title instead.)
QString MessageBoxTitle(const ApplicationState& state);

// Whether ResString gives the Japanese texts: a Japanese system without the English choice. Qt's own
// buttons and dialogs follow the same answer.
bool JapaneseTextsChosen(const ApplicationState& state);

// A menu item's text as the title of the window it opens: without its access key ("(&E)" in
// Japanese, "&" in English) and without the ellipsis that said a window would follow.
QString WindowTitleOfMenuItem(QString text);

// The raw table entries, for the tests and for tools that list every text.
QString EnglishText(int id);
QString JapaneseText(int id);

}  // namespace tarvelo
