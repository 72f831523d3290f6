#pragma once

#include <QString>

namespace tarvelo {

struct ApplicationState;

// Which window start-up opens after the language choice has been read.
enum class NextWindow { LanguageSelect, MainWindow };

// Language.dat in AppPath.
QString LanguageFilePath(const ApplicationState& state);

// Turns the user's choice (LanguageNumber: 0 the system's own language, 1 English) and the system
// language into the string-table offset, 0 or 10000. Any other choice leaves the offset as it is.
void ChooseLanguageOffset(ApplicationState& state);

// Reads LanguageNumber from Language.dat in AppPath. Without a readable file a Japanese or Chinese
// system gets the language selection dialog (LanguageNumber 0, the system's language preselected);
// any other system gets English, and the file is written so the question never comes up.
NextWindow ReadLanguageChoice(ApplicationState& state);

// Replaces Language.dat in AppPath with the one line "Language = n" and CR LF; the old file stays
// unless the new one was written whole. False when the file cannot be written (a read-only folder,
// a full disk); callers carry on without a message.
bool WriteLanguageChoice(const ApplicationState& state);

}  // namespace tarvelo
