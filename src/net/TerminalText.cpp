#include "net/TerminalText.h"

#include <QList>

#include <algorithm>

namespace tarvelo {
namespace {

bool IsTerminalControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

// The embeddings, overrides and isolates of the bidirectional algorithm, and the marks that do the
// same without showing: each can make the rest of a line read backwards.
bool TurnsDirection(char32_t c)
{
    return (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c == 0x200e || c == 0x200f || c == 0x061c;
}

bool NeedsEscape(char32_t c)
{
    return IsTerminalControl(c) || TurnsDirection(c);
}

// Every character to escape is of the basic plane, so the text is looked at unit by unit; a text
// without one, as nearly every text is, comes back as it is, without a copy.
template <typename Escape>
QString Escaped(const QString& text, Escape escape)
{
    const auto first = std::find_if(text.begin(), text.end(), [](QChar c) { return NeedsEscape(c.unicode()); });
    if (first == text.end()) return text;
    QString result = text.first(first - text.begin());
    for (auto it = first; it != text.end(); ++it) {
        if (NeedsEscape(it->unicode()))
            result += escape(it->unicode());
        else
            result += *it;
    }
    return result;
}

QString UnicodeEscape(char32_t c)
{
    return QStringLiteral("\\u%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0'));
}

int CharacterWidth(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing || c == 0x200b) return 0;
    const bool wide = (c >= 0x1100 && c <= 0x115f) || (c >= 0x2e80 && c <= 0xa4cf && c != 0x303f) ||
                      (c >= 0xac00 && c <= 0xd7a3) || (c >= 0xf900 && c <= 0xfaff) || (c >= 0xfe30 && c <= 0xfe4f) ||
                      (c >= 0xff00 && c <= 0xff60) || (c >= 0xffe0 && c <= 0xffe6) || (c >= 0x1f300 && c <= 0x1faff) ||
                      (c >= 0x20000 && c <= 0x3fffd);
    return wide ? 2 : 1;
}

}  // namespace

QString TerminalSafe(const QString& text)
{
    return Escaped(text, [](char32_t c) {
        if (c == 0x1b) return QStringLiteral("\\e");
        if (c < 0x100) return QStringLiteral("\\x%1").arg(static_cast<uint>(c), 2, 16, QLatin1Char('0'));
        return UnicodeEscape(c);
    });
}

QString JsonTerminalSafe(const QString& json)
{
    return Escaped(json, UnicodeEscape);
}

int TerminalWidth(QStringView text)
{
    int width = 0;
    for (const char32_t c : text.toUcs4()) width += CharacterWidth(c);
    return width;
}

QString FitToColumns(const QString& text, int columns)
{
    int width = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const bool pair = text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(text[end], text[end + 1]) : text[end].unicode();
        width += CharacterWidth(c);
        if (width > columns) break;
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

}  // namespace tarvelo
