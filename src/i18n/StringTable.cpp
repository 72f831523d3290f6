/*
 * Looks up the program's texts by id in a tab-separated table built into the binary, in Japanese
 * or English according to the state. table() parses the resource on first use and keeps it for the
 * rest of the run; lastId() and the lookups all go through it. ResString adds the language offset
 * to the id and picks the column from the sum.
 */
#include "i18n/StringTable.h"

#include "common/ApplicationState.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace tarvelo {
namespace {

constexpr int kFirstId = 101;
constexpr int kEnglishOffset = 10000;

struct Entry {
    QString english;
    QString japanese;
};

// A table line cannot hold a real line break, so the file spells one as backslash r and backslash
// n.
QString unescape(QStringView field)
{
    QString text = field.toString();
    text.replace(QLatin1String("\\r"), QLatin1String("\r")).replace(QLatin1String("\\n"), QLatin1String("\n"));
    return text;
}

// The table is compiled into the binary; it is read once, on first use.
const QHash<int, Entry>& table()
{
    static const QHash<int, Entry> entries = [] {
        QHash<int, Entry> result;
        QFile file(QStringLiteral(":/i18n/strings.tsv"));
        if (!file.open(QIODevice::ReadOnly)) qFatal("string table resource is missing");
        const QString content = QString::fromUtf8(file.readAll());
        const auto lines = QStringView(content).split(u'\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {  // line 0 holds the column names
            if (lines[i].isEmpty()) continue;
            // id, name (the code's, see i18n/StringIds.h), English, Japanese
            const auto fields = lines[i].split(u'\t');
            // Lines are reported counted from 1, hence i + 1; qFatal ends the program.
            if (fields.size() != 4) qFatal("string table line %lld is damaged", static_cast<long long>(i + 1));
            result.insert(fields[0].toInt(), Entry{unescape(fields[2]), unescape(fields[3])});
        }
        return result;
    }();
    return entries;
}

// The highest id of the table, so a text added to it needs no second edit here.
int lastId()
{
    static const int last = [] {
        int highest = kFirstId;
        for (auto it = table().cbegin(); it != table().cend(); ++it) highest = std::max(highest, it.key());
        return highest;
    }();
    return last;
}

}  // namespace

QString EnglishText(int id)
{
    // An id the table lacks gives a default Entry, so the result is an empty text.
    return table().value(id).english;
}

QString JapaneseText(int id)
{
    return table().value(id).japanese;
}

QString ResString(const ApplicationState& state, int id)
{
    // With offset 10000, id 105 becomes 10105 and gives the English text of 105; with offset 0 it
    // stays 105 and the system language decides.
    const int key = id + state.LanguageOffset;
    if (key >= kFirstId + kEnglishOffset && key <= lastId() + kEnglishOffset) return EnglishText(key - kEnglishOffset);
    if (key < kFirstId || key > lastId()) return QString();
    return state.SystemLanguageName == QLatin1String("Japanese") ? JapaneseText(key) : EnglishText(key);
}

QString MessageBoxTitle(const ApplicationState& state)
{
    return ResString(state, kStrAppTitle);
}

bool JapaneseTextsChosen(const ApplicationState& state)
{
    return state.LanguageOffset == 0 && state.SystemLanguageName == QLatin1String("Japanese");
}

QString WindowTitleOfMenuItem(QString text)
{
    // The bracketed key has to go first: "Open(&O)..." becomes "Open..." and then "Open". Removing
    // the & first would leave "(O)" in the title.
    static const QRegularExpression accessKey(QStringLiteral("\\(&.\\)"));
    static const QRegularExpression ellipsis(QStringLiteral("(\\.\\.\\.|\u2026)\\s*$"));
    return text.remove(accessKey).remove(u'&').remove(ellipsis).trimmed();
}

}  // namespace tarvelo
