#include "platform/SystemLocaleSource.h"

#include <QList>

#include <algorithm>

namespace tarvelo {
namespace {

// One piece of a format: a run of one field letter, or literal text.
struct Piece {
    QChar letter;  // null for literal text
    int count = 0;
    QString text;

    bool isField() const { return !letter.isNull(); }
    bool is(QChar c) const { return letter == c; }
};

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\u00a0' || c == u'\u202f';
}

bool isDirectionMark(QChar c)
{
    return c == u'\u200e' || c == u'\u200f' || c == u'\u061c';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

void appendLiteral(QList<Piece>& pieces, const QString& text)
{
    if (text.isEmpty()) return;
    if (!pieces.isEmpty() && !pieces.last().isField())
        pieces.last().text += text;
    else
        pieces.append(Piece{QChar(), 0, text});
}

// Takes the quoted text that starts at the quote at index ("''" stands for a quote of its own)
// and returns the index after it.
qsizetype appendQuoted(QList<Piece>& pieces, const QString& format, qsizetype index)
{
    QString text;
    qsizetype i = index + 1;
    if (i < format.size() && format[i] == u'\'') {
        appendLiteral(pieces, QStringLiteral("'"));
        return i + 1;
    }
    for (; i < format.size(); ++i) {
        if (format[i] != u'\'') {
            text += format[i];
        } else if (i + 1 < format.size() && format[i + 1] == u'\'') {
            text += u'\'';
            ++i;
        } else {
            ++i;
            break;
        }
    }
    appendLiteral(pieces, text);
    return i;
}

// Splits a Qt format into field runs and literal text. Quoted text becomes literal; direction
// marks go, and the narrow and no-break spaces of newer locale data become plain blanks, as
// Windows writes them. Letters that are no field Qt knows stay out: Qt would print them as they stand.
QList<Piece> splitFormat(const QString& format, QStringView fieldLetters)
{
    QList<Piece> pieces;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'\'') {
            i = appendQuoted(pieces, format, i);
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c) ++run;
        if (fieldLetters.contains(c))
            pieces.append(Piece{c, static_cast<int>(run), QString()});
        else if (isBlank(c))
            appendLiteral(pieces, QString(run, u' '));
        else if (!isDirectionMark(c) && !isAsciiLetter(c))
            appendLiteral(pieces, QString(run, c));
        i += run;
    }
    return pieces;
}

qsizetype indexOfField(const QList<Piece>& pieces, QStringView letters)
{
    for (qsizetype i = 0; i < pieces.size(); ++i)
        if (pieces[i].isField() && letters.contains(pieces[i].letter)) return i;
    return -1;
}

// The literal right after the field at index, empty when the next field follows at once.
QString literalAfter(const QList<Piece>& pieces, qsizetype index)
{
    if (index < 0 || index + 1 >= pieces.size() || pieces[index + 1].isField()) return QString();
    return pieces[index + 1].text;
}

// Literal text in a Windows picture: quoted when it holds a letter the picture would take for a field.
QString pictureLiteral(const QString& text)
{
    if (std::none_of(text.begin(), text.end(), isAsciiLetter) && !text.contains(u'\'')) return text;
    QString quoted = text;
    quoted.replace(QLatin1String("'"), QLatin1String("''"));
    return u'\'' + quoted + u'\'';
}

// The picture from the first field to the last. The date and time rules take a text apart at its
// separators from the first character on, so words around the fields ("г.", a closing point) go.
QString joinPicture(const QList<Piece>& pieces)
{
    const auto first = std::find_if(pieces.begin(), pieces.end(), [](const Piece& p) { return p.isField(); });
    const auto last = std::find_if(pieces.rbegin(), pieces.rend(), [](const Piece& p) { return p.isField(); });
    QString picture;
    if (first == pieces.end()) return picture;
    for (auto p = first; p != last.base(); ++p)
        picture += p->isField() ? QString(p->count, p->letter) : pictureLiteral(p->text);
    return picture;
}

// Separators between two number fields lose their blanks ("yyyy. MM. dd" becomes "yyyy.MM.dd"):
// the instrument's commands take the normalised date and time by character position, which holds
// only with one-character separators. The blank beside an AM/PM word stays.
void tightenSeparators(QList<Piece>& pieces)
{
    for (qsizetype i = 1; i + 1 < pieces.size(); ++i) {
        Piece& p = pieces[i];
        if (p.isField() || !pieces[i - 1].isField() || !pieces[i + 1].isField()) continue;
        if (pieces[i - 1].is(u't') || pieces[i + 1].is(u't')) continue;
        const QString tight = p.text.trimmed();
        if (!tight.isEmpty()) p.text = tight;
    }
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

void mapDate(const QLocale& locale, RegionalSettings& s)
{
    QList<Piece> pieces = splitFormat(locale.dateFormat(QLocale::ShortFormat), u"dMy");
    // Month names and weekdays have no place in a date the user types and the rules take apart.
    pieces.removeIf([](const Piece& p) { return p.is(u'd') && p.count > 2; });
    for (Piece& p : pieces) {
        // Qt's locale data shorten many years to two digits ("M/d/yy") where the desktop's regional
        // settings show four, and the instrument's clock and program commands take a four-digit year.
        if (p.is(u'y')) p.count = 4;
        if (p.is(u'M')) p.count = std::min(p.count, 2);
    }
    tightenSeparators(pieces);
    s.shortDateFormat = joinPicture(pieces);
    s.dateSeparator = literalAfter(pieces, indexOfField(pieces, u"dMy"));
    const auto countOf = [&](QChar letter) {
        const qsizetype i = indexOfField(pieces, QStringView(&letter, 1));
        return i < 0 ? 0 : pieces[i].count;
    };
    s.century = flag(countOf(u'y') == 4);
    s.monthLeadingZero = flag(countOf(u'M') == 2);
    s.dayLeadingZero = flag(countOf(u'd') == 2);
}

void mapTime(const QLocale& locale, RegionalSettings& s)
{
    QList<Piece> pieces = splitFormat(locale.timeFormat(QLocale::ShortFormat), u"HhmsAatz");
    pieces.removeIf([](const Piece& p) { return p.is(u't') || p.is(u'z'); });  // time zone, milliseconds

    qsizetype marker = indexOfField(pieces, u"Aa");
    const bool hasMarker = marker >= 0;
    const bool lowerCase = hasMarker && pieces[marker].is(u'a');
    qsizetype hour = indexOfField(pieces, u"Hh");
    for (Piece& p : pieces) {
        // Qt's "h" is a 24-hour hour unless an AM/PM field is there; Windows writes that as "H".
        if (p.is(u'h') && marker < 0) p.letter = u'H';
        if (p.is(u'H') || p.is(u'h') || p.is(u'm') || p.is(u's')) p.count = std::min(p.count, 2);
        if (p.is(u'A') || p.is(u'a')) p = Piece{u't', 2, QString()};
    }
    tightenSeparators(pieces);
    s.timeSeparator = hour >= 0 ? literalAfter(pieces, hour) : QString();
    if (s.timeSeparator.isEmpty()) s.timeSeparator = QStringLiteral(":");

    const qsizetype minute = indexOfField(pieces, u"m");
    if (minute >= 0 && indexOfField(pieces, u"s") < 0) {
        pieces.insert(minute + 1, Piece{u's', pieces[minute].count, QString()});
        pieces.insert(minute + 1, Piece{QChar(), 0, s.timeSeparator});
    }
    // The AM/PM word stands apart from the digits, so the time text can be taken apart at the blank.
    marker = indexOfField(pieces, u"t");
    if (marker >= 0 && marker + 1 < pieces.size() && pieces[marker + 1].isField())
        pieces.insert(marker + 1, Piece{QChar(), 0, QStringLiteral(" ")});
    else if (marker > 0 && pieces[marker - 1].isField())
        pieces.insert(marker, Piece{QChar(), 0, QStringLiteral(" ")});

    marker = indexOfField(pieces, u"t");
    hour = indexOfField(pieces, u"Hh");
    s.timeFormat = joinPicture(pieces);
    s.hourLeadingZero = flag(hour >= 0 && pieces[hour].count == 2);
    s.clockStyle = flag(hour < 0 || pieces[hour].is(u'H'));
    s.amPmPosition = flag(marker >= 0 && hour >= 0 && marker < hour);
    // The words as Qt writes them: upper case for "AP", lower case for "ap".
    const auto asWritten = [&](const QString& word) {
        if (!hasMarker) return word;
        return lowerCase ? word.toLower() : word.toUpper();
    };
    s.amSymbol = asWritten(locale.amText());
    s.pmSymbol = asWritten(locale.pmText());
}

}  // namespace

RegionalSettings RegionalSettingsFor(const QLocale& locale)
{
    RegionalSettings s;
    if (locale.language() == QLocale::C) return s;
    mapDate(locale, s);
    mapTime(locale, s);
    return s;
}

QString EnglishLanguageName(const QLocale& locale)
{
    switch (locale.language()) {
        case QLocale::C:
            return QStringLiteral("English");
        case QLocale::AnyLanguage:
            return QString();
        default:
            return QLocale::languageToString(locale.language());
    }
}

RegionalSettings SystemLocaleSource::settings() const
{
    return RegionalSettingsFor(QLocale::system());
}

QString SystemLocaleSource::languageName() const
{
    return EnglishLanguageName(QLocale::system());
}

}  // namespace tarvelo
