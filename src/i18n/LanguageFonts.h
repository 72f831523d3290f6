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

// The Windows character set that goes with the system language: 128 Shift-JIS for Japanese, 134 GB2312
// for Chinese, 0 ANSI otherwise. Qt chooses glyphs by script, not by character set, so no font is
// changed by it; the chart and grid caption operations use it where they keep a character-set value.
int CharacterSetFor(const ApplicationState& state);

// "MS PGothic" is a Windows face. Elsewhere it is mapped to an installed proportional Japanese gothic,
// so Japanese texts render with metrics close to the original. Call once after the QApplication exists.
void RegisterFontSubstitutions();

}  // namespace tarvelo
