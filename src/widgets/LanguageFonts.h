#pragma once

class QFont;
class QWidget;

namespace tarvelo {

struct ApplicationState;

// The last step of every window's caption operation: the window and each of its controls get the
// face "MS PGothic" and the size of the language rule (9 points; on a Chinese system 10 points for
// the system's language and 9 for English).
void ApplyLanguageFonts(const ApplicationState& state, QWidget* window);

// base with the face and the size of that rule.
QFont LanguageFont(const ApplicationState& state, const QFont& base);

// "MS PGothic" is a Windows face. Elsewhere it is mapped to an installed proportional Japanese gothic,
// so Japanese texts render with metrics close to the original. Call once after the QApplication exists.
void RegisterFontSubstitutions();

}  // namespace tarvelo
