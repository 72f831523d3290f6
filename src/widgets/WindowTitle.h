#pragma once

class QFont;
class QString;
class QWidget;

namespace tarvelo {

// The width a window needs to show its whole title in the title bar: the text as window managers
// draw it (bold, a little larger than the window's font) and room for the icon and the buttons.
int TitleBarWidth(const QString& title, const QFont& font);

// Keeps the window at least as wide as its title needs, also when its layout fixes its size.
// Run again after the title or the font changes; the width only grows.
void KeepTitleWhole(QWidget& window);

// For a window of a fixed size: no minimise or maximise button, only the close box. Before the
// window is first shown.
void OfferOnlyTheCloseBox(QWidget& window);
bool HasFixedSize(const QWidget& window);

}  // namespace tarvelo
